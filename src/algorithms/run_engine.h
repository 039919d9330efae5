#pragma once
// The engine of one form run over the run's open tables.
//
// A form run creates one RunEngine after it has opened its table set and
// keeps it for the walk: it asks `amount`, `breakdown` and `monthlyAmounts` for the
// employee on whom `main` stands.  While it lives it is also the engine that
// the by-name KWOTA and KWOTA2 use, so expressions and routines that reach
// them by name share its kept rows; without one, each by-name call reads the
// tables afresh.
//
//     algorithms::RunEngine amounts(ctx);        // after the tables are open
//     rt::Money e11 = amounts.amount("50511  ");  // for the employee on `main`
//
// It must live on the stack (runs nest, each restores the one outside it).

#include <optional>
#include <string_view>
#include <vector>

#include "algorithms/engine.h"
#include "algorithms/table_sources.h"

namespace algorithms {

class RunEngine {
public:
    // `ctx` is the run's czy_algorytm, _mies, working date and archive depth;
    // by default as the run's variables hold them now.
    explicit RunEngine(const CallContext& ctx = CallContext::fromVariables());
    ~RunEngine();
    RunEngine(const RunEngine&) = delete;
    RunEngine& operator=(const RunEngine&) = delete;

    // For the employee on whom `main` stands.  The caller's selected work
    // area is the same after each call.
    rt::Money amount(const CallContext& ctx, std::string_view key);
    std::optional<std::vector<Component>> breakdown(const CallContext& ctx, std::string_view key,
                                                    Naming naming = Naming::All);
    MonthlyAmounts monthlyAmounts(const CallContext& ctx, std::string_view key);

    // The same with the run's context.
    rt::Money amount(std::string_view key) { return amount(ctx_, key); }
    // The employee on whom `main` stands, read once by a routine that asks
    // many boxes of him, and the boxes of that employee with the run's
    // context (`main` must not move in between).
    Employee employee();
    rt::Money amount(const Employee& e, std::string_view key);
    std::optional<std::vector<Component>> breakdown(const Employee& e, std::string_view key);
    std::optional<std::vector<Component>> breakdown(std::string_view key, Naming naming = Naming::All) {
        return breakdown(ctx_, key, naming);
    }
    MonthlyAmounts monthlyAmounts(std::string_view key) { return monthlyAmounts(ctx_, key); }
    MonthlyAmounts monthlyAmounts(const Employee& e, std::string_view key);
    // Changeable: a run that chooses its archive month after it started.
    CallContext& context() { return ctx_; }

    Engine& engine() { return engine_; }
    // What the rows read so far compute other than they seem to say, each
    // once a run (Engine::takeNotices).
    std::vector<std::string> takeNotices() { return engine_.takeNotices(); }

    // The innermost RunEngine alive; nullptr outside a run.
    static RunEngine* current();

private:
    TableRows rows_;
    TableArchive archive_;
    CatalogueNames names_;
    Engine engine_;
    CallContext ctx_;
    RunEngine* outer_;
};

}  // namespace algorithms
