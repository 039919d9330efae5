#pragma once
// The PIT-40 annual calculation run (PIT40_nn, the rows of `kEditions`): the shared
// annual skeleton with, per employee, the amounts, the calculation, the
// taxpayer's cells, the checks, the outputs and the difference written
// back to the payroll.

#include "forms/kit/taxpayer_residence.h"
#include "forms/pit40/pit40_edition_table.h"
#include "rt/functions.h"
#include "rt/value.h"

namespace forms::pit40 {

// The row of an edition; rt::Error for one the form does not have.
const Pit40Edition& pit40Edition(int number);

// How the edition fills the taxpayer's residence part.
annual::ResidenceRules residenceRulesOf(const Pit40Edition& edition);

// Where a run's time went, in seconds summed over its employees: the
// amounts (the engine's keys), the taxpayer (his cells, the calculation,
// the checks), the output (the print and the e-declaration) and the
// difference written back.  The benchmark's split; the rest of a run (the
// walk, the record lock, the windows and questions) is outside them.
struct RunStages {
    double amounts = 0, taxpayer = 0, output = 0, writeBack = 0;
};

// With `stages` the run's time is split into them as it goes.
void runPit40(const Pit40Edition& edition, const rt::Value& oryginal, RunStages* stages = nullptr);

// Every edition's run and builder by the names of its row.
void registerPit40(rt::Functions& f);

}  // namespace forms::pit40
