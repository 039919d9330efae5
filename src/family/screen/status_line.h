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

// A box that asks its own question over a screen shows its keys on the
// status row for as long as it waits, and puts the row back cell for cell
// (the screen under a question box is left exactly as it was).
class StatusOverlay {
public:
    explicit StatusOverlay(const std::string& displayText);
    ~StatusOverlay();
    StatusOverlay(const StatusOverlay&) = delete;
    StatusOverlay& operator=(const StatusOverlay&) = delete;

private:
    std::string under_;
};

// A status line for the length of a scope (a dialog's keys); the line
// shown before comes back when the scope ends.
class StatusGuard {
public:
    explicit StatusGuard(const std::string& displayText) { showStatus(displayText); }
    ~StatusGuard() { restoreStatus(); }
    StatusGuard(const StatusGuard&) = delete;
    StatusGuard& operator=(const StatusGuard&) = delete;
};

}  // namespace family::screen
