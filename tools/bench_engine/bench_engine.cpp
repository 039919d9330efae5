// bench_engine [--employees N] [--months M] [--dir DIR]
//
// Builds the demo data set with N employees (default 5000) and M archived
// months (default 24) in a temporary directory (or DIR), then asks the
// amount engine for every box key of the PIT-11 of edition 27 for every
// employee, as the run does, and compares the time with the bare seeks of
// the archive records that those keys read: one seek per employee and
// distinct payroll item, each employee's under one hold of the index's
// lock (a db::ReadBatch, as the engine reads an employee's items): the
// least any engine must do on this data.  The
// same is done on a data set a tenth as large, to show that the cost per
// employee does not grow with the number of employees.
//
// Prints the time per employee of both and their ratio.  Exit status 0 even
// when the ratio is high: it reports, it does not judge.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "algorithms/run_engine.h"
#include "db/work_areas.h"
#include "demo_data/demo_data.h"
#include "family/context.h"
#include "family/payroll.h"
#include "family/table_sets.h"
#include "rt/vars.h"

#include "../common/command_line.h"
#include "../common/pit11_keys.h"

namespace {

using bench::pit11Keys;

using Clock = std::chrono::steady_clock;

struct Result {
    int employees = 0;
    double engineSeconds = 0;
    double seekSeconds = 0;
    size_t items = 0;
    long long checksum = 0;
};

bool openData(const std::string& dir, int employees, int months) {
    family::DemoOptions o;
    o.employees = employees;
    o.months = months;
    std::string err = family::makeDemo(dir, o);
    if (!err.empty()) {
        std::fprintf(stderr, "demo data: %s\n", err.c_str());
        return false;
    }
    if (rt::Status started = family::iniFirm(); !started) {
        std::fprintf(stderr, "working context: %s\n", started.message().c_str());
        return false;
    }
    if (rt::Status opened = family::openSet("MAIN | ARCHIW | ALGORYTM", "SSS"); !opened) {
        std::fprintf(stderr, "tables: %s\n", opened.message().c_str());
        return false;
    }
    family::loadPayrollCatalogue(1);
    return true;
}

// The distinct payroll items that the keys' rows read.
std::vector<std::string> itemsOf(const std::vector<std::string>& keys) {
    algorithms::TableRows rows;
    std::set<std::string> kods;
    for (const std::string& k : keys) {
        std::vector<algorithms::AlgorithmRow> rs;
        rows.rowsOf(k, rs);
        for (const auto& r : rs)
            if (!r.isNumber()) kods.insert(r.kod);
    }
    return {kods.begin(), kods.end()};
}

double seekPass(const std::vector<std::string>& kods, long long& found) {
    db::Table& main = *db::areas().find("main");
    db::Table& archiw = *db::areas().find("archiw");
    auto t0 = Clock::now();
    for (main.goTop(); !main.eof(); main.skip(1)) {
        std::string nr = main.get("NR_PRAC").asText();
        // One employee's seeks under one hold of the index's lock, as the
        // engine reads an employee's items.
        db::ReadBatch batch(archiw);
        for (const std::string& kod : kods) found += archiw.seek(rt::Value(nr + kod), false);
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double enginePass(const std::vector<std::string>& keys, long long& checksum) {
    db::Table& main = *db::areas().find("main");
    db::areas().select("main");
    auto t0 = Clock::now();
    algorithms::RunEngine run;
    algorithms::CallContext ctx = algorithms::CallContext::fromVariables();
    ctx.czyAlgorytm = true;
    for (main.goTop(); !main.eof(); main.skip(1)) {
        for (const std::string& k : keys) checksum += run.amount(ctx, k).grosze();
        if (auto parts = run.breakdown(ctx, "50621  "))
            for (const auto& p : *parts) checksum += p.value.grosze();
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

Result measure(const std::string& dir, int employees, int months, const std::vector<std::string>& keys) {
    Result r;
    if (!openData(dir, employees, months)) std::exit(2);
    r.employees = static_cast<int>(db::areas().find("main")->recCount());
    std::vector<std::string> kods = itemsOf(keys);
    r.items = kods.size();
    long long found = 0;
    // Two passes each, alternating, the best of each kept: the first pass of
    // either warms the same caches.
    r.seekSeconds = 1e30;
    r.engineSeconds = 1e30;
    for (int pass = 0; pass < 2; ++pass) {
        r.seekSeconds = std::min(r.seekSeconds, seekPass(kods, found));
        long long sum = 0;
        r.engineSeconds = std::min(r.engineSeconds, enginePass(keys, sum));
        r.checksum = sum;
    }
    family::closeAllSets();
    return r;
}

void report(const char* what, const Result& r, size_t keys) {
    double perEngine = r.engineSeconds / r.employees * 1e6;
    double perSeek = r.seekSeconds / r.employees * 1e6;
    std::printf(
        "%-6s %6d employees, %zu keys, %zu items: engine %8.1f us/employee, seeks %8.1f us/employee, "
        "ratio %.2f (goal <= 2)  (checksum %lld)\n",
        what, r.employees, keys, r.items, perEngine, perSeek, r.engineSeconds / r.seekSeconds, r.checksum);
}

}  // namespace

int main(int argc, char** argv) {
    const char* const usage = "usage: bench_engine [--employees N] [--months M] [--dir DIR]\n";
    if (tools::helpAsked(argc, argv, usage)) return 0;
    int employees = 5000, months = 24;
    std::string dir;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--employees") && i + 1 < argc) employees = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--months") && i + 1 < argc) months = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--dir") && i + 1 < argc) dir = argv[++i];
        else if (!std::strcmp(argv[i], "--employees") || !std::strcmp(argv[i], "--months") ||
                 !std::strcmp(argv[i], "--dir"))
            return tools::badCommandLine("bench_engine", std::string(argv[i]) + " needs a value", usage);
        else if (tools::looksLikeOption(argv[i])) return tools::unknownOption("bench_engine", argv[i], usage);
        else return tools::badCommandLine("bench_engine", std::string("unexpected argument ") + argv[i], usage);
    }
    bool temporary = dir.empty();
    if (temporary) {
        char tmpl[] = "/tmp/bench_engineXXXXXX";
        if (!mkdtemp(tmpl)) return 2;
        dir = tmpl;
    }
    std::vector<std::string> keys = pit11Keys();
    rt::PrivateFrame frame;
    Result small = measure(dir + "/small", std::max(1, employees / 10), months, keys);
    Result large = measure(dir + "/large", employees, months, keys);
    report("small", small, keys.size() + 1);
    report("large", large, keys.size() + 1);
    std::printf("growth of the engine's cost per employee, large / small: %.2f\n",
                (large.engineSeconds / large.employees) / (small.engineSeconds / small.employees));
    if (temporary) std::filesystem::remove_all(dir);
    return 0;
}
