/*
 * Lets the user edit a list of values one after another in a framed window. The parallel lists are
 * checked against each other, the labels are drawn, and a loop hands each value by reference to an
 * input routine called by name until nextOption ends it. The last key pressed then decides whether
 * the edited list replaces the caller's.
 */
#include "declaration/boxed_entry.h"

#include <utility>
#include <vector>

#include "family/screen/family_dialogs.h"
#include "family/screen/family_windows.h"
#include "family/screen/option_editors.h"
#include "family/screen/status_line.h"
#include "rt/codepage.h"
#include "rt/functions.h"
#include "tui/keyboard.h"
#include "tui/keys.h"
#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"

namespace declaration {

namespace {

constexpr int kMaxItems = 16;

size_t lengthOf(const rt::Value& v) { return v.isArray() ? v.asArray().size() : 0; }

// Returns a shared nil for a missing list or an index past its end, so the caller can test the
// type without checking bounds first.
const rt::Value& entry(const rt::Value& list, size_t i) {
    static const rt::Value none;
    return list.isArray() && i < list.asArray().size() ? list.asArray()[i] : none;
}

// Status line, colour set and window of the entry, given back in reverse.
struct EntryScreen {
    // The window is a member, so it is open before the status line and colours are set, and it is
    // destroyed after the destructor's body has put those two back.
    EntryScreen(int top, int bottom, const std::string& title) : window(-2, top, 5, bottom, 79 - 5, title, 38) {
        family::screen::showStatus(rt::fromBackquote("Enter/Ctrl-W-Zatwierdzenie  Esc-Rezygnacja"));
        set = ui::selectSet(38);
        ui::setScreenColour(ui::normalString());
    }
    ~EntryScreen() {
        ui::restoreColourState(set);
        family::screen::restoreStatus();
    }
    family::screen::FamilyWindow window;
    ui::ColourState set;
};

}  // namespace

bool editBoxedValues(const std::string& storedTitle, const rt::Value& labels, rt::Value& values,
                     const rt::Value& pictures, const rt::Value& valids, const rt::Value& choices) {
    const size_t n = lengthOf(values);
    // A missing list counts as one of the values' length with no entries.
    auto lenOr = [n](const rt::Value& v) { return v.isArray() ? v.asArray().size() : n; };

    // The tests do not exclude each other: 17 values with 16 labels show two messages. Labels are
    // counted without the allowance for a missing list, so they must be given.
    bool ok = true;
    if (lengthOf(labels) != n || lenOr(pictures) != n || lenOr(valids) != n || lenOr(choices) != n) {
        family::screen::storedMessage("Z`le zdefiniowana edycja danych !");
        ok = false;
    }
    if (n > kMaxItems) {
        family::screen::storedMessage("Zbyt dux`o danych do edycji !");
        ok = false;
    }
    if (n < 1) {
        family::screen::storedMessage("Nie zdefiniowano danych do edycji !");
        ok = false;
    }
    if (!ok) return false;

    std::vector<rt::Value> copy = values.asArray();
    const int count = static_cast<int>(n);
    // Centres the window around row 12. Three values give top 11, labels on rows 13 to 15 and
    // bottom 16; the limit of 16 values gives rows 4 to 22.
    const int top = 12 - count / 2;
    const std::string title = storedTitle.empty() ? "Wprowadz` dane" : storedTitle;
    {
        EntryScreen screen(top, top + count + 2, title);

        std::vector<std::pair<int, int>> at;
        for (int i = 1; i <= count; ++i) {
            const rt::Value& label = entry(labels, static_cast<size_t>(i - 1));
            std::string text = label.isText() ? label.asText() : std::string();
            ui::port::put(top + i + 1, 6, text);
            // The input begins after one blank column: a label of 5 characters fills columns 6 to
            // 10 and its field starts at 12.
            at.emplace_back(top + i + 1, 6 + static_cast<int>(text.size()) + 1);
        }

        int item = 1;
        for (;;) {
            const size_t k = static_cast<size_t>(item - 1);
            rt::Value work = copy[k];
            rt::Args args;
            args.push(rt::Value(at[k].first));
            args.push(rt::Value(at[k].second));
            // The routine leaves its result in `work` through this reference, so `work` must
            // outlive the call.
            args.pushRef(&work);
            const rt::Value& choice = entry(choices, k);
            // A choice list takes precedence; the picture and the validation of that item are then
            // not used.
            if (choice.isArray()) {
                args.push(choice);
                rt::functions().call("WYBOR_OP", args);
            } else {
                const rt::Value& picture = entry(pictures, k);
                const rt::Value& valid = entry(valids, k);
                // Arguments go by position, so the picture is pushed before the block even when it
                // is nil.
                if (valid.isBlock()) {
                    args.push(picture);
                    args.push(valid);
                } else if (picture.isText()) {
                    args.push(picture);
                }
                rt::functions().call("READ_PAR", args);
            }
            // Stored before the key is looked at, so the value just typed is kept when that key
            // ends the editing.
            copy[k] = work;
            if (family::screen::nextOption(item, count, tui::lastKey())) break;
        }
    }
    // Esc drops the whole copy, including items finished earlier.
    if (tui::lastKey() != tui::key::Esc) values = rt::Value::array(std::move(copy));
    return true;
}

}  // namespace declaration
