#pragma once
// The cells an official-form layout shows: every field's cell, first cell
// and grosze cell.

#include <set>
#include <string>

namespace support {

// The cells placed on the layout data/forms/<code>.txt; a layout that does
// not load fails the test and gives none.
std::set<int> cellsPlacedOn(const std::string& code);

}  // namespace support
