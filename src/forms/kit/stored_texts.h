#pragma once
// The small text helpers of the runs, on stored texts (code page 852 with
// Polish letters in the backquote notation) and on the cells' texts.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rt/money.h"

namespace forms {

std::string display(std::string_view stored);   // _P
std::string removeHyphens(std::string_view s);  // WYWAL_Z_NIPU
// "&amp;" -> "&": what a table may still carry, undone where a cell's text
// is printed or put into a declaration (box_cells.h says why).
std::string ampUnescape(std::string_view s);
std::string padLeft(const std::string& s, size_t width);
// An amount as the clerk reads it (stored notation): "-3 664,00 zl`"; in
// whole złoty, "3 664 zl`".
std::string amountText(rt::Money amount);
std::string zlotyText(int64_t zloty);

}  // namespace forms
