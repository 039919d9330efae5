#pragma once
// Small readers shared by the declaration services: the cells of the run's
// box vector, run variables read by name, the family's message window.

#include <string>
#include <string_view>
#include <vector>

#include "rt/value.h"

namespace shell::decl {

// Blanks removed at both ends (the platform's ALLTRIM).
std::string trim(std::string_view s);
// Blanks removed at the right end (RTRIM).
std::string rtrim(std::string_view s);
bool blank(std::string_view s);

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
// Cell i of the run's box vector `dane` (a private of the run).
std::string daneCell(size_t i);

// A run variable by name as text / logical; the default when it does not
// exist or holds another type.
std::string varText(std::string_view name, const std::string& def = {});
bool varBool(std::string_view name, bool def = false);

// KOM3 with stored lines: a text for one line, a list for more.  row and
// col 0 give the family's default place.
void kom3(const std::vector<std::string>& storedLines, int row = 0, int col = 0);

}  // namespace shell::decl
