#pragma once
// The headless screen with the family's windows and status line as at the
// start.  Inline, so that the test-support library links no family code
// (the installer's tests link none).

#include "family/screen/family_windows.h"
#include "family/screen/status_line.h"
#include "support/headless.h"

namespace support {

inline tui::Headless& startFamilyHeadless() {
    tui::Headless& h = startHeadless();
    family::screen::resetFamilyWindows();
    family::screen::resetStatus();
    return h;
}

}  // namespace support
