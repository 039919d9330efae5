#pragma once
// The PIT-40 annual calculation run of editions 21 and 22 (PIT40_21,
// PIT40_22): the questions, the payer's cells, the walk and, per employee,
// the amounts, the calculation, the taxpayer's cells, the checks and the
// difference written back to the payroll.

#include "rt/functions.h"
#include "rt/value.h"

namespace forms::pit40 {

struct Pit40Edition {
    int number;                  // 21, 22
    bool negativeStatusCounts;   // 21: a negative status is taken whatever the answer
    bool payerAddressCheck;      // 21: the payer's address is checked before the walk
    bool justification;          // 21: a correction asks for its justification
    bool escQuestionBeforeChecks;  // 22: a second stop question after Esc
    bool countryFromDictionary;  // 22: the taxpayer's country named by SL_KRAJ
};
const Pit40Edition& pit40Edition(int number);

void runPit40(const Pit40Edition& edition, const rt::Value& oryginal);

// PIT40_21, PIT40_22 and the builder EDP40_22 by name.
void registerPit40(rt::Functions& f);

}  // namespace forms::pit40
