#pragma once
// The PIT-4R runs, one per row of `kEditions` (PIT4R_05, PIT4R_06, ...): one run
// skeleton and one final step, the edition chosen by its row.

#include "forms/kit/payer.h"
#include "forms/kit/run_report.h"
#include "forms/pit4r/monthly.h"
#include "forms/pit4r/pit4r_edition_table.h"
#include "rt/functions.h"
#include "rt/value.h"

namespace forms::pit4r {

// What one run keeps for its routines besides its context (what its
// questions settled) and the box vector `dane`.
struct Pit4rRun {
    const Pit4rEdition& edition;
    RunContext& context;
    MonthlyRows months = newRows();
};

// The run for `oryginal` as the menu passed it (anything but a logical
// counts as false).
void runPit4r(const Pit4rEdition& edition, const rt::Value& oryginal);

// Cells 1, 3, 5, 6 and 7 to 16, the signatory and the 2020 months, and the
// office code, from the plant or the owner; the long-name cell appended.
PayerCells payerCells(const Pit4rEdition& edition);

// DRUK_WLASC: after the walk, the box vector from the monthly arrays, the
// hand entries, the amounts due, and the outputs.
void finalStep(Pit4rRun& run);

// The menu's runs (PIT4R_nn) and the writer's builders (EDP4R_nn) of the
// rows of `kEditions`.
void registerPit4r(rt::Functions& f);

}  // namespace forms::pit4r
