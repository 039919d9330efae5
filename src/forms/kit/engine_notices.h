#pragma once
// What the algorithm engine of a run found the table computing other than
// its rows seem to say (algorithms/table_notices.h): told after the
// employee whose boxes met it first, in one notice with whatever else his
// boxes met, and named in the run's window.  A run whose rows compute as
// they read shows nothing.
//
//     algorithms::RunEngine engine;
//     EngineNotices notices(context, engine);
//     walk(notices.after(step));  // the step, then its notice
//
// What a stop or an error leaves untold is named in the window only.

#include "algorithms/run_engine.h"
#include "forms/kit/run_report.h"
#include "forms/kit/walks.h"

namespace forms {

class EngineNotices {
public:
    EngineNotices(RunContext& context, algorithms::RunEngine& engine) : context_(context), engine_(engine) {}
    ~EngineNotices();
    EngineNotices(const EngineNotices&) = delete;
    EngineNotices& operator=(const EngineNotices&) = delete;

    // Shows what was found since the last call and notes it for the window.
    void tell();
    // `step` followed by tell().
    EmployeeStep after(const EmployeeStep& step);

private:
    RunContext& context_;
    algorithms::RunEngine& engine_;
};

}  // namespace forms
