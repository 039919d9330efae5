#pragma once
// The box vector `dane` as the runs write it: an amount as a pair of cells
// (whole złoty, grosze) or one cell of rounded złoty, and the tick cells.
// Which cell holds what is each form's cells header (cells.h for what every
// per-person form fills alike).
//
// "&" in names: the cells keep what the tables hold; the official-form
// printer (printForm) and the XML builders unescape "&amp;" a table may
// still carry (ampUnescape, stored_texts.h), and the XML writer escapes once.

#include <cstddef>
#include <string>
#include <utility>

#include "family/box_vector.h"
#include "rt/money.h"
#include "rt/value.h"

namespace forms {

using family::cell;
using family::cellText;
using family::dane;
using family::setCell;
// A pair of cells: whole złoty (E_INT) then grosze (DAJ_GROSZE).
void setPair(size_t whole, rt::Money amount);
// One cell of whole złoty, LICZ_ZAOKR(amount, 1).
void setWhole(size_t i, rt::Money amount);
rt::Money roundedZloty(rt::Money amount);
// The same writes (and setCell's) into the vector a caller found once with
// dane() for many cells in a row, nothing asked of the user in between.
void setPair(rt::Array& d, size_t whole, rt::Money amount);
void setWhole(rt::Array& d, size_t i, rt::Money amount);
inline void setCell(rt::Array& d, size_t i, rt::Value v) { family::cellOf(d, i) = std::move(v); }
// A tick cell: "@" and the digit of the box ticked ("@" alone for none).
std::string tick(int digit);
// The digit after "@" in a tick cell; -1 without one.
int tickDigit(size_t i);

}  // namespace forms
