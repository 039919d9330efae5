#pragma once
// A vertical list with a highlight bar inside a rectangle: the menus, the
// MENU call and the pickers of the screen side all run on it.  Rows that
// are not allowed are shown dimmed and skipped.

#include <functional>
#include <string>
#include <vector>

namespace ui {

struct ListSpec {
    std::vector<std::string> items;  // display texts
    std::vector<bool> allowed;       // empty: every row
    int top = 0, left = 0, bottom = 0, right = 0;
    int start = 1;
    int set = 36;  // colours: pair 1 rows, pair 2 bar, pair 3 dimmed
    // Called before the list acts on a key: return -1 to let the list act,
    // 0 to leave with 0, 1 to take the current row, 2 to go on (key eaten),
    // 3 to go on after redrawing the rows (items may have changed).
    std::function<int(int key, int current)> onKey;
    // Called whenever the bar moves (a preview beside the list).
    std::function<void(int current)> onMove;
    bool typedSearch = true;  // typed letters jump to a row
    // A search by the whole typed text instead of its last letter: typed
    // characters gather (Backspace takes one back, any other key clears
    // them) and `find` names the row to go to, 0 when none matches.  A
    // character that makes the text match nothing is not kept and the bar
    // stays where it is: `showTyped` hears of it (the text with that
    // character, false), then of the text kept (true, "" once cleared).
    std::function<int(const std::string& typed)> find;
    std::function<void(const std::string& typed, bool found)> showTyped;
};

// Runs the list; the chosen row (1-based) or 0 when left without a choice.
// `current` (when given) receives the row the bar was on at the end.
int runList(ListSpec& spec, int* current = nullptr);

}  // namespace ui
