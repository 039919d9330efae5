/*
 * Selects the headless back end, then clears palette state earlier tests left.
 */
#include "support/headless.h"

#include "tui/start.h"
#include "tui/ui/palette.h"

namespace support {

tui::Headless& startHeadless() {
    tui::Headless& h = tui::useHeadless();
    ui::resetPaletteState();
    return h;
}

}  // namespace support
