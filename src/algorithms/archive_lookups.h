#pragma once
// Lookups that the family's declaration expressions call by name: an
// employee's archived item for the period `_mies`, and a dictionary entry.

#include <string_view>

#include "rt/money.h"
#include "rt/value.h"

namespace algorithms {

// DAJ_Z_ARCH: the archived value of the record nr_prac + kod of `archiw`
// (sought on its current order, both texts unchanged) for the period `mies`,
// months back from the month of the working date `kavData`, as the payroll
// library's POB_AR gives it: no sign and no rounding; 0 when `kod` is blank
// (the archive is then not moved) or there is no such record.
rt::Money archiveAmount(std::string_view nrPrac, std::string_view kod, double mies, rt::Date kavData);

// DAJ_Z_SL: the abbreviation (skrot true) or the name of the dictionary entry
// `kod` in `sl`, as stored with its trailing blanks; "" when not found.
rt::Value dictionaryEntryText(const rt::Value& kod, bool skrot);

}  // namespace algorithms
