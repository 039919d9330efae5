/*
 * Keeps one program-wide stack of framed windows, newest last, each with a snapshot of its four
 * corner cells. The stack is checked against the screen: innermostWindow() drops entries from the
 * top whose corners have changed, and windowOpened() weeds the others once the list grows too
 * long. windowOpened() has to run after the frame is drawn, since otherwise the snapshot would
 * hold what lay beneath it.
 */
#include "tui/open_windows.h"

#include <array>
#include <vector>

#include "tui/screen.h"

namespace tui {

namespace {

struct Entry {
    OpenWindow window;
    int regionTop, regionLeft, regionBottom, regionRight;
    // The corners as drawn (top-left, top-right, bottom-left, bottom-right);
    // a corner off the screen is not looked at.
    std::array<Cell, 4> corners;
};

std::vector<Entry>& entries() {
    static std::vector<Entry> e;
    return e;
}

bool onScreen(int row, int col) { return row >= 0 && row < kRows && col >= 0 && col < kCols; }

std::array<Cell, 4> cornersOf(const OpenWindow& w) {
    const Screen& s = screen();
    return {s.at(w.top, w.left), s.at(w.top, w.right), s.at(w.bottom, w.left), s.at(w.bottom, w.right)};
}

bool stillShown(const Entry& e) {
    const OpenWindow& w = e.window;
    const std::array<Cell, 4> now = cornersOf(w);
    const std::array<std::pair<int, int>, 4> at = {
        std::pair{w.top, w.left}, {w.top, w.right}, {w.bottom, w.left}, {w.bottom, w.right}};
    // Corners off the screen are skipped, so a window with all four outside counts as shown until
    // it is closed or forgotten.
    for (size_t i = 0; i < at.size(); ++i)
        if (onScreen(at[i].first, at[i].second) && !(now[i] == e.corners[i])) return false;
    return true;
}

}  // namespace

void windowOpened(const OpenWindow& window, int regionTop, int regionLeft, int regionBottom, int regionRight) {
    auto& all = entries();
    all.push_back(Entry{window, regionTop, regionLeft, regionBottom, regionRight, cornersOf(window)});
    // Windows left on the screen for good are never closed: those long
    // painted over go first, and a bound keeps the rest from growing.
    constexpr size_t kMostKept = 64;
    if (all.size() > kMostKept) {
        std::vector<Entry> kept;
        // The new entry is left out of the test and added afterwards. If all 65 are still shown,
        // the oldest is dropped to come back to 64.
        for (size_t i = 0; i + 1 < all.size(); ++i)
            if (stillShown(all[i])) kept.push_back(all[i]);
        kept.push_back(all.back());
        if (kept.size() > kMostKept) kept.erase(kept.begin());
        all = std::move(kept);
    }
}

void windowClosed(int regionTop, int regionLeft, int regionBottom, int regionRight) {
    auto& all = entries();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->regionTop == regionTop && it->regionLeft == regionLeft && it->regionBottom == regionBottom &&
            it->regionRight == regionRight) {
            // base() of a reverse iterator points one past its element, so it is advanced first to
            // erase the match itself.
            all.erase(std::next(it).base());
            return;
        }
}

std::optional<OpenWindow> innermostWindow() {
    auto& all = entries();
    while (!all.empty()) {
        if (stillShown(all.back())) return all.back().window;
        all.pop_back();
    }
    return std::nullopt;
}

void forgetOpenWindows() { entries().clear(); }

}  // namespace tui
