#include "family/screen/text_viewer.h"

#include <algorithm>
#include <vector>

#include "family/screen/family_windows.h"
#include "tui/keys.h"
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
            lines.push_back(cur);
            cur.clear();
            lines.push_back(std::string(78, '-'));
        } else if (c != '\r') {
            cur += (static_cast<unsigned char>(c) < 32) ? ' ' : c;
        }
    }
    if (!cur.empty()) lines.push_back(cur);
    ui::SetGuard set(35);
    FamilyWindow win(2, 0, 0, 23, 79, title, 35);
    const int height = 22, width = 78;
    int top = 0, left = 0;
    for (;;) {
        for (int r = 0; r < height; ++r) {
            std::string l = (top + r < static_cast<int>(lines.size())) ? lines[top + r] : std::string();
            l = static_cast<int>(l.size()) > left ? l.substr(left) : std::string();
            l.resize(width, ' ');
            ui::port::put(1 + r, 1, l, ui::pairString(35, 1));
        }
        int maxTop = std::max(0, static_cast<int>(lines.size()) - height);
        int k = ui::port::waitKey();
        switch (k) {
        case key::Esc: case key::Enter: return;
        case key::Up: top = std::max(0, top - 1); break;
        case key::Down: top = std::min(maxTop, top + 1); break;
        case key::PgUp: top = std::max(0, top - height); break;
        case key::PgDn: top = std::min(maxTop, top + height); break;
        case key::Home: case key::CtrlPgUp: top = 0; left = 0; break;
        case key::End: case key::CtrlPgDn: top = maxTop; break;
        case key::Left: left = std::max(0, left - 10); break;
        case key::Right: left += 10; break;
        default: break;
        }
    }
}

}  // namespace family::screen
