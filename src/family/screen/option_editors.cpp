// The family's option editors, by name: WYBOR_OP (choose in place),
// READ_PAR (edit in place), INC_OPCJE (move between options by the last
// key), _LEN (label widths) and MENU (a pop-up menu of rows).

#include <algorithm>

#include "family/screen/args.h"
#include "family/screen/family_windows.h"
#include "family/screen/option_editors.h"
#include "family/screen/register_family_screen.h"
#include "rt/codepage.h"
#include "rt/text.h"
#include "tui/keyboard.h"
#include "tui/keys.h"
#include "tui/read.h"
#include "tui/screen.h"
#include "tui/ui/list_box.h"
#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"

namespace family::screen {

namespace key = tui::key;

// Returns a position counted from 1 for every key that leaves, Esc included; the caller must look
// at tui::lastKey() to tell a choice from a cancel, as WYBOR_OP does.
int chooseInPlace(int row, int col, const std::vector<std::string>& texts, int current) {
    int n = static_cast<int>(texts.size());
    if (n == 0) return current;
    // A start position outside the list, such as 0, would index past the texts below.
    int cur = std::clamp(current, 1, n);
    size_t width = 0;
    for (const auto& t : texts) width = std::max(width, t.size());
    std::string enhanced = std::string(tui::colourField(ui::screenColour(), 1));
    std::string unselected = std::string(tui::colourField(ui::screenColour(), 4));
    // Without a fifth colour field the text keeps its highlighted look after leaving.
    if (unselected.empty()) unselected = enhanced;
    for (;;) {
        std::string t = texts[cur - 1];
        // Padded to the widest text, so that a shorter one wipes out the longer one shown before
        // it.
        t.resize(width, ' ');
        ui::port::put(row, col, t, enhanced);
        ui::port::setCursor(row, col);
        int k = tui::waitKeyHandled();
        if (k == key::Right || k == key::Space) {
            // Wraps round: of three texts, 1 goes to 2 and 3 goes back to 1.
            cur = cur % n + 1;
        } else if (k == key::Left || k == key::Backspace) {
            // Adding n keeps the remainder from going negative: with n = 3, position 1 gives 2 % 3
            // + 1 = 3.
            cur = (cur + n - 2) % n + 1;
        } else if (k == key::Home) {
            cur = 1;
        } else if (k == key::End) {
            cur = n;
        } else if (k == key::Enter || k == key::Esc || k == key::Up || k == key::Down || k == key::Tab ||
                   k == key::ShiftTab || k == key::CtrlW || k == key::PgUp || k == key::PgDn) {
            // Painted once more in the unselected colour, since the field no longer has the focus.
            std::string shown = texts[cur - 1];
            shown.resize(width, ' ');
            ui::port::put(row, col, shown, unselected);
            return cur;
        } else if (k > 32 && k <= 255) {
            // A typed letter takes the next text that begins with it.
            uint8_t lk = rt::lower852(static_cast<uint8_t>(k));
            // The search starts after the current text and reaches the current one last, so
            // repeating a letter steps through all the texts that begin with it.
            for (int step = 1; step <= n; ++step) {
                int i = (cur - 1 + step) % n + 1;
                std::string tt = rt::trim(texts[i - 1]);
                if (!tt.empty() && rt::lower852(static_cast<uint8_t>(tt[0])) == lk) {
                    cur = i;
                    break;
                }
            }
        }
    }
}

// Moves option by the key that ended the last field and returns true when the dialog is over. Up
// and Down wrap round at the ends, but Enter does not: with count 3 it goes 1, 2, 3 and then ends
// the dialog.
bool nextOption(int& option, int count, int lastKey) {
    if (count < 1) count = 1;
    switch (lastKey) {
        case key::Esc:
        case key::CtrlW:
        case key::PgDn:
        case key::PgUp: return true;
        case key::Up:
        case key::ShiftTab: option = option <= 1 ? count : option - 1; return false;
        case key::Enter:
            if (option >= count) return true;
            ++option;
            return false;
        case key::Down:
        case key::Tab: option = option >= count ? 1 : option + 1; return false;
        // Other keys leave the option where it is, only brought into the range 1 to count.
        default: option = std::clamp(option, 1, count); return false;
    }
}

void editInPlace(int row, int col, rt::Value& var, const std::string& picture,
                 std::function<bool(const rt::Value&)> check, bool storedNotation) {
    // The field edits a copy, so Esc can leave the caller's variable untouched.
    rt::Value work = var;
    auto get = tui::Get::bind(row, col, work, "ZMIENNA", picture);
    if (storedNotation) get->storedNotation();
    std::string colours = ui::screenColour();
    auto enh = tui::parseColourPair(tui::colourField(colours, 1));
    auto uns = tui::parseColourPair(tui::colourField(colours, 4));
    // With no unselected pair the highlighted one serves for both states; with no highlighted pair
    // the field keeps its own colours.
    if (enh) get->setColours(uns ? *uns : *enh, *enh);
    // The check gets the value as it stands in the edit buffer, not the one in work.
    if (check) get->valid = [check](tui::Get& g) { return check(g.bufferValue()); };
    tui::GetList list;
    list.add(get);
    list.setExitAtEdges(true);
    int shape = ui::port::cursorShape();
    ui::port::setCursorShape(tui::CursorNormal);
    tui::readModal(list);
    ui::port::setCursorShape(shape);
    // Only Esc discards the edit; any other key that ends the read keeps it.
    if (tui::lastKey() != key::Esc) var = work;
}

void registerOptionEditors(rt::Functions& f) {
    // WYBOR_OP(row, col, @variable[, texts]): a number variable gets the
    // position of the chosen text; a logical one true for the first text
    // ("Tak").  Without texts the choice is "Tak"/"Nie".
    f.add("WYBOR_OP", [](rt::Args& a) -> rt::Value {
        if (a.size() < 3) return rt::Value();
        // A reference to the caller's variable, through which the choice is handed back.
        rt::Value& var = a.ref(2);
        std::vector<std::string> texts;
        if (a.passed(3) && a[3].isArray()) {
            // An element that is not a text becomes an empty row instead of being left out, so
            // positions still match the caller's array.
            for (const auto& e : a[3].asArray()) texts.push_back(e.isText() ? disp(e.asText()) : std::string());
        } else {
            texts = {"Tak", "Nie"};
        }
        // Also the start for a variable that is neither logical nor a number.
        int current = 1;
        if (var.isLogical()) current = var.asBool() ? 1 : 2;
        else if (var.isNumber()) current = static_cast<int>(var.asNum());
        int chosen = chooseInPlace(inum(a, 0), inum(a, 1), texts, current);
        if (tui::lastKey() != key::Esc) {
            // A logical variable stays logical, so with three texts both the second and the third
            // store false. Any other variable becomes a number.
            if (var.isLogical()) var = rt::Value(chosen == 1);
            else var = rt::Value(chosen);
        }
        return rt::Value();
    });
    // READ_PAR(row, col, @variable[, picture[, closure]]): one field named
    // "ZMIENNA"; with a closure the value is taken only when the closure,
    // given the edited value, answers true.
    f.add("READ_PAR", [](rt::Args& a) -> rt::Value {
        if (a.size() < 3) return rt::Value();
        std::function<bool(const rt::Value&)> check;
        if (a.passed(4) && a[4].isBlock()) {
            rt::BlockRef block = a[4].asBlock();
            check = [block](const rt::Value& v) {
                rt::Args args{v};
                rt::Value r = block->call(args);
                // An answer that is not logical counts as a refusal.
                return r.isLogical() && r.asBool();
            };
        }
        editInPlace(inum(a, 0), inum(a, 1), a.ref(2), text(a, 3), std::move(check));
        return rt::Value();
    });
    // INC_OPCJE(@option, count): true when the dialog ends.
    f.add("INC_OPCJE", [](rt::Args& a) -> rt::Value {
        // With no option to move, the dialog is told to end, so a caller looping on the result
        // stops.
        if (a.size() < 1) return rt::Value(true);
        int option = inum(a, 0, 1);
        bool end = nextOption(option, inum(a, 1, 1), tui::lastKey());
        a.ref(0) = rt::Value(option);
        return rt::Value(end);
    });
    // _LEN(label, option, @widths): the label to show, its width recorded
    // (one blank after it included).
    f.add("_LEN", [](rt::Args& a) -> rt::Value {
        std::string label = disp(text(a, 0));
        int option = inum(a, 1, 0);
        if (a.passed(2) && a[2].isArray()) {
            rt::Array& w = a[2].asArray();
            if (option >= 1) {
                // Grows the array up to this option with zeros: option 3 on an empty array leaves
                // 0, 0 and then the width.
                if (static_cast<int>(w.size()) < option) w.resize(option, rt::Value(0));
                w[option - 1] = rt::Value(static_cast<int>(label.size()) + 1);
            }
        }
        return rt::Value(label);
    });
    // MENU(rows[, row, col[, start]]): a pop-up menu; the chosen row or 0.
    f.add("MENU", [](rt::Args& a) -> rt::Value {
        if (!a.passed(0) || !a[0].isArray()) return rt::Value(0);
        std::vector<std::string> rows;
        for (const auto& e : a[0].asArray()) rows.push_back(e.isText() ? disp(e.asText()) : std::string());
        // An omitted row or column is passed as -1, which popupMenu takes as a place at the
        // cursor.
        return rt::Value(popupMenu(rows, inum(a, 1, -1), inum(a, 2, -1), inum(a, 3, 1)));
    });
    // READKILL([flag]): passes the flag on to tui::readKill, false when omitted; true also empties
    // the list of pending fields.
    f.add("READKILL", [](rt::Args& a) -> rt::Value {
        bool kill = truth(a, 0, false);
        tui::readKill(kill);
        if (kill) tui::pendingGets().clear();
        return rt::Value();
    });
}

// Shows the rows in a framed window and returns what the list answers, or 0 at once when there are
// no rows.
int popupMenu(const std::vector<std::string>& rows, int row, int col, int start) {
    if (rows.empty()) return 0;
    int width = 0;
    for (const auto& r : rows) width = std::max(width, static_cast<int>(r.size()));
    // At most 76 columns and 20 rows of text, which leaves space for the frame around them.
    width = std::min(width, 76);
    int height = std::min(static_cast<int>(rows.size()), 20);
    if (row < 0) row = ui::port::cursorRow() + 1;
    if (col < 0) col = ui::port::cursorCol();
    // Shifts the window so that its frame fits: with 20 rows the top is at most 2 and the bottom
    // frame falls on row 23. The column is held the same way within 79.
    row = std::clamp(row, 0, 23 - height - 1);
    col = std::clamp(col, 0, 79 - width - 1);
    ui::SetGuard set(36);
    // Declared after the colour guard, so it is destroyed first, while set 36 is still in force.
    FamilyWindow win(1, row, col, row + height + 1, col + width + 1, "", 36);
    ui::ListSpec s;
    s.items = rows;
    // The list fills the inside of the frame, one cell in from each edge.
    s.top = row + 1;
    s.left = col + 1;
    s.bottom = row + height;
    s.right = col + width;
    s.start = start;
    s.set = 36;
    return ui::runList(s);
}

}  // namespace family::screen
