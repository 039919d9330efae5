#include "forms/common/employer_walks.h"

#include <memory>

#include "db/work_areas.h"
#include "family/screen/employee_pickers.h"
#include "family/screen/family_dialogs.h"
#include "forms/common/run_support.h"
#include "rt/error.h"
#include "rt/vars.h"

namespace forms {
namespace {

db::Table& mainTable() {
    db::Table* t = db::areas().find("main");
    if (!t) throw rt::Error("the employee table is not open");
    return *t;
}

bool stopped() { return varNum("komunikat") == 1; }
// The walk's stop test after each record: the user's request first, the
// run state only when the user did not ask.
bool stopTest() { return family::screen::stopRequested("") || stopped(); }

// The closures the family's picker evaluates.
class Closure : public rt::Callable {
public:
    explicit Closure(std::function<void()> f) : f_(std::move(f)) {}
    rt::Value call(rt::Args&) override {
        f_();
        return rt::Value();
    }

private:
    std::function<void()> f_;
};
rt::Value block(std::function<void()> f) { return rt::Value(rt::BlockRef(std::make_shared<Closure>(std::move(f)))); }

}  // namespace

bool included(Inclusion test) {
    double status = fieldNum("main", "status");
    if (test == Inclusion::NonZeroStatus) return status != 0 || varBool("zwolniony");
    return status > 0 || varBool("zwolniony");
}

void dekl1(const EmployeeStep& step, Inclusion test) {
    db::Table& main = mainTable();
    main.goTop();
    while (!main.eof()) {
        if (included(test)) step();
        main.skip(1);
        if (stopTest()) return;
    }
}

void dekl2(const EmployeeStep& step, Inclusion test, KeyListFrom from) {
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

void dekl3(const EmployeeStep& step, Inclusion test) {
    db::Table& main = mainTable();
    const int before = main.order();
    main.setOrder(1);
    struct Restore {
        db::Table& t;
        int order;
        ~Restore() { t.setOrder(order); }
    } restore{main, before};
    if (varNum("ky_zakres") != 4) {
        rt::Value* key = rt::vars().find("ky_tab");
        main.seek(key ? *key : rt::Value(), false);
    }
    if (!included(test)) return;
    step();
    if (stopped() && varIsLogical("___przerwanie")) setVar("___przerwanie", true);
}

void walkRangeThenDeclare(const EmployeeStep& step, Inclusion test, KeyListFrom from, const std::string& pickerTitle,
                          bool oryginal, const std::function<void()>& declare) {
    auto declareUnlessStopped = [declare] {
        if (!stopped()) declare();
    };
    switch (static_cast<int>(varNum("ky_zakres"))) {
        case 1: dekl1(step, test); break;
        case 2: dekl2(step, test, from); break;
        case 3: dekl3(step, test); break;
        case 4:
            family::screen::generateForEmployees(pickerTitle, block([step, test] { dekl3(step, test); }),
                                                 block(declareUnlessStopped), rt::Value("podatki"), oryginal);
            return;
        default: break;
    }
    declareUnlessStopped();
}

}  // namespace forms
