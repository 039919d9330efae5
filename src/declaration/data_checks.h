#pragma once
// The checks of required text cells before a declaration is printed or
// written (SPRDANEDODEKL) and the older address check (SPRDANEADR).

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
// `exceptions` holds a non-blank text.  The first empty cell is shown with
// the two lines of the caller, under the line of notMadeLine().
bool checkDeclarationCells(int from, int to, const rt::Value& dane, const std::vector<int>& exceptions,
                           const std::string& whose, const std::string& whatToCheck);

bool checkAddressCells(int payerFrom, int payerTo, int taxpayerFrom, int taxpayerTo, const rt::Value& dane,
                       const std::vector<int>& exceptions, const std::string& kind);

// The exception list of a by-name call (an array of numbers; anything else
// is an empty list).
std::vector<int> exceptionList(const rt::Value& v);

}  // namespace declaration
