/*
 * Takes the engine's waiting notices after an employee's step, or at destruction, and turns them
 * into lines for the run's report.
 */
#include "forms/kit/engine_notices.h"

#include "algorithms/table_notices.h"
#include "family/screen/family_dialogs.h"
#include "rt/codepage.h"

namespace forms {

// An exception must not leave a destructor, which may itself run while another unwinds: either
// would end the program.
EngineNotices::~EngineNotices() {
    try {
        std::vector<std::string> left = engine_.takeNotices();
        if (!left.empty()) context_.report().note(algorithms::runNoticeLines(left));
    } catch (...) {}
}

void EngineNotices::tell() {
    std::vector<std::string> found = engine_.takeNotices();
    if (found.empty()) return;
    std::vector<std::string> stored = algorithms::runNoticeLines(found);
    std::vector<std::string> shown;
    for (const std::string& line : stored) shown.push_back(rt::fromBackquote(line));
    family::screen::message(shown, false, 0, 0);
    context_.report().note(std::move(stored));
}

EmployeeStep EngineNotices::after(const EmployeeStep& step) {
    // The step is copied but `this` is a bare pointer, so the returned function must not outlive
    // this object.
    return [this, step] {
        step();
        tell();
    };
}

}  // namespace forms
