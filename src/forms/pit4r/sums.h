#pragma once
// DRUK_DEKLAR of the PIT-4R: the algorithm keys of one employee and the
// rows they feed, a table per set of editions; the summing itself is the
// kit's (forms/kit/monthly_sums.h).  The employee counts as a taxpayer
// in the months with income or an advance.

#include <vector>

#include "forms/kit/monthly_sums.h"

namespace forms::pit4r {

enum class KeySet { Editions05to07, Edition08, Editions09to11 };
const std::vector<SumStep>& sumSteps(KeySet set);

// How the stop message names the form's row: " dla wiersza N".
extern const char* const kRowWord;

}  // namespace forms::pit4r
