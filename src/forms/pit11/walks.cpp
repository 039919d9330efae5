/*
 * Runs a per-employee routine over MAIN in three ways: down the whole table, along a key list, or
 * for one employee. The routine's own result is ignored; what happens next depends on the answer
 * to the repeat/stop question and, in the two longer walks, on `komunikat`. Answers 0 and 3 end
 * the walk, 2 takes the same employee again, and other answers go on.
 */
#include "forms/pit11/walks.h"

#include "db/work_areas.h"
#include "family/payroll.h"
#include "forms/common/run_opening.h"
#include "forms/common/run_support.h"
#include "forms/common/walk_support.h"
#include "forms/common/run_variables.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/vars.h"

namespace forms::pit11 {
namespace {

const char* kStopAll = "Czy przerwac` wydruk deklaracji dla wszystkich pracowniko`w ?";

bool originalsOnWindowsPrinter() { return runvar::p_lpt().num() == 10 && runvar::oryginal().flag(); }

}  // namespace

void walkAllEmployees(RunReport& report, const EmployeeRoutine& routine, bool czyKorekta, const WalkRules& rules) {
    rt::Value* orgPdf = rt::vars().find("pl_org_pdf");
    // A logical value already there is kept; one of another type, or a missing variable, becomes
    // false, so the flag read in the loop is a logical.
    if (orgPdf && !orgPdf->isLogical()) *orgPdf = false;
    else if (!orgPdf) rt::vars().declarePublic("pl_org_pdf", false);
    db::Table& main = mainTable();
    db::areas().select("main");
    // The amounts of every employee come from the archive.
    EmployeeBatches batches(main, {"archiw"});
    main.goTop();
    try {
        while (!main.eof()) {
            // An Esc left from the last dialog asks whether to stop.  The
            // Esc stands for the employee at hand: he is passed over in this
            // pass whatever the answer, and "no" goes on with the next one.
            if (lastKey() == kEsc) {
                if (askYesNo(false, kStopAll)) setVar("komunikat", 1);
            } else if (included(rules.inclusion)) {
                const size_t forms = report.officialForms();
                routine(czyKorekta);
                if (originalsOnWindowsPrinter()) {
                    // A continuous run takes answer 1 without asking, which falls through to the
                    // next employee.
                    const bool continuous = runvar::pl_org_pdf().flag() && !rules.askUnderPdf;
                    int answer = continuous ? 1 : askNextIfPrinted(report, forms);
                    if (answer == 0 || answer == 3) return;
                    // Skips the move to the next record, so the loop meets the same employee
                    // again, with the Esc and inclusion tests repeated.
                    if (answer == 2) continue;
                }
            }
            // Tested before the move, this also ends the walk right after a "yes" to the Esc
            // question.
            if (runvar::komunikat().num() == 1) return;
            batches.next();
            db::areas().select("main");
            main.skip(1);
        }
    } catch (const rt::Break&) {
        // A deep stop below the walk ends it; the run closes normally.
    }
}

void walkKeyList(RunReport& report, const EmployeeRoutine& routine, bool czyKorekta, const WalkRules& rules) {
    walkKeyListOf(mainTable(), [&]() {
        if (included(rules.inclusion)) {
            const size_t forms = report.officialForms();
            routine(czyKorekta);
            if (originalsOnWindowsPrinter() && (rules.keyListAsksAlways || !runvar::pl_wyd_org().flag())) {
                int answer = askNextIfPrinted(report, forms);
                if (answer == 0 || answer == 3) return KeyListStep::Stop;
                if (answer == 2) return KeyListStep::Again;
            }
        }
        return runvar::komunikat().num() == 1 ? KeyListStep::NextThenStop : KeyListStep::Next;
    });
}

void walkOneEmployee(RunReport& report, const EmployeeRoutine& routine, bool czyKorekta, bool generator,
                     const WalkRules& rules) {
    OneEmployee one(mainTable());
    // The inclusion test runs only once an employee was found.
    if (!one.found() || !included(rules.inclusion)) return;
    for (;;) {
        const size_t forms = report.officialForms();
        routine(czyKorekta);
        db::areas().select("main");
        // Without `generator` the routine runs exactly once and nothing is asked.
        if (!(generator && originalsOnWindowsPrinter())) return;
        int answer = askNextIfPrinted(report, forms);
        if (answer == 0 || answer == 3) {
            // Set only on a stop answer, and only where the variable already holds a logical.
            if (varIsLogical("___przerwanie")) setVar("___przerwanie", true);
            return;
        }
        if (answer != 2) return;
    }
}

}  // namespace forms::pit11
