#pragma once
// The box vector `dane` of a form run: the cells that the run fills, the
// family's printer prints, the XML builders read and the shell's writer
// names its files from.  It is a private variable of the run, so every
// routine below the run reaches the same vector by name.

#include <string>
#include <string_view>

#include "rt/value.h"

namespace family {

// The run's `dane`; rt::Error when no run has declared it.
rt::Array& dane();
// Cell i (1-based); rt::Error when the vector has no such cell.
rt::Value& cell(size_t i);
// The same of the vector a caller found once for many cells.
rt::Value& cellOf(rt::Array& d, size_t i);
// Cell i as text: "" when there is no run, no such cell or no text in it.
std::string cellText(size_t i);
void setCell(size_t i, rt::Value v);
// The run's cells read in place: `dane` is found once, where a reader
// takes many cells in a row (nothing may change the vector meanwhile).
// A cell's text is "" as with cellText.
class BoxCells {
public:
    BoxCells();
    std::string_view text(size_t i) const;

private:
    const rt::Array* cells_ = nullptr;  // nullptr: no run
};

}  // namespace family
