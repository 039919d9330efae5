// The table and screen commands of the installer's scripts as functions:
// DBOPEN, DBLOCATE, DBINDEX, DBCLOSE, _P, _DB_REPL, _SAY, _DB_ZAP, _DB_PACK,
// _CLR_SCR, _PRINT, _SET_ORDER, _SET_INDEX, _ASCAN, SETFILTER, CLOSE_IND.
// Each is one call of the table engine or the screen; their failures are
// the engine's run-time errors.

#include "db/table.h"
#include "db/work_areas.h"
#include "rt/datefmt.h"
#include "rt/error.h"
#include "rt/eval.h"
#include "rt/numfmt.h"
#include "rt/text.h"
#include "script_library/parts.h"
#include "script_library/script_library.h"
#include "tui/screen.h"
#include "tui/ui/loose_args.h"

namespace script_library {

namespace {

// A value as the screen's output commands show it.
std::string shown(const rt::Value& v) {
    switch (v.type()) {
        case rt::Value::Type::Text: return v.asText();
        case rt::Value::Type::Number: return rt::strNumber(v.asNum());
        case rt::Value::Type::Logical: return v.asBool() ? "T" : "F";
        case rt::Value::Type::Date: return rt::dtoc(v.asDate());
        case rt::Value::Type::Nil: return "NIL";
        default: return "";
    }
}

const std::string& textArg(const rt::Args& a, size_t i, const char* fn) {
    // The index counts from zero but the message from one, so a failure at i = 0 reads "argument
    // 1". The result refers into the argument list and holds only as long as that list does.
    if (!a[i].isText()) throw rt::Error(std::string(fn) + ": argument " + std::to_string(i + 1) + " must be a text");
    return a[i].asText();
}

}  // namespace

void registerTableHelpers(rt::Functions& f) {
    f.add("DBOPEN", [](rt::Args& a) -> rt::Value {
        const std::string& file = textArg(a, 0, "DBOPEN");
        // A second argument that is not a text counts as no alias given.
        std::string alias = a[1].isText() ? a[1].asText() : std::string();
        if (!db::areas().use(file, alias, db::OpenMode::Exclusive, -1)) return rt::Value(false);
        // Without an alias the lookup goes by the alias of the area now current; with one, by the
        // name given. Area 0 means that no such table is open, so the result is false.
        return rt::Value(db::areas().areaOf(alias.empty() ? db::areas().cur().alias() : alias) != 0);
    });
    f.add("DBLOCATE", [](rt::Args& a) -> rt::Value {
        const std::string& alias = textArg(a, 0, "DBLOCATE");
        const std::string& cond = textArg(a, 1, "DBLOCATE");
        // Taken before the select, so that the area it keeps is the caller's, and released on
        // every way out, also when the condition does not compile.
        db::AreaGuard back;
        db::areas().select(alias);
        db::Table& t = db::areas().cur();
        // The condition is compiled by the table just selected, not by the one the caller stood
        // on.
        return rt::Value(t.locate(t.compile(cond)));
    });
    f.add("DBINDEX", [](rt::Args& a) -> rt::Value {
        db::areas().cur().createIndex(textArg(a, 0, "DBINDEX"), std::string_view(textArg(a, 1, "DBINDEX")));
        return rt::Value(true);
    });
    f.add("DBCLOSE", [](rt::Args& a) -> rt::Value {
        int area = db::areas().areaOf(textArg(a, 0, "DBCLOSE"));
        // An alias that is not open gives 0 and is passed over, so closing twice is harmless.
        if (area != 0) db::areas().close(area);
        return rt::Value();
    });
    // The installer shows stored texts as they are.
    f.add("_P", [](rt::Args& a) -> rt::Value { return a[0]; });
    f.add("_DB_REPL", [](rt::Args& a) -> rt::Value {
        // The script passes the value first and the field's name second; put takes them the other
        // way round.
        db::areas().cur().put(std::string_view(textArg(a, 1, "_DB_REPL")), a[0]);
        return rt::Value();
    });
    f.add("_SAY", [](rt::Args& a) -> rt::Value {
        int y = ui::intOf(a[0], tui::screen().row());
        int x = ui::intOf(a[1], tui::screen().col());
        tui::screen().say(y, x, shown(a[2]));
        return rt::Value();
    });
    f.add("_DB_ZAP", [](rt::Args&) -> rt::Value {
        db::areas().cur().zap();
        return rt::Value();
    });
    f.add("_DB_PACK", [](rt::Args&) -> rt::Value {
        db::areas().cur().pack();
        return rt::Value();
    });
    f.add("_CLR_SCR", [](rt::Args&) -> rt::Value {
        tui::screen().clear();
        return rt::Value();
    });
    // _PRINT: a line break, then the text, scrolling at the bottom.
    f.add("_PRINT", [](rt::Args& a) -> rt::Value {
        tui::Screen& s = tui::screen();
        int row = s.row() + 1;
        // Rows run from 0 to 24. From row 23 the text goes to row 24 without scrolling; from row
        // 24 it would go to 25, so the screen moves up one line and row 24 is written again.
        if (row > 24) {
            s.scroll(0, 0, 24, 79, 1, s.attrOf(tui::Standard));
            row = 24;
        }
        s.say(row, 0, shown(a[0]));
        return rt::Value();
    });
    f.add("_SET_ORDER", [](rt::Args& a) -> rt::Value {
        db::Table& t = db::areas().cur();
        // A number chooses the order by position, a text by name; any other type leaves the order
        // as it was.
        if (a[0].isNumber()) t.setOrder(ui::intOf(a[0], 0));
        else if (a[0].isText()) t.setOrder(std::string_view(a[0].asText()));
        return rt::Value();
    });
    f.add("_SET_INDEX", [](rt::Args& a) -> rt::Value {
        db::Table& t = db::areas().cur();
        // The old indexes go before the argument is checked, so after an error the table stands
        // without indexes.
        t.clearIndexes();
        if (rt::Status st = t.addIndex(textArg(a, 0, "_SET_INDEX")); !st) throw rt::Error(st.message());
        return rt::Value();
    });
    f.add("_ASCAN", [](rt::Args& a) -> rt::Value {
        // The second argument is an expression in text form: it is evaluated once, and its value,
        // not the text, is what ASCAN looks for.
        rt::Value sought = rt::evaluate(textArg(a, 1, "_ASCAN"));
        rt::Args b{a[0], sought};
        return rt::functions().call("ASCAN", b);
    });
    f.add("SETFILTER", [](rt::Args& a) -> rt::Value {
        db::Table& t = db::areas().cur();
        // A blank text or a value of another type removes the filter instead of being compiled as
        // a condition.
        if (!a[0].isText() || rt::onlyWhitespace(a[0].asText())) t.clearFilter();
        else t.setFilter(t.compile(a[0].asText()));
        return rt::Value();
    });
    f.add("CLOSE_IND", [](rt::Args&) -> rt::Value {
        // With no table in the current area there is nothing to clear, and the answer is still
        // true.
        if (db::Table* t = db::areas().curOrNull()) t->clearIndexes();
        return rt::Value(true);
    });
}

}  // namespace script_library
