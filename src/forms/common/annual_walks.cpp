#include "forms/common/annual_walks.h"

#include "db/work_areas.h"
#include "forms/common/run_opening.h"
#include "forms/common/run_support.h"
#include "forms/common/run_variables.h"
#include "forms/common/walk_support.h"
#include "rt/vars.h"

namespace forms::annual {
namespace {

const char* kStopAll = "Czy przerwac` wydruk deklaracji dla wszystkich pracowniko`w ?";

bool originalsOnWindowsPrinter() { return runvar::p_lpt().num() == 10 && runvar::oryginal().flag(); }

bool runStopped() { return runvar::komunikat().num() == 1; }

// The routine for the employee, then the question after an original on
// the Windows printer where `asks` says it comes: false when the walk is
// to end.  "Powto`rz" runs the same employee again.
template <class Asks>
bool processWithQuestion(RunReport& report, const EmployeeRoutine& routine, bool czyKorekta, Asks asks) {
    for (;;) {
        const size_t forms = report.officialForms();
        routine(czyKorekta);
        db::areas().select("main");
        if (!originalsOnWindowsPrinter() || !asks()) return true;
        const int answer = askNextIfPrinted(report, forms);
        if (answer == 2) continue;
        return answer == 1;
    }
}

}  // namespace

void walkAll(RunReport& report, const EmployeeRoutine& routine, bool czyKorekta, const WalkRules& rules) {
    db::Table& main = mainTable();
    db::areas().select("main");
    // The amounts of every employee come from the archive.
    EmployeeBatches batches(main, {"archiw"});
    const auto asks = [&rules] { return !(rules.continuousUnderPdf && runvar::pl_org_pdf().flag()); };
    for (main.goTop(); !main.eof(); main.skip(1)) {
        if (rules.escAsksStop && lastKey() == kEsc) {
            if (askYesNo(false, kStopAll)) setVar("komunikat", 1);
        } else if (included(rules.inclusion) && !processWithQuestion(report, routine, czyKorekta, asks)) {
            return;
        }
        if (runStopped()) return;
        batches.next();
        db::areas().select("main");
    }
}

void walkKeyList(RunReport& report, const EmployeeRoutine& routine, bool czyKorekta, const WalkRules& rules) {
    const auto asks = [&rules] { return rules.keyListAsksAlways || !runvar::pl_wyd_org().flag(); };
    walkKeyListOf(mainTable(), [&]() {
        if (included(rules.inclusion) && !processWithQuestion(report, routine, czyKorekta, asks))
            return KeyListStep::Stop;
        return runStopped() ? KeyListStep::NextThenStop : KeyListStep::Next;
    });
}

void walkOne(RunReport& report, const EmployeeRoutine& routine, bool czyKorekta, bool generator,
             const WalkRules& rules) {
    OneEmployee one(mainTable());
    if (!one.found() || !included(rules.inclusion)) return;
    // Only under the picker the question follows, and its stop stops the
    // picker.
    if (!processWithQuestion(report, routine, czyKorekta, [generator] { return generator; }) &&
        varIsLogical("___przerwanie"))
        setVar("___przerwanie", true);
}

}  // namespace forms::annual
