/*
 * Answers a form run's questions about box amounts through one engine, with each call leaving the
 * caller's work area selected. The objects alive form a stack linked by `outer_`, with `innermost`
 * at its top, so they must be destroyed in the reverse order of their creation.
 */
#include "algorithms/run_engine.h"

#include "db/work_areas.h"

namespace algorithms {

namespace {
RunEngine* innermost = nullptr;
}

// `engine_` is handed `rows_`, `archive_` and `names_`, so these must stay declared before it in
// the class.
RunEngine::RunEngine(const CallContext& ctx) : engine_(rows_, archive_, &names_), ctx_(ctx), outer_(innermost) {
    innermost = this;
}

RunEngine::~RunEngine() { innermost = outer_; }

RunEngine* RunEngine::current() { return innermost; }

rt::Money RunEngine::amount(const CallContext& ctx, std::string_view key) {
    // Held until the result is computed, since finding the employee and reading rows may select
    // other areas.
    db::AreaGuard keep;
    return engine_.amount(currentEmployee(), ctx, key);
}

std::optional<std::vector<Component>> RunEngine::breakdown(const CallContext& ctx, std::string_view key,
                                                           Naming naming) {
    db::AreaGuard keep;
    return engine_.breakdown(currentEmployee(), ctx, key, naming);
}

Employee RunEngine::employee() {
    db::AreaGuard keep;
    return currentEmployee();
}

rt::Money RunEngine::amount(const Employee& e, std::string_view key) {
    db::AreaGuard keep;
    return engine_.amount(e, ctx_, key);
}

std::optional<std::vector<Component>> RunEngine::breakdown(const Employee& e, std::string_view key) {
    db::AreaGuard keep;
    return engine_.breakdown(e, ctx_, key);
}

MonthlyAmounts RunEngine::monthlyAmounts(const Employee& e, std::string_view key) {
    db::AreaGuard keep;
    return engine_.monthlyAmounts(e, ctx_, key);
}

MonthlyAmounts RunEngine::monthlyAmounts(const CallContext& ctx, std::string_view key) {
    db::AreaGuard keep;
    return engine_.monthlyAmounts(currentEmployee(), ctx, key);
}

}  // namespace algorithms
