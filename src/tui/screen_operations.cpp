#include "tui/screen_operations.h"

#include <string>
#include <vector>

#include "db/work_areas.h"
#include "tui/colour.h"
#include "tui/db_browse.h"
#include "tui/memo_edit.h"
#include "tui/screen.h"

namespace tui {

namespace {

int whole(const rt::Args& a, size_t i, int def) { return a[i].isNumber() ? static_cast<int>(a[i].asNum()) : def; }

// The first field of a colour string, or the standard colour.
Attr colourOf(const rt::Args& a, size_t i) {
    if (a[i].isText())
        if (auto at = parseColourPair(a[i].asText().substr(0, a[i].asText().find(',')))) return *at;
    return screen().attrOf(Standard);
}

// A column argument: an array of texts, or one text for every column.
std::vector<std::string> texts(const rt::Args& a, size_t i, size_t columns) {
    std::vector<std::string> out;
    if (a[i].isArray()) {
        for (const rt::Value& v : a[i].asArray()) out.push_back(v.isText() ? v.asText() : std::string());
    } else if (a[i].isText()) {
        out.assign(columns, a[i].asText());
    }
    return out;
}

// The box of DBEDIT and MEMOEDIT from four arguments; the screen without.
template <typename Options>
void boxFrom(const rt::Args& a, size_t first, Options& o) {
    o.top = whole(a, first, 0);
    o.left = whole(a, first + 1, 0);
    o.bottom = whole(a, first + 2, kRows - 1);
    o.right = whole(a, first + 3, kCols - 1);
}

const char* const kSingleFrame = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";
const char* const kDoubleFrame = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";

}  // namespace

void registerScreenOperations(rt::Functions& f) {
    // SCROLL([top], [left], [bottom], [right], [n]): the region's lines up
    // n (down when negative), in the standard colour; 0 or none blanks it.
    f.add("SCROLL", [](rt::Args& a) -> rt::Value {
        screen().scroll(whole(a, 0, 0), whole(a, 1, 0), whole(a, 2, kRows - 1), whole(a, 3, kCols - 1), whole(a, 4, 0),
                        screen().attrOf(Standard));
        screen().refresh();
        return rt::Value();
    });
    // DISPBOX(top, left, bottom, right, [frame], [colour]): frame 1 single,
    // 2 double, or the frame's characters (a ninth fills the inside).
    f.add("DISPBOX", [](rt::Args& a) -> rt::Value {
        std::string frame = kSingleFrame;
        if (a[4].isNumber() && a[4].asNum() == 2) frame = kDoubleFrame;
        else if (a[4].isText()) frame = a[4].asText();
        screen().box(whole(a, 0, 0), whole(a, 1, 0), whole(a, 2, 0), whole(a, 3, 0), frame, colourOf(a, 5));
        screen().refresh();
        return rt::Value();
    });
    // DBEDIT([top], [left], [bottom], [right], [columns], [function],
    // [pictures], [headings], [heading separator], [column separator]):
    // the browse of the current work area; without columns, every field.
    f.add("DBEDIT", [](rt::Args& a) -> rt::Value {
        DbEditOptions o;
        boxFrom(a, 0, o);
        if (a[4].isArray()) {
            for (const rt::Value& v : a[4].asArray())
                if (v.isText()) o.columns.push_back(v.asText());
        } else {
            for (const auto& fd : db::areas().cur().fields()) o.columns.push_back(fd.name);
        }
        if (a[5].isText()) o.handler = a[5].asText();
        o.pictures = texts(a, 6, o.columns.size());
        o.headings = texts(a, 7, o.columns.size());
        if (a[8].isText()) o.headSep = a[8].asText();
        if (a[9].isText()) o.colSep = a[9].asText();
        dbEditTable(o);
        return rt::Value(true);
    });
    // MEMOEDIT([text], [top], [left], [bottom], [right], [edit]): the text
    // as edited (Ctrl-W), or as it was (Esc).
    f.add("MEMOEDIT", [](rt::Args& a) -> rt::Value {
        MemoEditOptions o;
        boxFrom(a, 1, o);
        o.edit = !(a[5].isLogical() && !a[5].asBool());
        if (a[8].isNumber() && a[8].asNum() > 0) o.tabSize = static_cast<int>(a[8].asNum());
        return rt::Value(memoEdit(a[0].isText() ? a[0].asText() : std::string(), o));
    });
}

}  // namespace tui
