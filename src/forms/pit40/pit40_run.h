#pragma once
// The PIT-40 annual calculation run (PIT40_19 to PIT40_22): the shared
// annual skeleton with, per employee, the amounts, the calculation, the
// taxpayer's cells, the checks, the outputs and the difference written
// back to the payroll.

#include "forms/pit40/edition_table.h"
#include "rt/functions.h"
#include "rt/value.h"

namespace forms::pit40 {

// The row of an edition; rt::Error for one the form does not have.
const Pit40Edition& pit40Edition(int number);

void runPit40(const Pit40Edition& edition, const rt::Value& oryginal);

// Every edition's run and builder by the names of its row.
void registerPit40(rt::Functions& f);

}  // namespace forms::pit40
