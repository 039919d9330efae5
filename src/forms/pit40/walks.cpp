/*
 * Chooses the employees of a run and calls the given routine for each one that qualifies: the
 * whole table, a key list or a single person. The walks depend on the current record of "main" and
 * select that area again after the routine, which may have left another one selected. On the
 * Windows printer a question after each employee can repeat him or end the walk.
 */
#include "forms/pit40/walks.h"

#include "db/work_areas.h"
#include "forms/common/run_support.h"
#include "forms/common/walk_support.h"
#include "rt/codepage.h"
#include "rt/error.h"

namespace forms::pit40 {
namespace {

bool continueQuestion() { return varNum("p_lpt") == 10 && varBool("oryginal"); }

db::Table& mainTable() {
    db::Table* t = db::areas().find("main");
    if (!t) throw rt::Error(rt::fromBackquote("PIT-40: baza pracowniko`w nie jest otwarta"));
    return *t;
}

// The routine and, on the Windows printer, the question after it: false
// when the walk is to end.  "Powto`rz" runs the same employee again.
bool processWithQuestion(const EmployeeRoutine& routine, bool czyKorekta) {
    // Answer 2 runs the routine again on the same record, 1 goes on to the next employee, and
    // anything else ends the walk.
    for (;;) {
        routine(czyKorekta);
        db::areas().select("main");
        if (!continueQuestion()) return true;
        int answer = askNextAgainOrStop();
        if (answer == 2) continue;
        return answer == 1;
    }
}

}  // namespace

// A positive status passes under either test, and a negative one under NonZeroStatus. Whoever is
// left, such as status 0, passes only when `zwolniony` is set.
bool qualifies(Inclusion test) {
    double status = fieldNum("main", "status");
    if (status > 0) return true;
    if (test == Inclusion::NonZeroStatus && status < 0) return true;
    return varBool("zwolniony");
}

void walkAll(const EmployeeRoutine& routine, Inclusion test, bool czyKorekta) {
    db::Table& main = mainTable();
    db::areas().select("main");
    for (main.goTop(); !main.eof(); main.skip(1)) {
        if (qualifies(test) && !processWithQuestion(routine, czyKorekta)) return;
        db::areas().select("main");
    }
}

void walkKeyList(const EmployeeRoutine& routine, Inclusion test, bool czyKorekta) {
    walkKeyListOf(mainTable(), [&]() {
        if (qualifies(test) && !processWithQuestion(routine, czyKorekta)) return KeyListStep::Stop;
        return KeyListStep::Next;
    });
}

void walkOne(const EmployeeRoutine& routine, Inclusion test, bool czyKorekta, bool generator) {
    db::Table& main = mainTable();
    db::areas().select("main");
    // The destructor puts the table's order back on every way out, including the early returns and
    // an exception thrown by the routine.
    struct Restore {
        db::Table& t;
        int order;
        ~Restore() { t.setOrder(order); }
    } restore{main, main.order()};
    main.setOrder(1);
    // With `ky_zakres` 4 the record the table already stands on is taken. Otherwise `ky_tab` is
    // sought in order 1, and a missing key or no match ends the walk silently.
    if (varNum("ky_zakres") != 4) {
        main.goTop();
        rt::Value* key = rt::vars().find("ky_tab");
        if (!key || !main.seek(*key, false)) return;
    }
    if (main.eof() || !qualifies(test)) return;
    for (;;) {
        routine(czyKorekta);
        db::areas().select("main");
        if (!(generator && continueQuestion())) return;
        int answer = askNextAgainOrStop();
        if (answer == 2) continue;
        // There is no next employee here, so a stop is passed on through `___przerwanie`, provided
        // that variable already holds a logical value.
        if (answer != 1 && varIsLogical("___przerwanie")) setVar("___przerwanie", true);
        return;
    }
}

}  // namespace forms::pit40
