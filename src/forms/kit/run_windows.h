#pragma once
// The windows a run opens over the menu: the screen they cover, the person
// window, the one-number window, and the keys an input window shows on the
// status line while it reads.

#include <functional>
#include <optional>
#include <string>

#include "family/screen/family_windows.h"
#include "rt/value.h"

namespace forms {

// The screen under a run's windows (rows 2 to 22, columns 5 to 78), put
// back however the run ends.
class ScreenRegion {
public:
    ScreenRegion();
    ~ScreenRegion();
    ScreenRegion(const ScreenRegion&) = delete;
    ScreenRegion& operator=(const ScreenRegion&) = delete;

private:
    std::string saved_;
};

// The row under "Deklaracja dla pracownika:" (row 8 from column 18) for the
// current record of "main". Laid out by the characters shown and cut at the
// window's border (columns 18 to 64): the name, then the number in a fixed
// column. A fixed width also overwrites what the row showed before.
std::string employeeRow();
void showEmployeeRow();
// The person window of a run ("Deklaracja dla pracownika:", rows 6 to 9)
// opened with the row of the employee MAIN stands on; closed when `window`
// is reset or left.  The family's handle form for a window kept in a run
// state (closed by family::screen::closeFamilyWindow).
void openPersonWindow(std::optional<family::screen::FamilyWindow>& window);
std::string openPersonWindowHandle();

// The runs' window for one number (the income year, the information's
// number): `storedTitle` over it, `storedPrompt` at row 13, column 23 and
// the number typed after it into `value` (the input named `getName`, laid
// out by `picture`).  `accept`, when given, must take the number before the
// field is left.  false after Esc (`value` then as it was).
bool askNumberInWindow(const char* storedTitle, const char* storedPrompt, rt::Value& value, const char* getName,
                       const char* picture, std::function<bool(double)> accept = {});
// The keys of a run's input window on the status line for as long as it
// reads (stored notation): kOneFieldKeys for one field, kFieldKeys for
// several the cursor moves between, Esc ending the read with what was
// typed; the line shown before comes back.
extern const char* const kOneFieldKeys;  // "Enter-Zatwierdz`  Esc-Rezygnacja"
extern const char* const kFieldKeys;     // "\x18\x19-Pole  Enter-Dalej  Esc-Koniec"
class InputKeys {
public:
    explicit InputKeys(const char* storedKeys);
    ~InputKeys();
    InputKeys(const InputKeys&) = delete;
    InputKeys& operator=(const InputKeys&) = delete;
};

}  // namespace forms
