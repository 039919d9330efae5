/*
 * Shows text in a window and holds the caller in a key loop until a key closes it. One viewer
 * splits a raw print into lines and scrolls both ways over the whole screen; the other takes ready
 * lines and sizes its window to them. Both redraw all their rows before each wait for a key, so a
 * key only has to move the offsets. The colour set, status line and window are locals that last
 * until the return.
 */
#include "family/screen/text_viewer.h"

#include <algorithm>
#include <vector>

#include "family/screen/family_windows.h"
#include "family/screen/status_line.h"
#include "rt/codepage.h"
#include "tui/keys.h"
#include "tui/ui/box_text.h"
#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"

namespace family::screen {

namespace key = tui::key;

void showText(const std::string& bytes, const std::string& title) {
    std::vector<std::string> lines;
    std::string cur;
    for (char c : bytes) {
        if (c == '\n') {
            lines.push_back(cur);
            cur.clear();
        } else if (c == '\f') {
            // A form feed ends the current line even when it is empty, so "A\n\fB" gives A, an
            // empty line, the dashes and B.
            lines.push_back(cur);
            cur.clear();
            lines.push_back(std::string(78, '-'));
        } else if (c != '\r') {
            // Without the unsigned cast, letters above 127 would be negative where char is signed
            // and turn into blanks. One blank per control byte keeps the columns.
            cur += (static_cast<unsigned char>(c) < 32) ? ' ' : c;
        }
    }
    // Keeps a last line that has no newline; a text ending in one gains no empty row.
    if (!cur.empty()) lines.push_back(cur);
    ui::SetGuard set(35);
    StatusGuard keys(rt::fromBackquote("\x18\x19\x1B\x1A PgUp PgDn Home End-Przewijanie  Enter/Esc-Zamknij"));
    FamilyWindow win(2, 0, 0, 23, 79, title, 35);
    const int height = 22, width = 78;
    int top = 0, left = 0;
    for (;;) {
        for (int r = 0; r < height; ++r) {
            std::string l = (top + r < static_cast<int>(lines.size())) ? lines[top + r] : std::string();
            // The left offset has no upper limit, and substr throws when it starts past the end,
            // so shorter lines become empty first.
            l = static_cast<int>(l.size()) > left ? l.substr(left) : std::string();
            l.resize(width, ' ');
            ui::port::put(1 + r, 1, l, ui::pairString(35, 1));
        }
        // 30 lines give 8, which puts the last line on the bottom row; a text that fits gives 0
        // and stays put.
        int maxTop = std::max(0, static_cast<int>(lines.size()) - height);
        int k = ui::port::waitKey();
        switch (k) {
            case key::Esc:
            case key::Enter: return;
            case key::Up: top = std::max(0, top - 1); break;
            case key::Down: top = std::min(maxTop, top + 1); break;
            case key::PgUp: top = std::max(0, top - height); break;
            case key::PgDn: top = std::min(maxTop, top + height); break;
            case key::Home:
            case key::CtrlPgUp:
                top = 0;
                left = 0;
                break;
            case key::End:
            case key::CtrlPgDn: top = maxTop; break;
            case key::Left: left = std::max(0, left - 10); break;
            case key::Right: left += 10; break;
            default: break;
        }
    }
}

void showLines(const std::vector<std::string>& lines, const std::string& title, int set) {
    constexpr int kWidth = static_cast<int>(ui::kBoxWidth);  // the text's columns, a box's width
    constexpr int kMostRows = 19;                            // rows of text on the screen at once
    const int count = static_cast<int>(lines.size());
    const bool scrolls = count > kMostRows;
    // An empty list still gets one blank row.
    const int rows = scrolls ? kMostRows : std::max(count, 1);
    const int height = rows + (scrolls ? 3 : 2);  // the frame, and the row that says it scrolls
    // 5 lines make a height of 7 and a top of 8; 30 lines make 22 and 1.
    const int top = std::max(1, (24 - height) / 2);
    const int left = (80 - kWidth - 4) / 2;
    ui::SetGuard colours(set);
    // The status line names the keys that work here.
    StatusGuard keys(rt::fromBackquote(scrolls ? "\x18\x19 PgUp PgDn-Przewijanie  Enter-Zamknij" : "Enter-Zamknij"));
    FamilyWindow win(-2, top, left, top + height - 1, left + kWidth + 3, title, set);
    const std::string attr = ui::pairString(set, 1);
    int first = 0;
    const int last = std::max(0, count - rows);
    for (;;) {
        for (int r = 0; r < rows; ++r) {
            std::string l = first + r < count ? lines[first + r] : std::string();
            if (static_cast<int>(l.size()) > kWidth) l.resize(kWidth);
            l.resize(kWidth, ' ');
            ui::port::put(top + 1 + r, left + 2, l, attr);
        }
        if (scrolls) {
            // Counted from 1: with 30 lines at the end, first is 11 and the hint reads 12-30/30.
            std::string hint = rt::fromBackquote("Strzal`ki, PgUp, PgDn - przewijanie; Enter - koniec  (") +
                               std::to_string(first + 1) + "-" + std::to_string(first + rows) + "/" +
                               std::to_string(count) + ")";
            hint.resize(kWidth, ' ');
            ui::port::put(top + rows + 1, left + 2, hint, ui::boldString(set));
        }
        const int k = ui::port::waitKey();
        // With nothing to scroll, even an arrow closes the window.
        if (!scrolls) return;
        switch (k) {
            case key::Up: first = std::max(0, first - 1); break;
            case key::Down: first = std::min(last, first + 1); break;
            case key::PgUp: first = std::max(0, first - rows); break;
            case key::PgDn: first = std::min(last, first + rows); break;
            case key::Home:
            case key::CtrlPgUp: first = 0; break;
            case key::End:
            case key::CtrlPgDn: first = last; break;
            default: return;
        }
    }
}

}  // namespace family::screen
