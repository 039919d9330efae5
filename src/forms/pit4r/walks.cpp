/*
 * Goes through the MAIN employee table and calls the run's step on each record that passes the
 * inclusion test: the whole table, the records under each listed key, or one employee. The two
 * table walks test for a stop after moving to the next record, so the employee in hand is finished
 * first.
 */
#include "forms/pit4r/walks.h"

#include <cctype>

#include "db/work_areas.h"
#include "family/screen/family_dialogs.h"
#include "forms/common/run_support.h"
#include "forms/common/walk_support.h"
#include "rt/error.h"
#include "rt/eval.h"
#include "rt/text.h"
#include "rt/vars.h"

namespace forms::pit4r {
namespace {

db::Table& mainTable() {
    db::Table* t = db::areas().find("main");
    if (!t) throw rt::Error("PIT-4R: the employee table is not open");
    return *t;
}

bool stopped() { return varNum("komunikat") == 1; }
// The walk's stop test after each record: the user's request first, the
// run state only when the user did not ask.
bool stopTest() { return family::screen::stopRequested("") || stopped(); }

}  // namespace

void dekl1(const EmployeeStep& step, Inclusion test) {
    db::Table& main = mainTable();
    main.goTop();
    while (!main.eof()) {
        if (included(test)) step();
        main.skip(1);
        if (stopTest()) return;
    }
}

void dekl2(const EmployeeStep& step, Inclusion test) {
    db::Table& main = mainTable();
    const std::string index = varText("ky_index");
    selectKeyListOrder(main, index);
    db::Expression keyOf;
    if (!rt::isBlank(index)) keyOf = main.compile(index);
    const std::string listText = varText("ky_tab");
    for (size_t i = 1;; ++i) {
        // The list is taken anew before each key, as the family may change it.
        rt::Value list = rt::isBlank(listText) ? rt::Value() : rt::evaluate(listText);
        // The position is kept while the list is renewed, so a list that shrinks below it, or is
        // no longer an array, ends the walk.
        if (!list.isArray() || i > list.asArray().size()) return;
        rt::Value slowo = list.asArray()[i - 1];
        main.seek(slowo, false);
        // Computed afresh on each record to find where the equal keys end. Without an index
        // expression it is false at once, so no step runs.
        auto sameKey = [&] {
            if (main.eof() || !keyOf) return false;
            rt::Value k = keyOf.fn();
            return k.isText() && slowo.isText() ? k.asText() == slowo.asText() : k.identical(slowo);
        };
        while (sameKey()) {
            if (included(test)) step();
            main.skip(1);
            if (stopTest()) return;
        }
    }
}

void dekl3(const EmployeeStep& step, Inclusion test) {
    OneEmployee one(mainTable());
    if (!one.found() || !included(test)) return;
    step();
    // The stop is passed on only where the flag already exists as a logical.
    if (stopped() && varIsLogical("___przerwanie")) setVar("___przerwanie", true);
}

}  // namespace forms::pit4r
