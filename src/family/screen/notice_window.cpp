/*
 * Shows a one-line message in a window centred across the screen and gives back the handle that
 * its closing needs.
 */
#include "family/screen/notice_window.h"

#include <algorithm>

#include "family/screen/args.h"
#include "rt/codepage.h"
#include "tui/screen.h"
#include "tui/ui/box_text.h"
#include "tui/ui/palette.h"

namespace family::screen {

std::string openNotice(const std::string& storedText) {
    std::string shown = rt::fromBackquote(storedText);
    // Code page 852: a byte a letter.
    const int width = std::min(static_cast<int>(ui::kBoxWidth), static_cast<int>(shown.size()));
    // Frame and margin take two columns on each side: width 30 gives left 23, a right edge at 56
    // and text from column 25.
    const int left = (80 - width - 4) / 2;
    ui::SetGuard colours(38);
    std::string handle = openFamilyWindow(-1, 10, left, 12, left + width + 3, "", 38);
    tui::screen().say(11, left + 2, shown.substr(0, ui::kBoxWidth), ui::boldString(38));
    return handle;
}

void registerNotice(rt::Functions& f) {
    f.add("KOM4", [](rt::Args& a) -> rt::Value { return rt::Value(openNotice(text(a, 0))); });
}

}  // namespace family::screen
