#include "forms/pit4r/sums.h"

#include <optional>

#include "algorithms/run_engine.h"
#include "forms/common/engine_in_use.h"
#include "db/work_areas.h"
#include "forms/common/run_support.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/functions.h"

namespace forms::pit4r {
namespace {

const char* kIncome = "(podstawa podatku)";
const char* kTax = "(vevevez)";

SumStep step(std::vector<std::string> keys, Target t, int row, bool grosze = true) {
    SumStep s;
    s.keys = std::move(keys);
    s.target = t;
    s.row = row;
    s.groszeTest = grosze;
    return s;
}
SumStep incomeStep(const char* key) {
    SumStep s = step({key}, Target::None, 1, false);
    s.monthFlags = true;
    s.what = kIncome;
    return s;
}
SumStep advanceStep(const char* key) {
    SumStep s = step({key}, Target::Zalicz1, 1);
    s.monthFlags = true;
    s.countTaxpayer = true;
    s.what = kTax;
    return s;
}
SumStep checkOnly(std::vector<std::string> keys) { return step(std::move(keys), Target::None, 2, false); }

std::vector<SumStep> current() {
    SumStep podat6 = step({"4074   "}, Target::Podat6, 0);
    podat6.twelveCheck = false;  // its key was checked as the row-2 key
    return {incomeStep("4011   "), advanceStep("4014   "), checkOnly({"4074   "}),
            step({"4024   "}, Target::Zalicz2, 4), step({"4054   "}, Target::Zalicz4, 4),
            step({"4064   "}, Target::Zalicz5, 5), podat6, step({"4084   "}, Target::Nadpl7, 7),
            step({"4034   "}, Target::Zalicz9, 10), step({"4044   "}, Target::Zalicz10, 9)};
}

std::vector<SumStep> older(std::vector<std::string> rowTwo) {
    return {incomeStep(" 21  "), advanceStep(" 24  "), checkOnly(std::move(rowTwo)),
            step({" 1124"}, Target::Zalicz2, 4), step({" 114 "}, Target::Zalicz4, 4),
            step({" 134 "}, Target::Zalicz5, 5), step({" 164 "}, Target::Podat6, 6),
            step({" 184 ", " 194 "}, Target::Nadpl7, 7),
            step({" 1104"}, Target::Zalicz9, 10), step({"214  "}, Target::Zalicz10, 9)};
}

Months* targetOf(MonthlyArrays& m, Target t) {
    switch (t) {
        case Target::None: return nullptr;
        case Target::Zalicz1: return &m.zalicz1;
        case Target::Zalicz2: return &m.zalicz2;
        case Target::Zalicz4: return &m.zalicz4;
        case Target::Zalicz5: return &m.zalicz5;
        case Target::Podat6: return &m.podat6;
        case Target::Nadpl7: return &m.nadpl7;
        case Target::Zalicz9: return &m.zalicz9;
        case Target::Zalicz10: return &m.zalicz10;
    }
    return nullptr;
}

}  // namespace

const std::vector<SumStep>& sumSteps(KeySet set) {
    static const std::vector<SumStep> s0507 =
        older({" 44  ", " 94  ", "104  ", "114  ", "164  ", "154  ", "224  "});
    static const std::vector<SumStep> s08 = older({"164  ", "154  ", "224  "});
    static const std::vector<SumStep> s0911 = current();
    switch (set) {
        case KeySet::Editions05to07: return s0507;
        case KeySet::Edition08: return s08;
        case KeySet::Editions09to11: return s0911;
    }
    return s0911;
}

SumOutcome sumEmployee(const std::vector<SumStep>& steps, const MonthlyFetch& fetch, MonthlyArrays& m) {
    SumOutcome out;
    std::array<bool, 12> month{};
    for (const auto& s : steps) {
        // The keys of a step are gathered month by month first: the
        // grosze test looks at what the step adds, not at each key.
        Months gathered{};
        for (const auto& key : s.keys) {
            std::vector<rt::Money> amounts = fetch(key);
            if (s.twelveCheck && amounts.size() > 12) {
                out.tooLong = true;
                out.row = s.row;
                out.what = s.what;
                return out;
            }
            // KWOTA2 lines the rows of a key up by position (element 1 of
            // every row together), so element i is month i only while each
            // row of the key starts in January: the declaration relies on
            // the user's rows of these keys covering the months of one year.
            addInto(gathered, amounts);
        }
        for (size_t i = 0; i < 12; ++i) {
            if (s.monthFlags && gathered[i] > rt::Money()) month[i] = true;
            if (s.groszeTest && hasGrosze(gathered[i])) out.grosze = true;
        }
        if (s.countTaxpayer)
            for (size_t i = 0; i < 12; ++i)
                if (month[i]) {
                    m.taxpayers[i] += 1;
                    out.counted = true;
                }
        if (Months* t = targetOf(m, s.target))
            for (size_t i = 0; i < 12; ++i) (*t)[i] += gathered[i];
    }
    return out;
}

std::vector<std::string> tooLongMessage(int row, const char* what) {
    std::string first = "Okres pobierania danych ";
    if (what) first += std::string(what) + " ";
    first += "w Algorytmach podatkowych";
    return {first, " dla wiersza " + std::to_string(row) + " przekracza 12 miesie`cy.",
            "Sprawdx` zawartos`c` algorytmo`w w opcji Parametry >> Algorytmy"};
}

void sumCurrentEmployee(const std::vector<SumStep>& steps, MonthlyArrays& m, int& komunikat) {
    db::WorkAreas& areas = db::areas();
    const int caller = areas.current();
    db::AreaGuard back;

    db::Table* main = areas.find("main");
    db::Table* archiw = areas.find("archiw");
    if (!main || !archiw) throw rt::Error("PIT-4R: the employee or archive table is not open");
    // An employee without any archive record adds nothing and is not counted.
    int nrIdx = main->fieldIndex("nr_prac");
    rt::Value nr = nrIdx >= 0 ? main->get(static_cast<size_t>(nrIdx)) : rt::Value(std::string());
    areas.select("archiw");
    if (!archiw->seek(nr, false)) return;
    areas.select(caller);

    EngineInUse engine;
    SumOutcome o = sumEmployee(steps, [&](std::string_view key) { return engine->kwota2(key).months; }, m);
    if (o.tooLong) {
        std::vector<rt::Value> message;
        for (const auto& l : tooLongMessage(o.row, o.what)) message.emplace_back(l);
        storedMessage(rt::Value::array(std::move(message)));
        komunikat = 1;
        return;
    }
    if (o.grosze && komunikat < 2) {
        bool stop = askYesNo(true, "Czy przerwac` wydruk?",
                            lines({"W archiwum wykryto grosze w zaliczkach na vevevez.",
                                   "Kwoty zaliczek na formularzu zostana` zaokra`glone.",
                                   "Mox`e to spowodowac` bl`e`dne wypel`nienie deklaracji!"}));
        komunikat = stop ? 1 : 2;
    }
}

}  // namespace forms::pit4r
