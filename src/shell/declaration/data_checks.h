#pragma once
// The checks of required text cells before a declaration is printed or
// written (SPRDANEDODEKL) and the older address check (SPRDANEADR).

#include <string>
#include <vector>

#include "rt/value.h"

namespace shell::decl {

// True when every cell from `from` to `to` (1-based) that is not listed in
// `exceptions` holds a non-blank text.  The first empty cell is shown with
// the two lines of the caller, under a first line that depends on the
// run's `same_xml`.
bool sprDaneDoDekl(int from, int to, const rt::Value& dane, const std::vector<int>& exceptions,
                   const std::string& whose, const std::string& whatToCheck);

bool sprDaneAdr(int payerFrom, int payerTo, int taxpayerFrom, int taxpayerTo, const rt::Value& dane,
                const std::vector<int>& exceptions, const std::string& kind);

// The exception list of a by-name call (an array of numbers; anything else
// is an empty list).
std::vector<int> exceptionList(const rt::Value& v);

}  // namespace shell::decl
