/*
 * Draws a scrolling list and moves its bar by keys until a row is taken or the list is left. Each
 * pass of the loop scrolls the bar into view, repaints the rows, reports a move and waits for a
 * key. The key goes first to onKey, then to the gathered-text search if there is one, and last to
 * the built-in movement keys. Rows are numbered from 1 throughout, which leaves 0 free to mean no
 * row.
 */
#include "tui/ui/list_box.h"

#include <algorithm>

#include "rt/codepage.h"
#include "tui/keyboard.h"
#include "tui/keys.h"
#include "tui/screen.h"
#include "tui/ui/dialogs.h"
#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"

namespace ui {

namespace key = tui::key;

namespace {

// When `allowed` is shorter than the items, the rows past its end count as not allowed; only an
// empty one allows them all.
bool may(const ListSpec& s, int i) {
    return i >= 1 && i <= static_cast<int>(s.items.size()) &&
           (s.allowed.empty() || (i - 1 < static_cast<int>(s.allowed.size()) && s.allowed[i - 1]));
}

// `from` itself is tried first. The result is 0 when no allowed row lies that way or `from` is
// already outside the list, so callers can pass cur - 1 or cur + 1 unchecked.
int firstAllowed(const ListSpec& s, int from, int step) {
    int n = static_cast<int>(s.items.size());
    for (int i = from; i >= 1 && i <= n; i += step)
        if (may(s, i)) return i;
    return 0;
}

}  // namespace

int runList(ListSpec& s, int* currentOut) {
    int n = static_cast<int>(s.items.size());
    int height = std::max(1, s.bottom - s.top + 1);
    int width = std::max(1, s.right - s.left + 1);
    if (n == 0) return 0;
    int cur = std::clamp(s.start, 1, n);
    // A start on a dimmed row moves down to the next allowed one, or up if there is none below.
    if (!may(s, cur)) cur = firstAllowed(s, cur, 1) ? firstAllowed(s, cur, 1) : firstAllowed(s, cur, -1);
    if (cur == 0) return 0;
    // A start beyond the first screenful stands on the bottom row: row 12 in a height of 10 gives
    // first = 3.
    int first = std::max(1, cur - height + 1);
    std::string rowColour = pairString(s.set, 1);
    std::string barColour = pairString(s.set, 3);
    std::string dimColour = pairString(s.set, 5);
    int result = 0;
    bool moved = true;
    std::string typed;
    for (;;) {
        // Scrolls just far enough to show the bar: with height 10 and first 3, moving to row 13
        // makes first 4.
        if (cur < first) first = cur;
        if (cur >= first + height) first = cur - height + 1;
        for (int r = 0; r < height; ++r) {
            int i = first + r;
            std::string t = (i <= n) ? s.items[i - 1] : std::string();
            // Padding or cutting to the full width wipes what the previous pass left in the row;
            // rows past the last item are painted blank the same way.
            t.resize(width, ' ');
            const std::string& c = (i == cur) ? barColour : (i <= n && !may(s, i)) ? dimColour : rowColour;
            port::put(s.top + r, s.left, t, c);
        }
        port::setCursor(s.top + cur - first, s.left);
        // `moved` starts true, so onMove also hears of the starting row.
        if (moved && s.onMove) s.onMove(cur);
        moved = false;
        // A wait state of its own: keys bound with SET KEY run their
        // handler and the list goes on, as in the read and the browse.
        tui::screen().refresh();
        int k = tui::waitKeyHandled();
        if (s.onKey) {
            int act = s.onKey(k, cur);
            if (act == 0) {
                result = 0;
                break;
            }
            if (act == 1) {
                result = cur;
                break;
            }
            if (act == 2) continue;
            if (act == 3) {
                // The handler may have changed the items, so the count is read again and the bar
                // pulled back inside it. A list now empty is left with result 0.
                n = static_cast<int>(s.items.size());
                if (n == 0) break;
                cur = std::clamp(cur, 1, n);
                moved = true;
                continue;
            }
        }
        int was = cur;
        if (s.find) {
            bool typing = k >= 32 && k <= 255;
            if (typing || (k == key::Backspace && !typed.empty())) {
                std::string candidate = typed;
                if (typing) candidate.push_back(static_cast<char>(k));
                else candidate.pop_back();
                // Taking back the last character leaves nothing to search for: the bar stays and
                // the empty text is accepted.
                int row = candidate.empty() ? 0 : s.find(candidate);
                bool found = candidate.empty() || (row > 0 && may(s, row));
                if (found) {
                    typed = candidate;
                    if (row > 0) cur = row;
                } else if (s.showTyped) {
                    // With "ko" kept and an x that matches nothing, showTyped gets "kox" with
                    // false, then "ko" with true.
                    s.showTyped(candidate, false);
                }
                if (s.showTyped) s.showTyped(typed, true);
                moved = (cur != was);
                continue;
            }
            // The key that ends the typing is not eaten; it goes on to the switch below.
            if (!typed.empty()) {
                typed.clear();
                if (s.showTyped) s.showTyped(typed, true);
            }
        }
        switch (k) {
            case key::Enter: result = cur; break;
            case key::Esc: result = 0; break;
            case key::Up: {
                int p = firstAllowed(s, cur - 1, -1);
                if (p) cur = p;
                break;
            }
            case key::Down: {
                int p = firstAllowed(s, cur + 1, 1);
                if (p) cur = p;
                break;
            }
            case key::PgUp: {
                // Looks a page up, then downwards for an allowed row: from 15 with height 10 it
                // starts at 5. If that finds nothing above the bar, the first allowed row is
                // taken. PgDn mirrors this.
                int p = firstAllowed(s, std::max(1, cur - height), 1);
                if (p && p < cur) cur = p;
                else if (int q = firstAllowed(s, 1, 1)) cur = q;
                break;
            }
            case key::PgDn: {
                int p = firstAllowed(s, std::min(n, cur + height), -1);
                if (p && p > cur) cur = p;
                else if (int q = firstAllowed(s, n, -1)) cur = q;
                break;
            }
            case key::Home:
            case key::CtrlPgUp: cur = firstAllowed(s, 1, 1); break;
            case key::End:
            case key::CtrlPgDn: cur = firstAllowed(s, n, -1); break;
            default:
                if (s.typedSearch && k >= 33 && k <= 255) {
                    // Lower case is needed because searchItems compares with lowered items. It
                    // looks below the bar first, then wraps, so repeating a letter steps through
                    // its matches.
                    std::string typed(1, static_cast<char>(rt::lower852(static_cast<uint8_t>(k))));
                    cur = searchItems(s.items, cur, typed, s.allowed, false, false);
                }
                break;
        }
        // Leaving before `moved` is updated keeps onMove from running for Enter or Esc.
        if (k == key::Enter || k == key::Esc) break;
        moved = (cur != was);
    }
    if (currentOut) *currentOut = cur;
    return result;
}

}  // namespace ui
