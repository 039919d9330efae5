#pragma once
// Z_REKI: twelve monthly values typed or corrected by the user, January to
// December, in a small window.  The PIT-4R enters the tax passed to PFRON,
// the numbers of taxpayers and the payer's remuneration with it; the
// PIT-8AR its payer's remuneration, which may not take more than the
// month's tax (remunerationWithinTax).

#include <functional>
#include <string>
#include <vector>

#include "forms/kit/monthly_rows.h"

namespace forms {

// Why a value typed for `month` (1 January .. 12) is refused: the lines of
// the message that says so (stored notation); none when it is taken.
using MonthRefusal = std::function<std::vector<std::string>(int month, double typed)>;

// The twelve values as they stand when the entry ends (any key that ends
// it, Esc included: the last key tells the caller which).  `caption1` and
// `caption2` are stored texts; the window is as wide as the longer of them
// in its stored form.  `values` gives the starting values (missing months
// start at 0).  `fields` is the number of fields the stepper moves through
// (12 for every caller).  A value `refusal` refuses is told and typed
// anew; Esc leaves the month as it was before.
std::vector<double> enterMonths(const std::string& caption1, const std::string& caption2,
                                const std::vector<double>& values, int fields = 12, const MonthRefusal& refusal = {});

// The payer's remuneration typed for a month is at most the tax of that
// month (`tax`, as collected, with its grosze), in whole złoty, and 0 for
// a month whose tax is not above 0: what he keeps can never leave an
// amount to pay below 0.  The refusal names the month, its tax and the
// most the remuneration can be.
MonthRefusal remunerationWithinTax(const Months& tax);

}  // namespace forms
