#pragma once
// The cells an official-form layout shows: every field's cell, first cell
// and grosze cell.

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "document/form_layout.h"
#include "rt/value.h"

namespace support {

// The cells placed on the layout data/forms/<code>.txt; a layout that does
// not load fails the test and gives none.
std::set<int> cellsPlacedOn(const std::string& code);

// The box vector a layout's fields take, as long as its last cell: for each
// field in turn, its cell, grosze cell and first cell (those it has) get
// `valueOf(field, cell)`; a cell it gives nothing for stays nil.
using CellValue = std::function<std::optional<rt::Value>(const document::FormField&, int cell)>;
rt::Array layoutCells(const document::FormLayout& layout, const CellValue& valueOf);

}  // namespace support
