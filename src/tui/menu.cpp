/*
 * Shows each prompt as it is registered, then moves a highlight among them until a key takes one
 * or leaves. Prompts stay in the order they were added, and that order, not their place on the
 * screen, is what the arrow keys follow. run() counts from 0 inside and answers from 1, which
 * leaves 0 free for Esc and for an empty menu.
 */
#include "tui/menu.h"

#include <algorithm>

#include "rt/codepage.h"
#include "tui/keyboard.h"
#include "tui/keys.h"
#include "tui/screen.h"

namespace tui {

void Menu::prompt(int row, int col, std::string text, std::string message) {
    prompts_.push_back(Prompt{row, col, std::move(text), std::move(message)});
    // text has been moved from by now, so the stored copy is printed.
    screen().say(row, col, prompts_.back().text);
}

void Menu::draw(int i, bool current) {
    const Prompt& p = prompts_[static_cast<size_t>(i)];
    Screen& s = screen();
    s.put(p.row, p.col, p.text, s.attrOf(current ? Enhanced : Standard));
    if (current && messageRow >= 0) {
        // The whole row is blanked first, or a shorter message would leave the end of a longer one
        // standing.
        std::string line(kCols, ' ');
        s.put(messageRow, 0, line, s.attrOf(Standard));
        int col = messageCentre ? std::max(0, (kCols - static_cast<int>(p.message.size())) / 2) : 0;
        s.say(messageRow, col, p.message);
    }
    if (current) s.setCursor(p.row, p.col);
}

int Menu::run(int start) {
    int n = static_cast<int>(prompts_.size());
    if (n == 0) return 0;
    // A start outside 1..n falls back to the first prompt.
    int cur = (start >= 1 && start <= n) ? start - 1 : 0;
    for (int i = 0; i < n; ++i) draw(i, i == cur);
    for (;;) {
        int k = waitKeyHandled();
        int next = cur;
        switch (k) {
            case key::Up:
            case key::Left: next = cur > 0 ? cur - 1 : (wrap ? n - 1 : cur); break;
            case key::Down:
            case key::Right: next = cur < n - 1 ? cur + 1 : (wrap ? 0 : cur); break;
            case key::Home: next = 0; break;
            case key::End: next = n - 1; break;
            case key::Enter:
            case key::PgUp:
            case key::PgDn: return cur + 1;
            case key::Esc: return 0;
            default:
                if (k >= 32 && k <= 255) {
                    uint8_t want = rt::upper852(static_cast<uint8_t>(k));
                    for (int i = 0; i < n; ++i) {
                        const std::string& t = prompts_[static_cast<size_t>(i)].text;
                        size_t p = t.find_first_not_of(' ');
                        // The search runs from the first prompt, not from the current one, and a
                        // match ends the menu without Enter. Leading blanks are skipped; a blank
                        // prompt cannot match.
                        if (p != std::string::npos && rt::upper852(static_cast<uint8_t>(t[p])) == want) {
                            draw(cur, false);
                            draw(i, true);
                            return i + 1;
                        }
                    }
                }
                break;
        }
        if (next != cur) {
            draw(cur, false);
            cur = next;
            draw(cur, true);
        }
    }
}

}  // namespace tui
