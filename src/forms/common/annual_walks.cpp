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

// The routine for the employee, then the question after an original on
// the Windows printer where `asks` says it comes: false when the walk is
// to end.  "Powto`rz" runs the same employee again.
template <class Asks>
bool processWithQuestion(RunContext& context, const EmployeeRoutine& routine, bool czyKorekta, Asks asks) {
    return stepThenAskNext(
        context.report(),
        [&] {
            routine(czyKorekta);
            db::areas().select("main");
        },
        [&] { return originalsOnWindowsPrinter(context) && asks(); });
}

}  // namespace

void walkAll(RunContext& context, const EmployeeRoutine& routine, bool czyKorekta, const WalkRules& rules) {
    db::Table& main = mainTable();
    db::areas().select("main");
    // The amounts of every employee come from the archive.
    EmployeeBatches batches(main, {"archiw"});
    const auto asks = [&rules] { return !(rules.continuousUnderPdf && runvar::pl_org_pdf().flag()); };
    for (main.goTop(); !main.eof(); main.skip(1)) {
        if (rules.escAsksStop && lastKey() == kEsc) {
            if (askYesNo(false, kStopAll)) context.stop();
        } else if (included(rules.inclusion, context.dismissed) && !processWithQuestion(context, routine, czyKorekta, asks)) {
            return;
        }
        if (context.stopped()) return;
        batches.next();
        db::areas().select("main");
    }
}

void walkKeyList(RunContext& context, const EmployeeRoutine& routine, bool czyKorekta, const WalkRules& rules) {
    const auto asks = [&rules] { return rules.keyListAsksAlways || !runvar::pl_wyd_org().flag(); };
    walkKeyListOf(mainTable(), [&]() {
        if (included(rules.inclusion, context.dismissed) && !processWithQuestion(context, routine, czyKorekta, asks))
            return KeyListStep::Stop;
        return context.stopped() ? KeyListStep::NextThenStop : KeyListStep::Next;
    });
}

void walkOne(RunContext& context, const EmployeeRoutine& routine, bool czyKorekta, bool generator,
             const WalkRules& rules) {
    OneEmployee one(mainTable());
    if (!one.found() || !included(rules.inclusion, context.dismissed)) return;
    // Only under the picker the question follows; its stop is the report's,
    // and stops the picker as the run's does (RangeWalks::stopped).
    processWithQuestion(context, routine, czyKorekta, [generator] { return generator; });
}

}  // namespace forms::annual
