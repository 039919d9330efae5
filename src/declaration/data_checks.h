#pragma once
// The checks of required text cells before a declaration is printed or
// written (SPRDANEDODEKL) and the older address check (SPRDANEADR).

#include <cstddef>
#include <string>
#include <vector>

#include "rt/value.h"

namespace declaration {

// What a refused check says will not happen (stored notation): "Plik nie
// zostanie zapisany!" where the run was to write a file (it makes only
// e-declarations: the run's `same_xml`, and no official form, `oryginal`),
// otherwise "Wydruk nie zostanie wykonany!".  A run of official forms
// writes no e-declaration, so its refusals speak of the print.
const char* notMadeLine();

// True when every cell from `from` to `to` (1-based) that is not listed in
// `exceptions` is filled (cellFilled).  The first empty cell is told
// (tellCellsMissing).
bool checkDeclarationCells(int from, int to, const rt::Value& dane, const std::vector<int>& exceptions,
                           const std::string& whose, const std::string& whatToCheck);
// Whether the box vector's cell (1-based) is filled: only text cells are
// tested (a number or a date standing in one is data, not a gap); a cell
// past the vector's end is empty.
bool cellFilled(const rt::Value& dane, size_t cell);
// The refusal of empty cells: the two lines of the caller (whose data,
// what to check) under the line of notMadeLine().
void tellCellsMissing(const std::string& whose, const std::string& whatToCheck);

bool checkAddressCells(int payerFrom, int payerTo, int taxpayerFrom, int taxpayerTo, const rt::Value& dane,
                       const std::vector<int>& exceptions, const std::string& kind);

// The exception list of a by-name call (an array of numbers; anything else
// is an empty list).
std::vector<int> exceptionList(const rt::Value& v);

}  // namespace declaration
