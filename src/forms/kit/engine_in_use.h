#pragma once
// The algorithm engine a routine of a form asks for its amounts: the run's
// own (it keeps the rows it read for the whole walk), or, for a routine
// called outside a run (a family routine by name, a test), one of its own
// for the time of the call.

#include <optional>

#include "algorithms/run_engine.h"

namespace forms {

class EngineInUse {
public:
    EngineInUse() : engine_(algorithms::RunEngine::current()) {
        if (!engine_) engine_ = &own_.emplace();
    }
    EngineInUse(const EngineInUse&) = delete;
    EngineInUse& operator=(const EngineInUse&) = delete;

    algorithms::RunEngine& operator*() { return *engine_; }
    algorithms::RunEngine* operator->() { return engine_; }

private:
    std::optional<algorithms::RunEngine> own_;
    algorithms::RunEngine* engine_;
};

}  // namespace forms
