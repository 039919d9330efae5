#include "rt/program_end.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace rt {
namespace {

// Never destroyed: a step may be registered, or the steps run, as late as
// the process's end.
std::mutex& guard() {
    static auto* m = new std::mutex;
    return *m;
}
std::vector<ProgramEndStep>& steps() {
    static auto* s = new std::vector<ProgramEndStep>;
    return *s;
}

}  // namespace

void atProgramEnd(ProgramEndStep step) {
    std::lock_guard<std::mutex> lock(guard());
    auto& s = steps();
    if (std::find(s.begin(), s.end(), step) == s.end()) s.push_back(step);
}

void endProgram(int status) {
    // Each step is taken off before it runs: one that ends the program
    // again does not run itself twice.
    for (;;) {
        ProgramEndStep step = nullptr;
        {
            std::lock_guard<std::mutex> lock(guard());
            if (steps().empty()) break;
            step = steps().back();
            steps().pop_back();
        }
        step();
    }
    std::exit(status);
}

}  // namespace rt
