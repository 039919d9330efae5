#pragma once
// DEKL_PAR: how the tax of a monthly declaration was paid (amount to the
// tax office, explanation of a difference, the payer's remuneration).

#include "rt/functions.h"

namespace declaration {

// The by-name call: wyliczona, nalezna, sposob, data_przek, wynagr_platn,
// roznica1, roznica2, roznica3, all by reference; without the sixth the
// explanation lines are left out.  Each value is written back as soon as
// its field is accepted.
void editPaymentData(rt::Args& args);

}  // namespace declaration
