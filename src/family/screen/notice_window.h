#pragma once
// KOM4: a message window that stays on the screen while the program works
// ("Przygotowanie deklaracji do eksportu"), closed by ZWIN with its handle.

#include <string>

#include "family/screen/family_windows.h"
#include "rt/functions.h"

namespace family::screen {

// Opens the window with one stored line in the middle of the screen, in
// colour set 38; returns its handle.  It does not wait.
std::string openNotice(const std::string& storedText);

// RAII: the notice closed however the scope ends.
class Notice {
public:
    explicit Notice(const std::string& storedText) : handle_(openNotice(storedText)) {}
    ~Notice() { closeFamilyWindow(handle_); }
    Notice(const Notice&) = delete;
    Notice& operator=(const Notice&) = delete;

private:
    std::string handle_;
};

// KOM4(text) by name.
void registerNotice(rt::Functions& f);

}  // namespace family::screen
