// make_demo: builds the demo family data set in a directory.
//
//   make_demo DIR
//   make_demo --employees N --months M DIR     (a large set for benchmarks)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "demo_data/demo_data.h"

#include "../common/command_line.h"

namespace {

const char* const kUsage =
    "usage: make_demo [--employees N] [--months M] DIR\n"
    "Makes the demo family data set in DIR (N employees, M archived months: a large set for benchmarks).\n";

int usage(const std::string& why) { return tools::badCommandLine("make_demo", why, kUsage); }

// Takes the whole text or nothing: "12x" leaves end at the x and is refused. An empty text reads
// as 0, which both callers' lower bound of 1 refuses, and a number too big for long is clamped by
// strtol and fails against hi. out is written only on success.
bool number(const char* s, int lo, int hi, int& out) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (!end || *end || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (tools::helpAsked(argc, argv, kUsage)) return 0;
    family::DemoOptions opt;
    std::string dir;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // The ++i consumes the value, so the loop doesn't take it for DIR.
        if (a == "--employees" && i + 1 < argc) {
            if (!number(argv[++i], 1, 99999, opt.employees)) return usage("--employees takes 1 to 99999");
        } else if (a == "--months" && i + 1 < argc) {
            if (!number(argv[++i], 1, 24, opt.months)) return usage("--months takes 1 to 24");
        } else if (a == "--employees" || a == "--months") {
            return usage(a + " needs a value");
        } else if (tools::looksLikeOption(argv[i])) {
            return tools::unknownOption("make_demo", argv[i], kUsage);
        } else if (!a.empty() && a[0] != '-' && dir.empty()) {
            // Only the first plain argument becomes DIR; a second one, or an empty one, ends in
            // the error below.
            dir = a;
        } else {
            return usage("unexpected argument " + a);
        }
    }
    if (dir.empty()) return usage("no directory");
    // A steady clock, so that setting the system's time meanwhile can't distort the seconds
    // printed.
    auto t0 = std::chrono::steady_clock::now();
    std::string err = family::makeDemo(dir, opt);
    if (!err.empty()) {
        std::fprintf(stderr, "make_demo: %s\n", err.c_str());
        return 1;
    }
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("demo data set made in %s (%d employees, %d months, %.2f s)\n", dir.c_str(), opt.employees, opt.months,
                s);
    return 0;
}
