#pragma once
// Z_REKI: twelve monthly values typed or corrected by the user, January to
// December, in a small window.  The PIT-4R enters the tax passed to PFRON,
// the numbers of taxpayers and the payer's remuneration with it; the
// PIT-8AR its payer's remuneration.

#include <string>
#include <vector>

namespace forms {

// The twelve values as they stand when the entry ends (any key that ends
// it, Esc included: the last key tells the caller which).  `caption1` and
// `caption2` are stored texts; the window is as wide as the longer of them
// in its stored form.  `values` gives the starting values (missing months
// start at 0).  `fields` is the number of fields the stepper moves through
// (12 for every caller).
std::vector<double> enterMonths(const std::string& caption1, const std::string& caption2,
                                const std::vector<double>& values, int fields = 12);

}  // namespace forms
