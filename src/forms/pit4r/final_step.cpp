// DRUK_WLASC of the PIT-4R: the last step of a run, after the walk.

#include "declaration/boxed_entry.h"
#include "declaration/data_checks.h"
#include "forms/kit/box_cells.h"
#include "forms/kit/declaration_parts.h"
#include "forms/kit/employer_output.h"
#include "forms/kit/extra_data_setting.h"
#include "forms/kit/monthly_entry.h"
#include "forms/kit/questions.h"
#include "forms/kit/run_variables.h"
#include "forms/pit4r/pit4r_cells.h"
#include "forms/pit4r/pit4r_run.h"
#include "rt/codepage.h"

namespace forms::pit4r {
namespace {

const std::string kBlankLine(60, ' ');

rt::Value threeBlankLines() {
    return rt::Value::array({rt::Value(kBlankLine), rt::Value(kBlankLine), rt::Value(kBlankLine)});
}

// The hand entries: PFRON tax and the numbers of taxpayers.  Whether the
// user chose to take them.
bool extraData(MonthlyRows& m) {
    // Up to 1 skips the hand entries, 3 takes them without asking, and other values put the
    // question first. A false return leaves both rows as they were.
    int setting = extraDataSetting();
    if (setting <= 1) return false;
    if (setting != 3 && !askYesNo(true, "Czy wypel`nic` dane dodatkowe?")) return false;
    m[row::kPfron] = fromNumbers(enterMonths("Wprowadz` kwoty podatku na PFRON oraz ",
                                             "zakl`.fundusz rehab.oso`b niepel`nospr.:", toNumbers(m[row::kPfron])));
    m[row::kTaxpayers] = fromNumbers(
        enterMonths("Wprowadz` liczbe` podatniko`w", "w poszczego`lnych miesia`cach:", toNumbers(m[row::kTaxpayers])));
    return true;
}

// Needs row::kDue to be computed already. The entry windows come after the computation, so they
// start from the computed amounts and the note, and what the user enters there is what counts.
void remunerationAndExplanations(MonthlyRows& m, bool byHand, rt::Value& tabed) {
    if (computeRemuneration(m, row::kDue, row::kRemuneration)) {
        std::string note = rt::fromBackquote("Uwzgle`dniono potra`cone wynagrodzenie pl`atnika.");
        // Brings the note to the width of kBlankLine, so the three lines together make 180
        // characters.
        note.resize(60, ' ');
        tabed.asArray()[0] = rt::Value(note);
    }
    if (!byHand) return;
    m[row::kRemuneration] =
        fromNumbers(enterMonths("Wprowadz` kwoty wynagr. z tyt.terminowego",
                                "wpl`acania pod.dochod.za poszcz.miesia`ce:", toNumbers(m[row::kRemuneration])));
    rt::Value labels = rt::Value::array({rt::Value("   "), rt::Value("   "), rt::Value("   ")});
    declaration::editBoxedValues("Wyjas`nienia dotycza`ce wpl`aty", labels, tabed);
}

}  // namespace

void finalStep(Pit4rRun& run) {
    const Pit4rEdition& e = run.edition;
    const MonthlyShape& shape = *e.monthly;
    MonthlyRows& m = run.months;
    rt::Value tabed = threeBlankLines();

    // The sum row is itself one of rowCells (from cell 53), so it has to be added up before the
    // rows are laid out.
    computeRowSum(m, shape.sumRow);
    rowsIntoCells(m, shape.rowCells, dane());

    const bool byHand = extraData(m);
    // Esc in the last window asks whether to stop; a yes stops the run
    // and makes no declaration.
    if (lastKey() == kEsc && askYesNo(false, "Czy przerwac` wydruk deklaracji ?")) {
        run.context.stop();
        return;
    }
    // Laid out only now because the taxpayers and PFRON rows are the two that extraData may
    // change.
    rowsIntoCells(m, shape.countCells, dane());
    // PFRON is subtracted here, so it must be entered first. With a sum row of 1000, 50 collected,
    // 100 limited, 20 refunded and 30 for PFRON, the month's due is 900; a remuneration of 3 then
    // makes 897 paid.
    computeRowSum(m, shape.advancesDue);
    // With the flag off the remuneration row stays zero, as no sum step fills it, and the amounts
    // paid equal those due.
    if (runvar::pl_pit4().flag()) remunerationAndExplanations(m, byHand, tabed);
    computeRowSum(m, shape.paid);
    rowsIntoCells(m, shape.dueCells, dane());
    for (size_t i = 0; i < 3; ++i) setCell(cell::kExplanations + i, tabed.asArray()[i]);

    RunReport& report = run.context.report();
    // Without a tax office the run ends here with a report entry: no form, print or e-declaration
    // follows.
    if (!declaration::checkDeclarationCells(cell::kTaxOffice, cell::kTaxOffice, runvar::dane().get(), {},
                                            "Nie przypisano urze`du skarbowego pl`atnika.", "")) {
        declarationNotMade(report, "nie przypisano urze`du skarbowego pl`atnika");
        return;
    }
    if (run.context.original) {
        // The extra one is the appended long-name cell, so edition 11 passes 190. The return keeps
        // the text print and the e-declaration for runs that are not for the original.
        employerOfficialForm(e.formCode, e.title, static_cast<size_t>(e.cells) + 1);
        return;
    }
    if (e.textPrint) employerTextPrint(run.context, e.formCode, "Deklaracja PIT-4R", 4, e.justification);
    employerEDeclaration(report, declarationOf(kForm, e.number));
}

}  // namespace forms::pit4r
