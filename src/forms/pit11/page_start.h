#pragma once
// USTAW_NR_STRONY: the page of a PIT-11 text print to start from, by the
// saved parameter `pl_strony` (1 both pages, 2 the first, 3 the second).
// The text prints of the older PIT-11 editions call it; 25 to 27 make none.

namespace forms::pit11 {

int firstPage(double plStrony, double pageCounter);

}  // namespace forms::pit11
