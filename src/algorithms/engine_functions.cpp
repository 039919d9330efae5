// The amount engine as the expressions and the family's routines reach it:
// by name, reading the run's variables (czy_algorytm, _mies, kav_data,
// zaglarch) by name and the employee from the current record of `main`.
#include <cmath>
#include <optional>

#include "algorithms/algorithms.h"
#include "algorithms/archive_lookups.h"
#include "algorithms/benefit_codes.h"
#include "algorithms/editor/editor.h"
#include "algorithms/run_engine.h"
#include "algorithms/sets/sets.h"
#include "db/work_areas.h"
#include "rt/vars.h"

namespace algorithms {

namespace {

rt::Value number(rt::Money m) { return rt::Value(m.toDouble()); }

rt::Value numbers(const std::vector<rt::Money>& v) {
    std::vector<rt::Value> out;
    out.reserve(v.size());
    for (rt::Money m : v) out.push_back(number(m));
    return rt::Value::array(std::move(out));
}

// The run's engine when a run is going on, else one for this call only.
template <class Fn>
auto withEngine(Fn fn) {
    if (RunEngine* run = RunEngine::current()) return fn(*run);
    RunEngine once(CallContext::fromVariables());
    return fn(once);
}

const std::string& keyArgument(const rt::Args& a) { return a[0].asText(); }

rt::Value amountByName(rt::Args& a) {
    const std::string& key = keyArgument(a);
    bool wantBreakdown = a[1].isLogical() && a[1].asBool();
    CallContext ctx = CallContext::fromVariables();
    if (!wantBreakdown) return withEngine([&](RunEngine& e) { return number(e.amount(ctx, key)); });
    auto parts = withEngine([&](RunEngine& e) { return e.breakdown(ctx, key); });
    // Too old an archive gives the plain 0 even to a breakdown request; the
    // callers test the type before they read pairs.
    if (!parts) return rt::Value(0.0);
    std::vector<rt::Value> pairs;
    pairs.reserve(parts->size());
    for (const Component& c : *parts) pairs.push_back(rt::Value::array({number(c.value), rt::Value(c.name)}));
    return rt::Value::array(std::move(pairs));
}

rt::Value monthlyAmountsByName(rt::Args& a) {
    const std::string& key = keyArgument(a);
    CallContext ctx = CallContext::fromVariables();
    MonthlyAmounts m = withEngine([&](RunEngine& e) { return e.monthlyAmounts(ctx, key); });
    if (m.sum) return number(*m.sum);
    return numbers(m.months);
}

// The open month of the calling KWOTA: its r_a and m_a when they are
// visible, else the current employee's.
OpenMonth openMonthHere(const Employee& e, const CallContext& ctx) {
    rt::Value* r = rt::vars().find("r_a");
    rt::Value* m = rt::vars().find("m_a");
    auto small = [](const rt::Value* v) { return v && v->isNumber() && std::fabs(v->asNum()) < 1e6; };
    if (small(r) && small(m)) return OpenMonth{static_cast<int>(m->asNum()), static_cast<int>(r->asNum())};
    return OpenMonth::after(e.miesArc, e.rokArc, ctx.kavData.year());
}

rt::Value rowOverPeriodByName(rt::Args&) {
    db::AreaGuard keep;
    CallContext ctx = CallContext::fromVariables();
    Employee e = currentEmployee();
    AlgorithmRow row = currentRow();
    return withEngine([&](RunEngine& r) { return number(r.engine().rowOverPeriod(row, e, openMonthHere(e, ctx))); });
}

rt::Value rowForSinglePeriodByName(rt::Args&) {
    db::AreaGuard keep;
    CallContext ctx = CallContext::fromVariables();
    Employee e = currentEmployee();
    AlgorithmRow row = currentRow();
    return withEngine([&](RunEngine& r) { return number(r.engine().rowForSinglePeriod(row, e, ctx)); });
}

rt::Value rowByMonthByName(rt::Args&) {
    db::AreaGuard keep;
    CallContext ctx = CallContext::fromVariables();
    Employee e = currentEmployee();
    AlgorithmRow row = currentRow();
    return withEngine([&](RunEngine& r) { return numbers(r.engine().rowByMonth(row, e, openMonthHere(e, ctx))); });
}

}  // namespace

void registerEngine(rt::Functions& f) {
    f.add("KWOTA", amountByName);
    f.add("KWOTA2", monthlyAmountsByName);
    f.add("SKLADNIK", rowOverPeriodByName);
    f.add("MOJ_SKLADNIK", rowForSinglePeriodByName);
    f.add("SKLADNIK2", rowByMonthByName);
    f.add("CZY_LICZBA", [](rt::Args& a) { return rt::Value(a[0].isText() && isDigitsText(a[0].asText())); });
    f.add("DAJ_Z_ARCH", [](rt::Args& a) {
        // An absent or non-text item code counts as empty: 0.
        if (!a[1].isText()) return rt::Value(0.0);
        CallContext ctx = CallContext::fromVariables();
        return number(archiveAmount(a[0].asText(), a[1].asText(), ctx.mies, ctx.kavData));
    });
    f.add("DAJ_Z_SL", [](rt::Args& a) { return dictionaryEntryText(a[0], a[1].isLogical() && a[1].asBool()); });
    f.add("CZY_OBL", [](rt::Args& a) { return rt::Value(a[0].isText() && isCareBenefit(a[0].asText())); });
    f.add("CZY_CH_ZUS", [](rt::Args& a) { return rt::Value(a[0].isText() && isInsurerSickBenefit(a[0].asText())); });
    f.add("CZY_CH_ZK", [](rt::Args& a) { return rt::Value(a[0].isText() && isSickPay(a[0].asText())); });
}

void registerAlgorithms(rt::Functions& f) {
    registerEngine(f);
    editor::registerEditor(f);
    sets::registerSets(f);
}

}  // namespace algorithms
