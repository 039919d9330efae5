#pragma once
// The family's windows over the shared window core: handles that know
// whether their window is still open, so that closing a window twice, or
// closing one that a window under it already took away, leaves the screen
// alone.

#include <string>
#include <string_view>

namespace family::screen {

// _ROZWIN: type 1/2 (negative: shadow), corners, stored title, colour set.
std::string openFamilyWindow(int type, int top, int left, int bottom, int right, const std::string& storedTitle,
                             int set);
// ZWIN: restores the screen under a live window; anything else is ignored.
void closeFamilyWindow(std::string_view handle);
// Whether a handle's window is still on the screen.
bool familyWindowOpen(std::string_view handle);
// Forgets every window (tests, program start).
void resetFamilyWindows();

// RAII: a window closed when the scope ends.
class FamilyWindow {
public:
    FamilyWindow(int type, int top, int left, int bottom, int right, const std::string& storedTitle, int set)
        : handle_(openFamilyWindow(type, top, left, bottom, right, storedTitle, set)) {}
    ~FamilyWindow() { closeFamilyWindow(handle_); }
    FamilyWindow(const FamilyWindow&) = delete;
    FamilyWindow& operator=(const FamilyWindow&) = delete;
    const std::string& handle() const { return handle_; }

private:
    std::string handle_;
};

}  // namespace family::screen
