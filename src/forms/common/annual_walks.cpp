#include "forms/common/annual_walks.h"

#include "db/work_areas.h"
#include "forms/common/run_opening.h"
#include "forms/common/run_support.h"
#include "forms/common/walk_support.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/vars.h"

namespace forms::annual {
namespace {

// Asked after every person: the variables through their symbols.
bool continueQuestion() {
    static rt::Variables::Symbol* const lpt = rt::vars().symbol("p_lpt");
    static rt::Variables::Symbol* const oryginal = rt::vars().symbol("oryginal");
    const rt::Value* printer = rt::vars().find(lpt);
    if (!printer || !printer->isNumber() || printer->asNum() != 10) return false;
    const rt::Value* originals = rt::vars().find(oryginal);
    return originals && originals->isLogical() && originals->asBool();
}

// The routine and, on the Windows printer, the question after it: false
// when the walk is to end.  "Powto`rz" runs the same employee again.
bool processWithQuestion(RunReport& report, const EmployeeRoutine& routine, bool czyKorekta) {
    for (;;) {
        const size_t forms = report.officialForms();
        routine(czyKorekta);
        db::areas().select("main");
        if (!continueQuestion()) return true;
        int answer = askNextIfPrinted(report, forms);
        if (answer == 2) continue;
        return answer == 1;
    }
}

}  // namespace

void walkAll(RunReport& report, const EmployeeRoutine& routine, Inclusion test, bool czyKorekta) {
    db::Table& main = mainTable();
    db::areas().select("main");
    // The amounts of every employee come from the archive.
    EmployeeBatches batches(main, {"archiw"});
    for (main.goTop(); !main.eof(); main.skip(1)) {
        if (included(test) && !processWithQuestion(report, routine, czyKorekta)) return;
        batches.next();
        db::areas().select("main");
    }
}

void walkKeyList(RunReport& report, const EmployeeRoutine& routine, Inclusion test, bool czyKorekta) {
    walkKeyListOf(mainTable(), [&]() {
        if (included(test) && !processWithQuestion(report, routine, czyKorekta)) return KeyListStep::Stop;
        return KeyListStep::Next;
    });
}

void walkOne(RunReport& report, const EmployeeRoutine& routine, Inclusion test, bool czyKorekta, bool generator) {
    OneEmployee one(mainTable());
    if (!one.found() || !included(test)) return;
    for (;;) {
        const size_t forms = report.officialForms();
        routine(czyKorekta);
        db::areas().select("main");
        if (!(generator && continueQuestion())) return;
        int answer = askNextIfPrinted(report, forms);
        if (answer == 2) continue;
        if (answer != 1 && varIsLogical("___przerwanie")) setVar("___przerwanie", true);
        return;
    }
}

}  // namespace forms::annual
