#pragma once
// The PIT-8AR runs, one per row of `kEditions` (PIT8AR03, PIT8AR04, ...): one run
// skeleton, one declaration step and one XML builder, the edition chosen
// by its row.

#include "forms/kit/employer_payer.h"
#include "forms/kit/monthly_rows.h"
#include "forms/kit/run_report.h"
#include "forms/pit8ar/pit8ar_edition_table.h"
#include "forms/pit8ar/rows.h"
#include "rt/functions.h"
#include "rt/value.h"

namespace forms::pit8ar {

// The cells the code names (1-based): the first sixteen are those of every
// employer's declaration; the monthly cells are the rows'.
namespace cell {
using namespace employer_cell;
constexpr size_t kSignerFirst = 257;
constexpr size_t kSignerSurname = 258;
constexpr size_t kSignerPosition = 451;
constexpr size_t kCorrectionKind = 452;  // 08..10
constexpr size_t kCovid = 453;           // 09, 10: the six 2020 months
}  // namespace cell

// What one run keeps for its routines besides its context (what its
// questions settled) and the box vector `dane`.
struct Pit8arRun {
    const Pit8arEdition& edition;
    RunContext& context;
    MonthlyRows months = newRows();
};

// Cells 1, 3, 5, 6 and 7 to 16, the signatory and the 2020 months, and the
// office code, from the plant or the owner; the long-name cell appended.
PayerCells payerCells(const Pit8arEdition& edition);

// The run for `oryginal` as the menu passed it (anything but a logical
// counts as false).
void runPit8ar(const Pit8arEdition& edition, const rt::Value& oryginal);

// DRUK_RYCZALT: after the walk, the box vector from the rows, the payer's
// remuneration (with its hand entry), the stop question, and the output.
void declarationStep(Pit8arRun& run);

// EDP8AR_nn, of every row of `kEditions`: the declaration's content from the run's `dane`,
// office code and justification; false after the first failure.
bool buildDeclaration(const Pit8arEdition& edition, const std::string& formType);

// The menu's runs (PIT8ARnn) and the writer's builders (EDP8AR_nn) of the
// rows of `kEditions`.
void registerPit8ar(rt::Functions& f);

}  // namespace forms::pit8ar
