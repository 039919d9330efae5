#include "forms/common/employer_walks.h"

#include "db/work_areas.h"
#include "family/screen/family_dialogs.h"
#include "forms/common/run_opening.h"
#include "forms/common/run_skeleton.h"
#include "forms/common/run_support.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/vars.h"

namespace forms {
namespace {

bool stopped() { return varNum("komunikat") == 1; }
// The walk's stop test after each record: the user's request first, the
// run state only when the user did not ask.
bool stopTest() { return family::screen::stopRequested("") || stopped(); }


}  // namespace


void employerWalkAll(const EmployeeStep& step, Inclusion test) {
    db::Table& main = mainTable();
    // MAIN and the archive each employee's amounts come from are read in
    // batches of a few employees, as the other walks of every employee.
    EmployeeBatches batches(main, {"archiw"});
    main.goTop();
    while (!main.eof()) {
        if (included(test)) step();
        batches.next();
        main.skip(1);
        if (stopTest()) return;
    }
}

void employerWalkKeyList(const EmployeeStep& step, Inclusion test, KeyListFrom from) {
    walkKeyListOf(
        mainTable(),
        [&] {
            if (included(test)) step();
            // The stop test belongs after the move to the next record; it
            // reads only the keyboard and the run state, so it is asked here
            // and the walk moves on before it ends.
            return stopTest() ? KeyListStep::NextThenStop : KeyListStep::Next;
        },
        from);
}

void employerWalkOne(const EmployeeStep& step, Inclusion test) {
    // A number MAIN does not hold is no employee: nothing is summed.
    OneEmployee one(mainTable());
    if (!one.found() || !included(test)) return;
    step();
    if (stopped() && varIsLogical("___przerwanie")) setVar("___przerwanie", true);
}

void walkRangeThenDeclare(const EmployeeStep& step, Inclusion test, KeyListFrom from, const std::string& pickerTitle,
                          bool oryginal, const std::function<void()>& declare, const std::string& layoutCode) {
    auto declareUnlessStopped = [declare] {
        if (!stopped()) declare();
    };
    RangeWalks walks;
    walks.all = [&] { employerWalkAll(step, test); };
    walks.keyList = [&] { employerWalkKeyList(step, test, from); };
    walks.one = walks.pickerStep = [step, test] { employerWalkOne(step, test); };
    walks.pickerTitle = pickerTitle.c_str();
    walks.layoutCode = layoutCode.c_str();
    walks.pickerEnd = declareUnlessStopped;
    walkRange(walks, oryginal);
    // Under the picker the declaration came from its end.
    if (varNum("ky_zakres") != 4) declareUnlessStopped();
}

}  // namespace forms
