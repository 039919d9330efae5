#pragma once
// DRUK_DEKLAR of the PIT-4R: the algorithm keys of one employee and the
// rows they feed, a table per set of editions; the summing itself is the
// kit's (forms/kit/monthly_sums.h).  The employee counts as a taxpayer
// in the months with income or an advance.

#include <vector>

#include "forms/kit/monthly_sums.h"

namespace forms::pit4r {

// The keys a set of editions sums: the older algorithm sets' five-character
// keys (the row-two check over seven keys in 05 to 07, over three in 08),
// or the current set's seven-character keys ("4011   " ...), which every
// edition from 09 on takes.
enum class KeySet { Editions05to07, Edition08, Current };
const std::vector<SumStep>& sumSteps(KeySet set);

// How the stop message names the form's row: " dla wiersza N".
extern const char* const kRowWord;

}  // namespace forms::pit4r
