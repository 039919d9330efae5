#include "forms/common/employer_walks.h"

#include "db/work_areas.h"
#include "family/screen/family_dialogs.h"
#include "forms/common/run_opening.h"
#include "forms/common/run_skeleton.h"
#include "forms/common/run_support.h"

namespace forms {
namespace {

// The step, then the question where the rules ask for it: false when the
// walk is to end, the run then stopped.
bool stepWithQuestion(RunContext& context, const EmployeeStep& step, bool asks) {
    if (stepThenAskNext(context.report(), step, [&] { return asks && originalsOnWindowsPrinter(context); }))
        return true;
    context.stop();
    return false;
}

// After a record of the walks of all employees and of a key list: the
// user's stop key first, the run's stop only when the user did not ask.
bool walkEnds(const RunContext& context, const EmployerWalkRules& rules) {
    return (rules.stopKey && family::screen::stopRequested("")) || context.stopped();
}

}  // namespace

void employerWalkAll(RunContext& context, const EmployeeStep& step, const EmployerWalkRules& rules) {
    db::Table& main = mainTable();
    db::areas().select("main");
    // MAIN and the archive each employee's amounts come from are read in
    // batches of a few employees, as the other walks of every employee.
    EmployeeBatches batches(main, {"archiw"});
    main.goTop();
    while (!main.eof()) {
        if (included(rules.inclusion, context.dismissed) && !stepWithQuestion(context, step, rules.questionAfterOriginal)) return;
        batches.next();
        main.skip(1);
        if (walkEnds(context, rules)) return;
    }
}

void employerWalkKeyList(RunContext& context, const EmployeeStep& step, const EmployerWalkRules& rules) {
    walkKeyListOf(
        mainTable(),
        [&] {
            if (included(rules.inclusion, context.dismissed) && !stepWithQuestion(context, step, rules.questionAfterOriginal))
                return KeyListStep::Stop;
            // The stop test belongs after the move to the next record; it
            // reads only the keyboard and the run's stop, so it is asked
            // here and the walk moves on before it ends.
            return walkEnds(context, rules) ? KeyListStep::NextThenStop : KeyListStep::Next;
        },
        rules.keyListFrom);
}

void employerWalkOne(RunContext& context, const EmployeeStep& step, const EmployerWalkRules& rules, bool underPicker) {
    // A number MAIN does not hold is no employee: nothing is done.
    OneEmployee one(mainTable());
    if (!one.found() || !included(rules.inclusion, context.dismissed)) return;
    stepWithQuestion(context, step, rules.questionAfterOriginal && underPicker);
}

void walkRangeThenDeclare(RunContext& context, const EmployeeStep& step, const EmployerWalkRules& rules,
                          const char* pickerTitle, const char* layoutCode, const std::function<void()>& declare) {
    auto declareUnlessStopped = [&context, &declare] {
        if (!context.stopped()) declare();
    };
    RangeWalks walks;
    walks.all = [&] { employerWalkAll(context, step, rules); };
    walks.keyList = [&] { employerWalkKeyList(context, step, rules); };
    walks.one = [&] { employerWalkOne(context, step, rules, false); };
    walks.pickerStep = [&] { employerWalkOne(context, step, rules, true); };
    walks.pickerTitle = pickerTitle;
    walks.layoutCode = layoutCode;
    // Under the picker the declaration comes from its end.
    if (declare) walks.pickerEnd = declareUnlessStopped;
    walks.stopped = [&context] { return context.stopped(); };
    walkRange(walks, context.original);
    if (declare && varNum("ky_zakres") != 4) declareUnlessStopped();
}

}  // namespace forms
