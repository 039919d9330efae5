#pragma once
// The headless screen a test drives: keys fed, the screen read back.

#include "tui/headless.h"

namespace support {

// The headless back end in use, with the palettes as at the start.
tui::Headless& startHeadless();

}  // namespace support
