#include "tui/ui/dialogs.h"

#include <algorithm>
#include <memory>

#include "rt/codepage.h"
#include "rt/text.h"
#include "tui/keys.h"
#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"

namespace ui {

namespace key = tui::key;

DialogEnvironment::DialogEnvironment(int set)
    : colour_(selectSet(set)), row_(port::cursorRow()), col_(port::cursorCol()), shape_(port::cursorShape()) {
    port::setCursorShape(0);
}

DialogEnvironment::~DialogEnvironment() {
    restoreColourState(colour_);
    port::setCursor(row_, col_);
    port::setCursorShape(shape_);
}

std::string messageBox(const MessageSpec& spec) {
    DialogEnvironment env(spec.set);
    setScreenColour(normalString());
    std::string handle;
    WindowSpec w;
    w.title = spec.title;
    w.frames = spec.frames;
    w.set = spec.set;
    w.notice = spec.wait;
    if (spec.list) {
        int n = static_cast<int>(spec.lines.size());
        int m = 0;
        for (const auto& l : spec.lines) m = std::max(m, static_cast<int>(l.text.size()));
        // The window stands from row r - 1 (its title bar) to r + n + 1:
        // from row 0 to row 23, above the status line, it holds kListRows
        // lines.
        constexpr int kLowest = static_cast<int>(kListRows) + 2;  // its bottom's lowest row
        int c = (80 - m - 4) / 2;
        int r = (25 - n - 2) / 2;
        // Centred, its bottom stands above that row.
        if (r + n + 1 > kLowest - 1) r = kLowest - 2 - n;
        // A list longer than the screen would put the title bar above row 0:
        // the window is moved onto the screen, or, with clipAtEdges, stands
        // there and the screen clips its top.
        if (r < 1 && !spec.clipAtEdges) r = 1;
        if (spec.row && *spec.row > 0) r = *spec.row + 1;
        // Placed by its row, it is moved up rather than lose its last lines
        // under the screen's edge (or stand on the status line).
        if (!spec.clipAtEdges && r + n + 1 > kLowest) r = std::max(1, kLowest - 1 - n);
        if (spec.col && *spec.col > 0) c = std::min(*spec.col, std::max(0, 80 - m - 4));
        w.type = 2;
        w.top = r - 1;
        w.left = c;
        w.bottom = spec.clipAtEdges ? r + n + 1 : std::min(r + n + 1, 24);
        w.right = c + m + 3;
        handle = openWindow(w);
        int column = c + 2;
        for (int i = 0; i < n && r + i + 1 < w.bottom; ++i) {
            const BoxLine& l = spec.lines[i];
            if (!l.follows) {
                // A line with the pieces it was wrapped into, centred as one.
                int width = static_cast<int>(l.text.size());
                for (int j = i + 1; j < n && spec.lines[j].follows; ++j)
                    width = std::max(width, static_cast<int>(spec.lines[j].text.size()));
                column = c + 2 + (m - width) / 2;
            }
            port::put(r + i + 1, column, l.text);
        }
    } else {
        // One text, on as many rows as it was wrapped into.
        std::vector<std::string> text;
        if (spec.lines.size() <= 1) text.push_back(spec.lines.empty() ? std::string() : cut74(spec.lines[0].text));
        else
            for (const BoxLine& l : spec.lines) text.push_back(l.text);
        const int rows = static_cast<int>(text.size());
        int len = 0;
        for (const auto& l : text) len = std::max(len, static_cast<int>(l.size()));
        // The window stands from `top` to top + rows + 2, its shadow on the
        // row under it: from row 0 to row 22 it holds kTextRows rows, its
        // top at most kTextRows - rows.
        constexpr int kLowestTop = static_cast<int>(kTextRows);
        int c = (80 - len - 4) / 2;
        int top = 10;
        if (spec.row && *spec.row > 0) top = std::min(*spec.row, kLowestTop);
        if (rows > 1) top = std::max(0, std::min(top, kLowestTop - rows));
        if (spec.col && *spec.col > 0) c = std::min(*spec.col, std::max(0, 80 - len - 6));
        w.type = -2;
        w.top = top;
        w.left = c;
        w.bottom = top + 2 + rows;
        // The region saved with the shadow must stay within column 79.
        w.right = spec.clipAtEdges ? c + len + 3 : std::min(c + len + 3, 77);
        handle = openWindow(w);
        for (int i = 0; i < rows && top + 2 + i < port::kRows; ++i) port::put(top + 2 + i, c + 2, text[i]);
    }
    port::flush();
    if (spec.wait) {
        port::waitKey();
        closeWindow(handle);
    }
    return handle;
}

std::string pageLine(size_t page, size_t pages) {
    return "(strona " + std::to_string(page) + " z " + std::to_string(pages) +
           (page == pages ? ")" : ", dalej: Enter)");
}

int buttonsThatFit(const std::vector<std::string>& buttons, int& rowWidth) {
    rowWidth = 0;
    int kept = 0;
    for (size_t i = 0; i < buttons.size(); ++i) {
        int add = static_cast<int>(buttons[i].size()) + 2 + (i + 1 < buttons.size() ? 2 : 0);
        if (rowWidth + add > static_cast<int>(kBoxWidth)) break;
        rowWidth += add;
        ++kept;
    }
    return kept;
}

int searchItems(const std::vector<std::string>& items, int current, const std::string& keyText,
                const std::vector<bool>& allowed, bool automat, bool plainFromFirst) {
    int n = static_cast<int>(items.size());
    auto may = [&](int i) { return allowed.empty() || (i - 1 < static_cast<int>(allowed.size()) && allowed[i - 1]); };
    auto matches = [&](int i) {
        std::string t = rt::lower852(rt::trim(items[i - 1]));
        return t.compare(0, keyText.size(), keyText) == 0 && t.size() >= keyText.size();
    };
    if (keyText == "UP") {
        for (int i = n; i >= 1; --i)
            if (may(i)) return i;
    } else if (keyText == "DOWN") {
        for (int i = 1; i <= n; ++i)
            if (may(i)) return i;
    } else if (plainFromFirst) {
        for (int i = 1; i <= n; ++i)
            if (matches(i) && may(i)) return i;
    } else {
        int count = 0;
        if (automat)
            for (int i = 1; i <= n && count < 2; ++i)
                if (matches(i) && may(i)) ++count;
        auto found = [&](int i) {
            if (count == 1) port::replaceKeys(key::Enter);
            return i;
        };
        for (int i = current + 1; i <= n; ++i)
            if (matches(i) && may(i)) return found(i);
        for (int i = 1; i <= std::min(current, n); ++i)
            if (matches(i) && may(i)) return found(i);
    }
    return current;
}

namespace {

// What a choice box builds to draw itself, kept from one box to the next: a
// walk asks the same question of person after person.  One per box open at
// once (a key's handler may ask its own question while a box waits).
struct BoxScratch {
    std::vector<int> starts;
    std::vector<std::string> shown, shadows;
    std::vector<WindowText> texts;
    std::string row23;   // the screen's row 23 under the box
    std::string handle;  // the box's window handle
};

class ScratchLease {
public:
    ScratchLease() {
        if (depth_ == pool_.size()) pool_.push_back(std::make_unique<BoxScratch>());
        scratch_ = pool_[depth_++].get();
    }
    ~ScratchLease() { --depth_; }
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;
    BoxScratch& operator*() const { return *scratch_; }

private:
    static thread_local std::vector<std::unique_ptr<BoxScratch>> pool_;
    static thread_local size_t depth_;
    BoxScratch* scratch_ = nullptr;
};
thread_local std::vector<std::unique_ptr<BoxScratch>> ScratchLease::pool_;
thread_local size_t ScratchLease::depth_ = 0;

// The buttons' shadow colour: worked out again only when the set's colour
// for it changed.
unsigned char shadowAttrOf(int set) {
    thread_local std::string colour;  // the set's element 2 it was worked out for
    thread_local unsigned char attr = 0;
    thread_local bool known = false;
    const std::string& element = colourElement(set, 2);
    if (!known || element != colour) {
        attr = port::attrOf("N/" + element);
        colour = element;
        known = true;
    }
    return attr;
}

}  // namespace

int choiceBox(const ChoiceSpec& spec) {
    ScratchLease lease;
    BoxScratch& scratch = *lease;
    std::string& row23 = scratch.row23;
    row23.clear();
    port::appendSaved(row23, 23, 0, 23, 79);
    DialogEnvironment env(spec.set);
    // A set of its own has made its normal string the screen's colour.
    if (spec.set == 0) port::setColour(normalString());

    int rowWidth = 0;
    int nb = buttonsThatFit(spec.buttons, rowWidth);
    if (nb == 0) return -1;
    // The buttons that fit: all of them but for a row too long.
    std::vector<std::string> fewer;
    if (nb < static_cast<int>(spec.buttons.size())) fewer.assign(spec.buttons.begin(), spec.buttons.begin() + nb);
    const std::vector<std::string>& buttons = fewer.empty() ? spec.buttons : fewer;
    std::string cutQuestion;
    std::string_view question = "Wybierz";
    if (spec.question.size() > kBoxWidth) {
        cutQuestion = cut74(spec.question);
        question = cutQuestion;
    } else if (!spec.question.empty()) {
        question = spec.question;
    }
    int choice = (spec.start >= 1 && spec.start <= nb) ? spec.start : 1;

    int m = std::max(rowWidth, static_cast<int>(question.size()));
    for (const auto& l : spec.comment) m = std::max(m, static_cast<int>(l.size()));
    int top, bottom;
    int nComment = static_cast<int>(spec.comment.size());
    if (spec.hasComment && !spec.commentIsList) {
        top = 7;
        bottom = 15;
    } else if (spec.hasComment) {
        top = (16 - nComment) / 2;
        bottom = top + nComment + 7;
    } else {
        top = 8;
        bottom = 14;
    }
    int c = (80 - m - 4) / 2;
    WindowSpec w;
    w.type = -2;
    w.top = top;
    w.left = c;
    w.bottom = bottom;
    w.right = c + m + 3;
    w.title = spec.title;  // an empty one: a blank title bar
    w.set = spec.set;
    w.frames = spec.frames;

    int row = top + 2;
    if (spec.hasComment) row += nComment + 1;
    int buttonRow = row + 2;
    int offset = std::abs(rowWidth - m) / 2;
    std::vector<int>& starts = scratch.starts;
    starts.clear();
    int at = c + 2 + offset;
    for (const auto& b : buttons) {
        starts.push_back(at);
        at += static_cast<int>(b.size()) + 4;
    }
    const bool shadow = currentPalette().shadow == 1;
    const unsigned char chosenAttr = pairAttr(spec.set, 3);
    const unsigned char otherAttr = pairAttr(spec.set, 1, true);
    std::vector<std::string>& shown = scratch.shown;
    if (shown.size() < static_cast<size_t>(nb)) shown.resize(static_cast<size_t>(nb));
    auto buttonText = [&](int i) -> const std::string& {
        const bool on = (i + 1 == choice);
        std::string& t = shown[static_cast<size_t>(i)];
        t.assign(1, on ? '\x10' : ' ');
        t += buttons[static_cast<size_t>(i)];
        t += on ? '\x11' : ' ';
        return t;
    };
    auto drawButtons = [&] {
        for (int i = 0; i < nb; ++i)
            port::putAttr(buttonRow, starts[static_cast<size_t>(i)], buttonText(i),
                          i + 1 == choice ? chosenAttr : otherAttr);
    };

    // The box as it is first shown: the comment, the question, the buttons'
    // shadows and the buttons, in that order.  Asked again the same way (a
    // walk asks it of every person), the window core puts it back.
    const unsigned char textAttr = port::attrOf(std::string_view());
    const unsigned char shadowAttr = shadow ? shadowAttrOf(spec.set) : 0;
    std::vector<std::string>& shadows = scratch.shadows;
    std::vector<WindowText>& texts = scratch.texts;
    texts.clear();
    if (spec.hasComment) {
        int line = top + 2;
        for (const auto& l : spec.comment)
            texts.push_back(WindowText{line++, c + 2 + (m - static_cast<int>(l.size())) / 2, l, textAttr});
    }
    texts.push_back(WindowText{row, c + 2 + (m - static_cast<int>(question.size())) / 2, question, textAttr});
    if (shadow) {
        if (shadows.size() < static_cast<size_t>(nb)) shadows.resize(static_cast<size_t>(nb));
        for (int i = 0; i < nb; ++i) {
            int len = static_cast<int>(buttons[static_cast<size_t>(i)].size()) + 2;
            std::string& under = shadows[static_cast<size_t>(i)];
            under.assign(static_cast<size_t>(len), '\xDF');
            texts.push_back(WindowText{buttonRow, starts[static_cast<size_t>(i)] + len, "\xDC", shadowAttr});
            texts.push_back(WindowText{buttonRow + 1, starts[static_cast<size_t>(i)] + 1, under, shadowAttr});
        }
    }
    for (int i = 0; i < nb; ++i)
        texts.push_back(WindowText{buttonRow, starts[static_cast<size_t>(i)], buttonText(i),
                                   i + 1 == choice ? chosenAttr : otherAttr});
    std::string& handle = scratch.handle;
    handle.clear();
    appendKeptWindow(handle, w, texts);
    for (bool drawn = true;; drawn = false) {
        if (!drawn) drawButtons();
        port::flush();
        int k = port::waitKey();
        if (k == key::Enter) break;
        if (k == key::Esc) {
            choice = 0;
            break;
        }
        switch (k) {
            case key::Home: choice = 1; break;
            case key::End: choice = nb; break;
            case key::Left:
            case key::Up:
            case key::PgUp:
            case key::CtrlPgUp: --choice; break;
            case key::Right:
            case key::Down:
            case key::PgDn:
            case key::CtrlPgDn: ++choice; break;
            default:
                if (k >= 32 && k <= 255) {
                    std::string typed(1, static_cast<char>(rt::lower852(static_cast<uint8_t>(k))));
                    choice = searchItems(buttons, choice, typed, {}, true, false);
                }
        }
        if (choice > nb) choice = 1;
        if (choice < 1) choice = nb;
    }
    closeWindow(handle);
    port::restore(23, 0, 23, 79, row23);
    if (choice == 0 && spec.escGivesFirst) return 1;
    return choice;
}

}  // namespace ui
