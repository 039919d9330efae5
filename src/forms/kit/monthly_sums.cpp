#include "forms/kit/monthly_sums.h"

#include <algorithm>
#include <array>
#include "algorithms/table_notices.h"
#include "db/work_areas.h"
#include "forms/kit/engine_in_use.h"
#include "forms/kit/questions.h"
#include "rt/codepage.h"
#include "rt/error.h"

namespace forms {

SumOutcome sumEmployee(const std::vector<SumStep>& steps, const MonthlyFetch& fetch, MonthlyRows& rows,
                       bool groszeWanted) {
    SumOutcome out;
    std::array<bool, 12> month{};
    for (const auto& s : steps) {
        // The keys of a step are gathered month by month first: the
        // grosze test looks at what the step adds, not at each key.
        Months gathered{};
        size_t filled = 0;  // the months past it are zero: nothing to add or test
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
            // the user's rows of these keys covering the months of one year
            // (the engine tells of a key whose rows start apart).
            addInto(gathered, amounts);
            filled = std::max(filled, std::min(amounts.size(), gathered.size()));
        }
        if (s.monthFlags)
            for (size_t i = 0; i < filled; ++i) month[i] = month[i] || gathered[i] > rt::Money();
        // One amount with grosze is enough to ask.
        if (s.groszeTest && groszeWanted && !out.grosze)
            for (size_t i = 0; i < filled; ++i) out.grosze = out.grosze || hasGrosze(gathered[i]);
        if (s.countInto != kNoRow)
            for (size_t i = 0; i < 12; ++i)
                if (month[i]) {
                    rows[s.countInto][i] += rt::Money::fromZloty(1);
                    out.counted = true;
                }
        if (s.into != kNoRow)
            for (size_t i = 0; i < filled; ++i) rows[s.into][i] += gathered[i];
    }
    return out;
}

void registerMonthByMonthKeys(const std::vector<SumStep>& steps) {
    for (const SumStep& s : steps)
        for (const std::string& key : s.keys) algorithms::addMonthByMonthKey(key);
}

std::vector<std::string> tooLongMessage(const char* rowWord, int row, const char* what) {
    std::string first = "Okres pobierania danych ";
    if (what) first += std::string(what) + " ";
    first += "w Algorytmach podatkowych";
    return {first, rowWord + std::to_string(row) + " przekracza 12 miesie`cy.",
            "Sprawdz` zawartos`c` algorytmo`w w opcji Parametry >> Algorytmy"};
}

void sumCurrentEmployee(const std::vector<SumStep>& steps, const char* rowWord, MonthlyRows& rows,
                        RunContext& context) {
    db::WorkAreas& areas = db::areas();
    const int caller = areas.current();
    db::AreaGuard back;

    db::Table* main = areas.find("main");
    db::Table* archiw = areas.find("archiw");
    if (!main || !archiw) throw rt::Error(rt::fromBackquote("baza pracowniko`w lub archiwum nie jest otwarta"));
    // An employee without any archive record adds nothing and is not counted.
    int nrIdx = main->fieldIndex("nr_prac");
    rt::Value nr = nrIdx >= 0 ? main->get(static_cast<size_t>(nrIdx)) : rt::Value(std::string());
    areas.select("archiw");
    if (!archiw->seek(nr, false)) return;
    areas.select(caller);

    EngineInUse engine;
    // The employee read once for all his keys.
    const algorithms::Employee who = engine->employee();
    // The grosze question is asked once (askGroszeStop): after it, they
    // are not looked for.
    SumOutcome o = sumEmployee(
        steps, [&](std::string_view key) { return engine->monthlyAmounts(who, key).months; }, rows,
        !context.warningPassed());
    if (o.tooLong) {
        std::vector<rt::Value> message;
        for (const auto& l : tooLongMessage(rowWord, o.row, o.what)) message.emplace_back(l);
        storedMessage(rt::Value::array(std::move(message)));
        context.stop();
        return;
    }
    if (o.grosze) askGroszeStop(context);
}

void askGroszeStop(RunContext& context) {
    if (context.warningPassed()) return;
    bool stop = askYesNo(true, "Czy przerwac` wydruk?",
                         lines({"W archiwum wykryto grosze w zaliczkach na podatek.",
                                "Kwoty zaliczek na formularzu zostana` zaokra`glone.",
                                "Mox`e to spowodowac` bl`e`dne wypel`nienie deklaracji!"}));
    if (stop) context.stop();
    else context.passWarning();
}

rt::Money employeesTotal(const std::vector<SumStep>& steps, size_t rowCount, const RowSum& total) {
    EngineInUse engine;
    const algorithms::Employee who = engine->employee();
    MonthlyRows rows(rowCount);
    sumEmployee(
        steps, [&](std::string_view key) { return engine->monthlyAmounts(who, key).months; }, rows, false);
    computeRowSum(rows, total);
    rt::Money sum;
    for (const rt::Money& month : rows[total.target]) sum += month;
    return sum;
}

std::function<void()> summingStep(const std::vector<SumStep>& steps, const char* rowWord, MonthlyRows& rows,
                                  RunContext& context) {
    return [&steps, rowWord, &rows, &context] { sumCurrentEmployee(steps, rowWord, rows, context); };
}

}  // namespace forms
