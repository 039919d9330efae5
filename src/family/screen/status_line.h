#pragma once
// The status line on the screen's last row, and the stack of lines shown
// before, so that STATLINE(-1) puts back what a dialog replaced.

#include <string>

namespace family::screen {

// The family's numbered lines (0 blank); an unknown number shows blank.
std::string numberedStatusText(int n);

// Shows a display text on row 24 in the status colour set; the line shown
// before is kept for restoreStatus().
void showStatus(const std::string& text);
// Puts back the line shown before the last showStatus (blank when none).
void restoreStatus();
// The text now shown.
const std::string& currentStatus();
void resetStatus();

}  // namespace family::screen
