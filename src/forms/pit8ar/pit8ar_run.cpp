// The run of the PIT-8AR, the rows of `kEditions`, on the kit's employer skeleton
// (runEmployer): its year, its payer's cells, its summing step per employee
// and its declaration step.

#include "forms/pit8ar/pit8ar_run.h"

#include <optional>

#include "forms/kit/employer_run.h"
#include "forms/kit/income_year.h"
#include "forms/kit/payer.h"
#include "forms/kit/run_opening.h"

namespace forms::pit8ar {
namespace {

// The income year: the year whose payroll the algorithms read, brought into
// the years the edition is filed for; a year outside them, or another than
// the amounts', is refused with the reason.  Esc keeps the year offered
// when it is taken, else ends the run.
std::optional<int> askYear(const Pit8arEdition& e) {
    return askIncomeYearOrOffered("Wprowadz` rok, za kto`ry wykonywana jest deklaracja ", "_ROK_", e.title, e.years);
}

// Where the PIT-8AR keeps what the kit fills from an edition's row.  The
// key list is the variable whose name `ky_tab` holds.
constexpr AnnualDeclarationForm kDeclaration{.signerFirst = cell::kSignerFirst,
                                             .signerSurname = cell::kSignerSurname,
                                             .signerPosition = cell::kSignerPosition,
                                             .covid = cell::kCovid,
                                             .correctionKind = cell::kCorrectionKind,
                                             .printFile = "PIT-8AR ",
                                             .keyListFrom = KeyListFrom::VariableNamed,
                                             .pickerTitle = "Wydruk deklaracji PIT-8AR",
                                             .taxWords = "zryczal`towanego podatku"};

}  // namespace

PayerCells payerCells(const Pit8arEdition& e) { return annualDeclarationPayer(kDeclaration, e); }

void runPit8ar(const Pit8arEdition& e, const rt::Value& oryginalArg) {
    FormRun form(e.formCode, originalAsked(oryginalArg));
    Pit8arRun run{e, form.context()};
    runAnnualDeclaration(form, kDeclaration, e, e.textPages > 0,
                         {.askYear = [&e] { return askYear(e); },
                          .employee = summingStep(sumSteps(e), kRowWord, run.months, form.context()),
                          .declare = [&run] { declarationStep(run); },
                          .dismissedTax = [&e] { return employeesTotal(sumSteps(e), row::kCount, totalOf(e)); }});
}

}  // namespace forms::pit8ar
