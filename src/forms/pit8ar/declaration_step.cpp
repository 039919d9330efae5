// DRUK_RYCZALT of the PIT-8AR: the last step of a run, after the walk.

#include "declaration/data_checks.h"
#include "forms/kit/box_cells.h"
#include "forms/kit/declaration_parts.h"
#include "forms/kit/employer_output.h"
#include "forms/kit/extra_data_setting.h"
#include "forms/kit/monthly_entry.h"
#include "forms/kit/questions.h"
#include "forms/kit/run_variables.h"
#include "forms/pit8ar/pit8ar_run.h"

namespace forms::pit8ar {
namespace {

// The payer's remuneration, 0.3 per cent of each month's total, and its
// hand entry when the parameters ask for it: a month's remuneration typed
// above that month's tax is refused, so that nothing typed makes an
// amount to pay below 0.
void remuneration(MonthlyRows& m) {
    const int setting = extraDataSetting();
    if (!runvar::pl_pit8ab().flag()) return;
    computeRemuneration(m, row::kTotal, row::kRemuneration);
    if (setting == 3 || (setting == 2 && askYesNo(true, "Czy wypel`nic` dane dodatkowe?")))
        m[row::kRemuneration] =
            fromNumbers(enterMonths("Wprowadz` kwoty wynagr. z tyt.terminowego",
                                    "wpl`acania pod.dochod.za poszcz.miesia`ce:", toNumbers(m[row::kRemuneration]), 12,
                                    remunerationWithinTax(m[row::kTotal])));
}

}  // namespace

void declarationStep(Pit8arRun& run) {
    const Pit8arEdition& e = run.edition;
    MonthlyRows& m = run.months;
    computeRowSum(m, totalOf(e));
    rowsIntoCells(m, rowCells(e), dane());
    remuneration(m);
    // Esc, in the hand entry or earlier, asks whether to stop; a yes makes
    // no declaration.
    if (lastKey() == kEsc && askYesNo(false, "Czy przerwac` wydruk deklaracji ?")) run.context.stop();
    computeRowSum(m, payable());
    rowsIntoCells(m, dueCells(), dane());

    RunReport& report = run.context.report();
    if (!declaration::checkDeclarationCells(static_cast<int>(cell::kTaxOffice), static_cast<int>(cell::kTaxOffice),
                                            runvar::dane().get(), {}, "Nie przypisano urze`du skarbowego pl`atnika.",
                                            "")) {
        declarationNotMade(report, "nie przypisano urze`du skarbowego pl`atnika");
        return;
    }
    if (run.context.stopped()) return;
    // A month whose rows subtract more than they add has a total, and so
    // an amount to pay, below 0: the office takes no such declaration.
    payableBelowZero(report, m[row::kPayable]);
    if (run.context.original) {
        employerOfficialForm(e.formCode, e.title, e.cells + 1);
        return;
    }
    if (e.textPages > 0) employerTextPrint(run.context, e.formCode, "Deklaracja PIT-8AR", e.textPages, e.justification);
    employerEDeclaration(report, declarationOf(kForm, e.number));
}

}  // namespace forms::pit8ar
