#include "forms/pit4r/walks.h"

#include <cctype>

#include "db/work_areas.h"
#include "family/screen/family_dialogs.h"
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

double statusOfCurrent() {
    db::Table& main = mainTable();
    int i = main.fieldIndex("status");
    rt::Value v = i >= 0 ? main.get(static_cast<size_t>(i)) : rt::Value();
    return v.isNumber() ? v.asNum() : 0;
}

bool varBool(const char* name) {
    rt::Value* v = rt::vars().find(name);
    return v && v->isLogical() && v->asBool();
}
bool stopped() {
    rt::Value* v = rt::vars().find("komunikat");
    return v && v->isNumber() && v->asNum() == 1;
}
// The walk's stop test after each record: the user's request first, the
// run state only when the user did not ask.
bool stopTest() { return family::screen::stopRequested("") || stopped(); }

std::string upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The order named by ky_index; the family names it by its key expression
// as well as by its name.
void selectOrder(db::Table& main, const std::string& index) {
    if (index.empty() || main.setOrder(std::string_view(index))) return;
    const std::string want = upper(rt::trim(index));
    for (int n = 1; !main.orderKey(n).empty(); ++n)
        if (upper(rt::trim(main.orderKey(n))) == want) {
            main.setOrder(n);
            return;
        }
}

}  // namespace

bool included(Inclusion test) {
    double status = statusOfCurrent();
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

void dekl2(const EmployeeStep& step, Inclusion test) {
    db::Table& main = mainTable();
    rt::Value* ix = rt::vars().find("ky_index");
    const std::string index = ix && ix->isText() ? ix->asText() : std::string();
    selectOrder(main, index);
    db::Expression keyOf;
    if (!rt::isBlank(index)) keyOf = main.compile(index);
    rt::Value* tab = rt::vars().find("ky_tab");
    const std::string listText = tab && tab->isText() ? tab->asText() : std::string();
    for (size_t i = 1;; ++i) {
        // The list is taken anew before each key, as the family may change it.
        rt::Value list = rt::isBlank(listText) ? rt::Value() : rt::evaluate(listText);
        if (!list.isArray() || i > list.asArray().size()) return;
        rt::Value slowo = list.asArray()[i - 1];
        main.seek(slowo, false);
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
    db::Table& main = mainTable();
    const int before = main.order();
    main.setOrder(1);
    struct Restore {
        db::Table& t;
        int order;
        ~Restore() { t.setOrder(order); }
    } restore{main, before};
    rt::Value* zakres = rt::vars().find("ky_zakres");
    if (!(zakres && zakres->isNumber() && zakres->asNum() == 4)) {
        rt::Value* key = rt::vars().find("ky_tab");
        main.seek(key ? *key : rt::Value(), false);
    }
    if (!included(test)) return;
    step();
    rt::Value* stop = rt::vars().find("___przerwanie");
    if (stopped() && stop && stop->isLogical()) *stop = rt::Value(true);
}

}  // namespace forms::pit4r
