// The run of the PIT-4R, the rows of `kEditions`, on the kit's employer skeleton
// (runEmployer): its year, its payer's cells, its summing step per employee
// and its final step.

#include "forms/pit4r/pit4r_run.h"

#include <optional>

#include "family/layout_names.h"
#include "forms/kit/employer_run.h"
#include "forms/kit/income_year.h"
#include "forms/kit/payer.h"
#include "forms/kit/run_opening.h"
#include "forms/pit4r/pit4r_cells.h"
#include "forms/pit4r/sums.h"

namespace forms::pit4r {
namespace {

// The income year: the year the algorithm rows read, brought into the
// edition's years, unless the user types another that is taken (Esc keeps
// the year offered when it is taken, else ends the run).
std::optional<int> askYear(const Pit4rEdition& e) {
    return askIncomeYearOrOffered("Wprowadz` rok, za kto`ry wykonywana jest deklaracja ", "_ROK_",
                                  family::editionName(kForm.type, e.number), e.years);
}

// Where the PIT-4R keeps what the kit fills from an edition's row.  The
// key list is `ky_tab` evaluated as an expression (the picker puts the
// name of its variable there).
constexpr AnnualDeclarationForm kDeclaration{.signerFirst = cell::kSigner,
                                             .signerSurname = cell::kSigner + 1,
                                             .signerPosition = cell::kSigner + 2,
                                             .covid = cell::kCovid,
                                             .correctionKind = cell::kCorrectionKind,
                                             .printFile = "PIT-4  ",
                                             .keyListFrom = KeyListFrom::Expression,
                                             .pickerTitle = "Drukowanie deklaracji PIT-4R"};

}  // namespace

PayerCells payerCells(const Pit4rEdition& e) { return annualDeclarationPayer(kDeclaration, e); }

void runPit4r(const Pit4rEdition& e, const rt::Value& oryginalArg) {
    FormRun form(e.formCode, originalAsked(oryginalArg));
    Pit4rRun run{e, form.context()};
    runAnnualDeclaration(
        form, kDeclaration, e, e.textPrint,
        {.askYear = [&e] { return askYear(e); },
         .employee = summingStep(sumSteps(e.keys), kRowWord, run.months, form.context()),
         .declare = [&run] { finalStep(run); },
         .dismissedTax = [&e] { return employeesTotal(sumSteps(e.keys), row::kCount, e.monthly->sumRow); }});
}

}  // namespace forms::pit4r
