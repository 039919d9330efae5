#pragma once
// The printing origin of official forms (the family's USTAL_PUNKT): where
// the print of a declaration starts on the paper, kept per declaration in
// the working context's directory, so that a printer that pulls the paper
// askew can be corrected once and every later print of that form hits its
// boxes.

#include <string>
#include <string_view>

#include "rt/functions.h"

namespace family::screen {

struct PrintOrigin {
    double xMm = 0;  // right (negative: left)
    double yMm = 0;  // down (negative: up)
};

// The largest shift accepted either way (mm).
inline constexpr double kMaxOriginShiftMm = 50.0;

// The origin kept for a declaration (its template code, "M27"); none kept,
// or a file that cannot be read: no shift.
PrintOrigin printOrigin(std::string_view declaration);
// Keeps the origin of a declaration; false when it cannot be written.
bool storePrintOrigin(std::string_view declaration, const PrintOrigin& origin);
// USTAL_PUNKT: the dialog that edits the origin of a declaration and keeps
// it when the user leaves with anything but Esc.
void editPrintOrigin(const std::string& declaration);

void registerPrintOrigin(rt::Functions& f);

}  // namespace family::screen
