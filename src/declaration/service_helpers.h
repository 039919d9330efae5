#pragma once
// Small number and cell readers shared by the declaration services.  The
// run variables, the box vector `dane` and the family's message window are
// read through the shared helpers (rt::varText, family::cellText,
// family::screen::storedMessage), as the form runs read them.

#include <string>
#include <string_view>

#include "rt/value.h"

namespace declaration {

// The platform's VAL: leading blanks, an optional sign, digits and one
// decimal point; anything after that is ignored, and no digits give 0.
double val(std::string_view text);
// STR(n, width) for whole numbers: right-aligned; "****" style when the
// number does not fit the width.
std::string strN(double n, int width);
// A number as text with the blanks around it trimmed (whole numbers
// without decimals).
std::string numText(double n);

// Cell i (1-based) of an array value as text: "" for a cell that is
// missing or holds no text.
std::string cellText(const rt::Value& array, size_t i);

}  // namespace declaration
