// bench_forms [FORM EDITION] [--employees N] [--months M] [--runs R] [--dir DIR] [--mark]
//
// FORM EDITION: "PIT-11", "PIT-4R", "PIT-8AR", "PIT-40" or "PIT-8C" and
// the number of one of the rows of its `kEditions` (the default: the
// newest PIT-11), "PIT-4 17", "PIT-4DW 1" or "PIT-2 6": every form run,
// whatever it writes (the PIT-11 of edition 17
// has no e-declaration: its run prints the text print to a disk file; the
// PIT-2 prints every employee's statement to a disk file and reads no
// amounts, so its engine pass is the run's walk: MAIN in the run's batches
// with MAIN_2 moved along by its relation).
// Builds the demo data set with N employees (default 5000) and M archived
// months (default 24) in a temporary directory (or DIR) and flushes it to
// the disk, so that no run pays for writing the data it is given; then
// R rounds (default 5), each of them:
//
//  1. runs the edition over all employees, headless, in this process, on a
//     fresh copy of the data, into an empty output directory (the copy and
//     the removal of the round before flushed first), with
//     the parameters of a run that makes e-declarations (`pl_edekl` 3
//     "always", `pl_edkat` below the directory; no originals, no PDF
//     copies); the run's questions are answered by a key script: the
//     opening answers, then "N" (Enter for the PIT-40 and PIT-8C) to every
//     question it asks on the way.  What each run writes is printed with
//     it: the PIT-11 one declaration per employee (edition 18 its text
//     print to a disk file too, edition 17 only that; editions 25 and 26
//     for the year they are filed for, the only one they take), the PIT-8C one per person
//     with other income, the PIT-4R one declaration for all (and in the
//     editions with one, its text print to a disk file), the PIT-40 one
//     declaration per employee, its text print to a disk file and the
//     difference written back to DANE_WE.  The run's CPU time (user and
//     system, every thread of the process) is taken beside its wall time;
//  2. asks the amount engine alone, on the same data, for the keys that the
//     run asks per employee, as the run asks them (one engine for the walk,
//     every key per MAIN record, the employee read once per record for all
//     his keys: KWOTA and the row F breakdown for the PIT-11 (the
//     five-character keys up to edition 24), the annual boxes for the
//     PIT-40, KWOTA2 for the employer's declarations, each employee only
//     when the archive holds a record of his, as their runs sum only such
//     employees; the breakdown of box 91 for the PIT-8C, naming only its
//     non-zero components as the run does);
//  3. writes as many files of the same names and sizes as the run wrote
//     (their bytes are not read: the disk's work is the same) the best
//     durable way known: under their final names into a new directory, on
//     as many threads as the run writes its files on, each file's writing
//     begun as it is written, one flush of the file system at the end and
//     one rename of the directory: the floor of putting those files on the
//     disk, which no run that also keeps every other file of the
//     directory whole can go below (the floor of the round before removed
//     and the removal flushed first).
//
// Each ratio is taken within its round (the run against the engine and the
// floor measured beside it), and every figure is printed as the minimum,
// median and maximum of the rounds, so that one figure says where a run
// stands on a noisy machine (the first round is the coldest: the program's
// first run pays its first uses).  Printed: the time per employee of each,
// the run's time above the engine (what the form costs above its amounts,
// which a faster engine does not make look worse), its CPU, what it waited
// for the disk at its end, and each ratio, with the goal the project holds
// for it: the run to the engine plus the floor (at most 1.2), the run to
// the engine (at most 2.5 for the PIT-2, 2 for the forms that write one
// file; none for the PIT-11 and the PIT-40, whose file per employee alone
// costs more than their engine: docs/PERFORMANCE.md), the run's CPU per
// employee for those two (kCpuGoal) and its CPU to its wall time for the
// others (at most 1.5), the end's wait (at most 100 ms at 20,000
// employees), the PIT-40's difference written back (at most 5 us an
// employee).  The PIT-11 run is split into its three stages, the PIT-40
// run into its four (amounts, taxpayer, output, the difference written
// back).  Exit status 0 whatever the ratios: it reports, it does not
// judge; 2 when the data set or the run could not be made to work.
// --mark prints when each run began and ended on the monotonic clock, so
// that a profile of the program (`perf record -k CLOCK_MONOTONIC`) can be
// looked at for the runs alone (`perf report --time FROM,TO`).

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "algorithms/run_engine.h"
#include "db/work_areas.h"
#include "declaration/declaration_tree.h"
#include "demo_data/demo_data.h"
#include "family/context.h"
#include "family/payroll.h"
#include "family/screen/family_windows.h"
#include "family/screen/official_form_front.h"
#include "family/screen/status_line.h"
#include "family/screen/text_page_front.h"
#include "family/table_sets.h"
#include "forms/kit/annual_cells.h"
#include "forms/kit/editions.h"
#include "forms/kit/income_year.h"
#include "forms/kit/walk_support.h"
#include "forms/pit11/employee_routine.h"
#include "forms/pit11/pit11_edition_table.h"
#include "forms/pit11/pit11_run.h"
#include "forms/pit2/pit2_run.h"
#include "forms/pit4/monthly_run.h"
#include "forms/pit4/pit4_edition_table.h"
#include "forms/pit40/pit40_run.h"
#include "forms/pit4r/pit4r_run.h"
#include "forms/pit4r/sums.h"
#include "forms/pit8ar/pit8ar_run.h"
#include "forms/pit8ar/rows.h"
#include "forms/pit8c/pit8c_run.h"
#include "forms/register_vevevez.h"
#include "rt/background_writer.h"
#include "rt/functions.h"
#include "rt/path.h"
#include "rt/sync_batch.h"
#include "rt/vars.h"
#include "tui/headless.h"
#include "tui/start.h"
#include "tui/ui/palette.h"

#include "../common/command_line.h"
#include "../common/pit11_keys.h"
#include "official_forms.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The system's monotonic clock, in seconds: what `perf record -k
// CLOCK_MONOTONIC` stamps its samples with.
double monotonicSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// The CPU time of every thread of the process so far, user and system.
struct CpuTime {
    double user = 0, system = 0;
    static CpuTime now() {
        rusage u{};
        ::getrusage(RUSAGE_SELF, &u);
        auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
        return {seconds(u.ru_utime), seconds(u.ru_stime)};
    }
    CpuTime operator-(const CpuTime& o) const { return {user - o.user, system - o.system}; }
    double total() const { return user + system; }
};

// The services a run finds by name, registered as the program does.
void registerServices() { forms::registerVevevez(rt::functions()); }

// The parameters of a run that makes e-declarations of all employees and
// prints nothing: the menu's private variables as the program leaves them.
void declareRunParameters() {
    auto& v = rt::vars();
    v.declarePrivate("pl_edkat", "E:\\EDEKLAR");
    v.declarePrivate("kav_wydruki", "E:\\WYDRUKI");
    v.declarePrivate("pl_edekl", 3);
    v.declarePrivate("pl_sposob", 1);
    v.declarePrivate("pl_pit4", true);
    v.declarePrivate("pl_pit8ab", true);
    v.declarePrivate("pl_pytaj_nr", false);
    v.declarePrivate("pl_org_pdf", false);
    v.declarePrivate("pl_wyd_org", false);
    v.declarePrivate("pl_strony", 1);
    v.declarePrivate("pl_imie", "Anna");
    v.declarePrivate("pl_nazwisko", "Kadrowa");
    v.declarePrivate("pl_stanowisko", "Ksie`gowa");
    v.declarePrivate("pl_up_imie", "Jan");
    v.declarePrivate("pl_up_nazwisko", "Upowax`niony");
    v.declarePrivate("pl_up_stanowisko", "Kadrowy");
    v.declarePrivate("pl_d_i", rt::Date::fromYmd(2023, 1, 20));
    v.declarePrivate("ky_zakres", 1);  // all employees
    v.declarePrivate("ky_tab", "");
    v.declarePrivate("ky_index", "");
    v.declarePrivate("p_lpt", 10);
}

struct RunResult {
    bool ok = false;
    double seconds = 0;
    double amounts = 0, taxpayer = 0, output = 0;  // the routine's stages
    double writeBack = 0;                          // the PIT-40's difference written back
    double flushWait = 0;                          // waited for the disk at the batches' flushes
    CpuTime cpu;                                   // of the run, every thread
    int employees = 0;                             // handed to the routine
    int declarations = 0;                          // XML files written
    size_t keysUsed = 0;
};

int countDeclarations(const fs::path& out) {
    int n = 0;
    if (fs::exists(out / "EDEKLAR"))
        for (auto& e : fs::recursive_directory_iterator(out / "EDEKLAR"))
            if (e.is_regular_file() && e.path().extension() == ".xml") ++n;
    return n;
}

// Flushes the file system a directory is on: the data set made before a
// run is on the disk before the run's time starts.
void flushToDisk(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::syncfs(fd);
    ::close(fd);
}

// Every file below a directory, by its path below it, with its size: the
// files are not read (at 50,000 employees they hold hundreds of MB).
struct OutputFile {
    fs::path relative;
    uintmax_t size = 0;
};
std::vector<OutputFile> filesBelow(const fs::path& dir) {
    std::vector<OutputFile> files;
    if (!fs::exists(dir)) return files;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) files.push_back({fs::relative(e.path(), dir), e.file_size()});
    return files;
}

// The floor of putting `files` on the disk: files of the same names and
// sizes written under their final names into a new directory below `to`
// by `threads` threads, each file's writing begun as it is closed, then one
// flush of the file system (syncfs) and one rename of the new directory
// into its place, itself flushed.  No temporary file and no rename of a
// file, no flush of a file alone: nothing a run that keeps the other files
// of its directories whole could leave out.  Seconds.
double timeFloor(const std::vector<OutputFile>& files, const fs::path& to, unsigned threads) {
    const fs::path fresh = to / "new", placed = to / "placed";
    for (const auto& f : files) fs::create_directories((fresh / f.relative).parent_path());
    flushToDisk(to);
    static const std::string filler(1 << 20, 'x');
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto write = [&] {
        for (size_t i; (i = next++) < files.size();) {
            const int fd = ::open((fresh / files[i].relative).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0) {
                failed = true;
                continue;
            }
            for (uintmax_t left = files[i].size; left > 0;) {
                const ssize_t n =
                    ::write(fd, filler.data(), static_cast<size_t>(std::min<uintmax_t>(left, filler.size())));
                if (n <= 0) {
                    failed = true;
                    break;
                }
                left -= static_cast<uintmax_t>(n);
            }
            ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
            ::close(fd);
        }
    };
    auto t0 = Clock::now();
    std::vector<std::thread> helpers;
    for (unsigned k = 1; k < threads; ++k) helpers.emplace_back(write);
    write();
    for (auto& t : helpers) t.join();
    flushToDisk(to);
    fs::rename(fresh, placed);
    if (const int fd = ::open(to.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    const double seconds = since(t0);
    if (failed) {
        std::fprintf(stderr, "floor: a file could not be written\n");
        std::exit(2);
    }
    return seconds;
}

// Answers "N" to whatever a run asks on its way, far more than it can use,
// so that running out means the run asked something new.
size_t feedAnswers(tui::Headless& headless, const char* opening, int employees, int answer = 'N') {
    headless.feed(opening);
    headless.feedKeys(std::vector<int>(static_cast<size_t>(employees) * 20 + 1000, answer));
    return headless.keysLeft();
}

// An employer's declaration: one declaration summing every employee,
// `run` answered by `opening` (and "N" to whatever else it asks).
RunResult timeEmployerRun(const fs::path& out, int employees, const std::string& opening,
                          const std::function<void()>& run, int answer = 'N') {
    RunResult r;
    tui::Headless& headless = tui::useHeadless();
    headless.clear();
    const size_t fed = feedAnswers(headless, opening.c_str(), employees, answer);
    auto t0 = Clock::now();
    try {
        run();
    } catch (const tui::KeysExhausted&) {
        std::fprintf(stderr, "the run asked more than the key script answers\n");
        return r;
    }
    r.seconds = since(t0);
    r.employees = employees;
    r.keysUsed = fed - headless.keysLeft();
    r.declarations = countDeclarations(out);
    r.ok = true;
    return r;
}

// The PIT-4R of an edition: the income year offered (the one the amounts
// come from, within the edition's years), a filing, no dismissed
// employees; the editions with a text print print it into a disk file.
RunResult timePit4r(const fs::path& out, int employees, int edition) {
    const forms::pit4r::Pit4rEdition* ed = forms::findEdition(forms::pit4r::kEditions, edition);
    if (!ed) {
        std::fprintf(stderr, "PIT-4R has no edition %d\n", edition);
        return {};
    }
    return timeEmployerRun(out, employees, ed->textPrint ? "ENTER ENTER \"N\" DOWN ENTER " : "ENTER ENTER \"N\" ",
                           [ed] { forms::pit4r::runPit4r(*ed, rt::Value(false)); });
}

// The PIT-8AR of an edition: the year offered, a filing, no dismissed
// employees; the editions with a text print print it into a disk file.
RunResult timePit8ar(const fs::path& out, int employees, int edition) {
    const forms::pit8ar::Pit8arEdition* ed = forms::findEdition(forms::pit8ar::kEditions, edition);
    if (!ed) {
        std::fprintf(stderr, "PIT-8AR has no edition %d\n", edition);
        return {};
    }
    return timeEmployerRun(out, employees, ed->textPages > 0 ? "ENTER ENTER \"N\" DOWN ENTER " : "ENTER ENTER \"N\" ",
                           [ed] { forms::pit8ar::runPit8ar(*ed, rt::Value(false)); });
}

// The monthly PIT-4 (17) or its proof PIT-4 DW (1) for December 2022 over
// the algorithms' periods: the period from the algorithms, December, no
// dismissed employees, no PFRON tax; the PIT-4's disk file, or "N" to the
// proof's grosze warning (its health contributions have grosze).  Enter
// to the rest: the count of taxpayers, the printer's notice.
RunResult timePit4(const fs::path& out, int employees, const forms::pit4::MonthlyEdition& e) {
    rt::vars().declarePrivate("pl_czy_alg", true);
    const bool text = e.output == forms::pit4::MonthlyOutput::Declaration;
    return timeEmployerRun(
        out, employees, text ? "\"T\" DOWN ENTER \"N\" ENTER DOWN ENTER " : "\"T\" DOWN ENTER \"N\" ENTER \"N\" ",
        [&e] { forms::pit4::runMonthly(e, rt::Value(false)); }, 13);
}

// The PIT-2 statement of every employee (status not 0) printed to a disk
// file: the date of filling, the device.
RunResult timePit2(const fs::path& out, int employees) {
    return timeEmployerRun(out, employees, "\"15.01.2023\" DOWN ENTER ",
                           [] { forms::pit2::runPit2(forms::pit2::pit2Edition(), rt::Value(false)); });
}

// The keys one employee of the monthly declaration costs the engine.
std::vector<std::string> pit4Keys(const forms::pit4::MonthlyEdition& e) {
    // December 2022: the proof reads the current keys.
    const forms::pit4::KeySet& k = e.keysByYear ? forms::pit4::currentKeys() : forms::pit4::olderKeys();
    std::vector<std::string> keys;
    for (const char* key : k.additional)
        if (key) keys.push_back(key);
    for (const char* key : k.income)
        if (key) keys.push_back(key);
    for (const char* key : k.advance)
        if (key) keys.push_back(key);
    return keys;
}

// The PIT-40: an e-declaration (editions 20 and 22), the text print and
// the difference written back for every employee; the PIT-8C on the same
// skeleton: an e-declaration per person with other income.  Enter
// answers what they ask on their way: the messages, the season-ticket
// costs (none), the stop question (no).
RunResult timePit40(const fs::path& out, int employees, bool pit8c, int edition) {
    RunResult r;
    rt::vars().declarePrivate("pl_tabela", "SKALA2022");
    rt::vars().declarePrivate("pl_roznica", "40");
    tui::Headless& headless = tui::useHeadless();
    headless.clear();
    // The year, no dismissed, a filing; the PIT-40 then prints into the
    // disk file.
    headless.feed(pit8c ? "\"2022\" ENTER ENTER " : "\"2022\" ENTER ENTER DOWN ENTER ");
    headless.feedKeys(std::vector<int>(static_cast<size_t>(employees) * 20 + 1000, 13));
    const size_t fed = headless.keysLeft();
    forms::pit40::RunStages stages;
    auto t0 = Clock::now();
    try {
        if (pit8c) forms::pit8c::runPit8c(forms::pit8c::pit8cEdition(edition), rt::Value(false));
        else forms::pit40::runPit40(forms::pit40::pit40Edition(edition), rt::Value(false), &stages);
    } catch (const tui::KeysExhausted&) {
        std::fprintf(stderr, "the run asked more than the key script answers\n");
        return r;
    }
    r.seconds = since(t0);
    r.amounts = stages.amounts;
    r.taxpayer = stages.taxpayer;
    r.output = stages.output;
    r.writeBack = stages.writeBack;
    r.employees = employees;
    r.keysUsed = fed - headless.keysLeft();
    r.declarations = countDeclarations(out);
    r.ok = true;
    return r;
}

// The year a run of an edition is made for: 2022, the demo's, or the last
// year of an edition filed only for earlier years (PIT-11 25: 2020, 26:
// 2020; PIT-4R 09: 2019), whose run takes the demo's payroll moved to that
// year (the algorithm rows read the years the working date gives them).
int yearServed(const forms::IncomeYears& years) {
    return years.known() && years.last != 0 && years.last < 2022 ? years.last : 2022;
}

// The PIT-11 run's opening answers.  The income year: yearServed; the
// full field leaves by itself; edition 17 asks none (its period is the
// employee's).  Then
// Enter to each question before the walk, as far as the edition asks it:
// the information number (1; from 25 on), no dismissed employees,
// e-declarations only (19 to 24), no zero forms (unless only
// e-declarations are made, 19 to 21), a filing; editions 17 and 18 print
// the text print, on a disk file.
std::string pit11Opening(const forms::pit11::Pit11Edition& ed) {
    const int year = yearServed(ed.years());
    std::string keys = ed.incomePeriod ? "" : "\"" + std::to_string(year) + "\" ";
    int questions = 2;  // no dismissed, a filing
    if (ed.asksInfoNumber) ++questions;
    const bool xmlOnly = ed.asksXmlOnly && ed.textPages > 0;
    if (xmlOnly) ++questions;
    if (!(xmlOnly && ed.zeroQuestionWhenPrinting)) ++questions;
    for (int i = 0; i < questions; ++i) keys += "ENTER ";
    if (!xmlOnly && ed.textPages > 0) keys += "DOWN ENTER ";
    return keys;
}

RunResult timeRun(const fs::path& out, int employees, int edition) {
    RunResult r;
    tui::Headless& headless = tui::useHeadless();
    headless.clear();
    const forms::pit11::Pit11Edition* ed = forms::findEdition(forms::pit11::kEditions, edition);
    if (!ed) {
        std::fprintf(stderr, "edition %d not found\n", edition);
        return r;
    }
    // The opening, then "N" to whatever the run asks on its way (the
    // grosze warning, the cost option it cannot mark: go on), far more
    // than it can use, so that running out means the run asked something
    // new.
    const size_t fed = feedAnswers(headless, pit11Opening(*ed).c_str(), employees);

    // The edition's own routine, stage by stage, to see where the time goes.
    auto routine = [&](bool correction) {
        ++r.employees;
        forms::pit11::EmployeeJob job;
        job.edition = ed;
        job.correction = correction;
        auto t0 = Clock::now();
        ed->pieces->amounts(job);
        auto t1 = Clock::now();
        rt::Value early;
        bool goOn = forms::pit11::taxpayerStage(job, early);
        auto t2 = Clock::now();
        if (goOn) forms::pit11::outputStage(job);
        auto t3 = Clock::now();
        r.amounts += std::chrono::duration<double>(t1 - t0).count();
        r.taxpayer += std::chrono::duration<double>(t2 - t1).count();
        r.output += std::chrono::duration<double>(t3 - t2).count();
        return true;
    };
    auto t0 = Clock::now();
    try {
        forms::pit11::runPit11(*ed, rt::Value(false), routine);
    } catch (const tui::KeysExhausted&) {
        std::fprintf(stderr, "the run asked more than the key script answers (after %d employees)\n", r.employees);
        return r;
    }
    r.seconds = since(t0);
    r.keysUsed = fed - headless.keysLeft();
    r.declarations = countDeclarations(out);
    r.ok = true;
    return r;
}

struct EngineResult {
    double seconds = 0;
    int employees = 0;
    long long checksum = 0;
};

// One pass of the runs' amounts alone: one engine for the walk, as the run keeps one, MAIN
// and ARCHIW read in the batches of employees the walks read them in; the
// PIT-11's keys as sums with its row F, the employer's declarations' month
// by month (the employee read once, as their summing reads him).
// `employeeOnce`: the employee is read once per record and every key asked
// of him, as the PIT-11's and the PIT-40's routines do; otherwise each key
// reads him.
EngineResult timeEngine(const std::vector<std::string>& keys, bool monthly, const char* breakdownKey,
                        algorithms::Naming naming, bool employeeOnce = false) {
    EngineResult r;
    if (rt::Status opened = family::openSet("MAIN | ARCHIW | ALGORYTM", "SSS"); !opened) {
        std::fprintf(stderr, "tables: %s\n", opened.message().c_str());
        std::exit(2);
    }
    family::loadPayrollCatalogue(1);
    db::Table& main = *db::areas().find("main");
    db::Table& archiw = *db::areas().find("archiw");
    const size_t nrPrac = static_cast<size_t>(main.fieldIndex("nr_prac"));
    r.employees = static_cast<int>(main.recCount());
    {
        db::areas().select("main");
        long long sum = 0;
        auto t0 = Clock::now();
        algorithms::RunEngine run;
        algorithms::CallContext ctx = algorithms::CallContext::fromVariables();
        ctx.czyAlgorytm = true;
        // MAIN, ARCHIW and the algorithm rows read in the batches the runs'
        // walks read them in.
        forms::EmployeeBatches batches(main, {"archiw", "algorytm"});
        for (main.goTop(); !main.eof(); main.skip(1), batches.next()) {
            if (monthly) {
                // As the employer's runs sum: an employee the archive
                // holds no record of adds nothing; the employee read once.
                if (!archiw.seek(main.get(nrPrac), false)) continue;
                const algorithms::Employee employee = run.employee();
                for (const std::string& k : keys)
                    for (const auto& m : run.monthlyAmounts(employee, k).months) sum += m.grosze();
                continue;
            }
            if (employeeOnce) {
                const algorithms::Employee employee = run.employee();
                for (const std::string& k : keys) sum += run.amount(employee, k).grosze();
                if (breakdownKey)
                    if (auto parts = run.breakdown(employee, breakdownKey))
                        for (const auto& p : *parts) sum += p.value.grosze();
                continue;
            }
            for (const std::string& k : keys) sum += run.amount(ctx, k).grosze();
            if (breakdownKey)
                if (auto parts = run.breakdown(ctx, breakdownKey, naming))
                    for (const auto& p : *parts) sum += p.value.grosze();
        }
        r.seconds = since(t0);
        r.checksum = sum;
    }
    family::closeAllSets();
    return r;
}

// The PIT-2 asks the engine nothing: its counterpart is one pass of the run's walk as
// the run walks it, MAIN in the walk's batches of employees under one read
// hold each, MAIN_2 moved along by its relation (the record each statement is
// made from); nothing else is read.  (A walk of MAIN alone, a record and
// its lock at a time, cost more than this and read less.)
EngineResult timePit2Walk() {
    EngineResult r;
    if (rt::Status opened = family::openSet("MAIN | MAIN_2", "ss"); !opened) {
        std::fprintf(stderr, "tables: %s\n", opened.message().c_str());
        std::exit(2);
    }
    db::Table& main = *db::areas().find("main");
    db::Table& main2 = *db::areas().find("main_2");
    db::areas().select("main");
    main.clearRelations();
    main.setRelation(db::areas().areaOf("main_2"), main.compile("nr_prac"));
    r.employees = static_cast<int>(main.recCount());
    {
        long long sum = 0;
        auto t0 = Clock::now();
        forms::EmployeeBatches batches(main);
        for (main.goTop(); !main.eof(); main.skip(1), batches.next()) sum += main.recNo() + main2.recNo();
        r.seconds = since(t0);
        r.checksum = sum;
    }
    family::closeAllSets();
    return r;
}

// One round: the run, the engine beside it and the floor of its files.
struct Round {
    RunResult run;
    EngineResult engine;
    double floorSeconds = 0;
};

// The minimum, median and maximum of the rounds' values of one figure (the
// median of an even count: the mean of the middle two).
struct Spread {
    double min = 0, median = 0, max = 0;
    static Spread of(std::vector<double> v) {
        Spread s;
        if (v.empty()) return s;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        s.min = v.front();
        s.max = v.back();
        s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
        return s;
    }
    // "min, median, max", each in `format`.
    std::string text(const char* format) const {
        char one[3][32];
        std::snprintf(one[0], sizeof one[0], format, min);
        std::snprintf(one[1], sizeof one[1], format, median);
        std::snprintf(one[2], sizeof one[2], format, max);
        return std::string(one[0]) + ", " + one[1] + ", " + one[2];
    }
};

// The CPU (user and system, every thread) a run that writes a declaration
// for every employee may take per employee at 20,000 employees, in us:
// what it takes from the machine's other users (docs/PERFORMANCE.md,
// "Goals").
struct CpuGoal {
    double pit11, pit40;
};
constexpr CpuGoal kCpuGoal{150, 175};

}  // namespace

// The keys one employee of the PIT-4R edition costs the engine: every key
// of its summing, in order, each as often as the run asks it.
std::vector<std::string> pit4rKeys(int edition) {
    std::vector<std::string> keys;
    const forms::pit4r::Pit4rEdition* ed = forms::findEdition(forms::pit4r::kEditions, edition);
    if (!ed) return keys;
    for (const auto& step : forms::pit4r::sumSteps(ed->keys))
        keys.insert(keys.end(), step.keys.begin(), step.keys.end());
    return keys;
}

// The keys one employee of the PIT-8AR edition costs the engine: one per row.
std::vector<std::string> pit8arKeys(int edition) {
    std::vector<std::string> keys;
    const forms::pit8ar::Pit8arEdition* ed = forms::findEdition(forms::pit8ar::kEditions, edition);
    if (!ed) return keys;
    for (const auto& step : forms::pit8ar::sumSteps(*ed)) keys.insert(keys.end(), step.keys.begin(), step.keys.end());
    return keys;
}

const char* const kRunUsage =
    "usage: bench_forms [PIT-11 N | PIT-4R N | PIT-8AR N | PIT-40 N | PIT-8C N | PIT-4 17 | PIT-4DW 1 | PIT-2 6]\n"
    "                   [--employees N] [--months M] [--runs R] [--dir DIR] [--mark]\n"
    "  N: an edition of the form, a row of its kEditions (default: the newest PIT-11)\n"
    "  R: the rounds of run, engine and floor, each figure printed as their minimum, median and maximum "
    "(default 5)\n";

int main(int argc, char** argv) {
    if (tools::helpAsked(argc, argv, (std::string(kRunUsage) + kOfficialUsage).c_str())) return 0;
    if (argc > 1 && !std::strcmp(argv[1], "official")) return benchOfficialForms(argc, argv);
    int employees = 5000, months = 24, runs = 5;
    std::string dir, form = "PIT-11";
    bool mark = false;
    int edition = forms::pit11::kEditions.back().number;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--employees") && i + 1 < argc) employees = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--months") && i + 1 < argc) months = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--dir") && i + 1 < argc) dir = argv[++i];
        else if (!std::strcmp(argv[i], "--employees") || !std::strcmp(argv[i], "--months") ||
                 !std::strcmp(argv[i], "--runs") || !std::strcmp(argv[i], "--dir"))
            return tools::badCommandLine("bench_forms", std::string(argv[i]) + " needs a value", kRunUsage);
        else if (!std::strcmp(argv[i], "--mark")) mark = true;
        else if (tools::looksLikeOption(argv[i])) return tools::unknownOption("bench_forms", argv[i], kRunUsage);
        else words.push_back(argv[i]);
    }
    if (runs < 1) return tools::badCommandLine("bench_forms", "--runs needs a count of at least 1", kRunUsage);
    if (words.size() == 2) {
        form = words[0];
        edition = std::atoi(words[1].c_str());
    }
    if (words.size() == 1 || words.size() > 2 ||
        (form != "PIT-11" && form != "PIT-4R" && form != "PIT-8AR" && form != "PIT-40" && form != "PIT-8C" &&
         form != "PIT-4" && form != "PIT-4DW" && form != "PIT-2") ||
        (form == "PIT-2" && edition != 6) || (form == "PIT-4" && edition != 17) ||
        (form == "PIT-4DW" && edition != 1) ||
        (form == "PIT-11" && !forms::findEdition(forms::pit11::kEditions, edition)) ||
        (form == "PIT-40" && !forms::findEdition(forms::pit40::kEditions, edition)) ||
        (form == "PIT-8C" && !forms::findEdition(forms::pit8c::kEditions, edition))) {
        return tools::badCommandLine("bench_forms", "no such form edition", kRunUsage);
    }
    const bool pit8ar = form == "PIT-8AR";
    const bool pit2 = form == "PIT-2";
    // The employer's declarations sum every employee month by month.
    const bool pit4r = form == "PIT-4R" || pit8ar;
    const forms::pit4::MonthlyEdition* monthly =
        form == "PIT-4"
            ? forms::findEditionBy(forms::pit4::kMonthlyEditions, "PIT4_17", &forms::pit4::MonthlyEdition::runName)
        : form == "PIT-4DW"
            ? forms::findEditionBy(forms::pit4::kMonthlyEditions, "PIT4DW_1", &forms::pit4::MonthlyEdition::runName)
            : nullptr;
    const bool pit8c = form == "PIT-8C";
    const bool pit40 = form == "PIT-40" || pit8c;
    const forms::pit4r::Pit4rEdition* ed4r =
        pit4r && !pit8ar ? forms::findEdition(forms::pit4r::kEditions, edition) : nullptr;
    const char* writes = pit2      ? "the text print of every employee's statement to a disk file (no amounts read)"
                         : monthly ? (form == "PIT-4" ? "one declaration for all, the text print to a disk file"
                                                      : "one proof for all, its official form")
                         : pit8c   ? "one e-declaration per person with other income"
                         : pit40   ? (forms::findEdition(forms::pit40::kEditions, edition)->declaration()
                                          ? "one e-declaration per employee, the text print to a disk file, the "
                                            "difference written back to DANE_WE"
                                          : "no e-declaration (the edition has none): the text print to a disk file, "
                                            "the difference written back to DANE_WE")
                         : pit4r ? (ed4r && ed4r->textPrint ? "one e-declaration for all, the text print to a disk file"
                                                            : "one e-declaration for all")
                         : edition == 17 ? "no e-declaration (the edition has none): the text print to a disk file"
                         : edition == 18 ? "one e-declaration per employee, the text print to a disk file"
                                         : "one e-declaration per employee";
    // The PIT-11's keys by its layout: the five-character keys of 17 to 24
    // (row F of 24 from box 91; 17 to 21 have no row 12, which asks no key),
    // the seven-character keys of 25 to 27.
    // The run asks each of them once: the advances of E4 (row 7 before 25)
    // that the shared list asks again for the grosze test are looked at
    // again by the run without asking the engine, so the engine pass asks
    // each key once too.
    const std::vector<std::string> pit11Keys = [&] {
        std::vector<std::string> all = edition >= 25 ? bench::pit11Keys() : bench::pit11OlderKeys(), once;
        for (auto& k : all)
            if (std::find(once.begin(), once.end(), k) == once.end()) once.push_back(std::move(k));
        return once;
    }();
    // The PIT-8C asks the engine only for the kinds of income of box 91.
    const char* breakdownKey = pit8c            ? " 91  "
                               : pit4r || pit40 ? nullptr
                               : edition >= 25  ? "50621  "
                               : edition == 24  ? " 91  "
                                                : nullptr;
    auto keysOf = [&]() {
        if (pit2) return std::vector<std::string>{};
        if (monthly) return pit4Keys(*monthly);
        return pit8c    ? std::vector<std::string>{}
               : pit40  ? forms::annual::annualKeys()
               : pit8ar ? pit8arKeys(edition)
               : pit4r  ? pit4rKeys(edition)
                        : pit11Keys;
    };
    bool temporary = dir.empty();
    if (temporary) {
        char tmpl[] = "/tmp/bench_formsXXXXXX";
        if (!mkdtemp(tmpl)) return 2;
        dir = tmpl;
    }
    const fs::path root = fs::path(dir) / "data";
    const fs::path out = fs::path(dir) / "out";
    // A directory of an earlier run is used again: what it left of the
    // benchmark's own folders goes first, so nothing is timed or counted
    // twice and the copies below find no files in their way.
    for (const char* own : {"data", "out", "pristine", "floor"}) fs::remove_all(fs::path(dir) / own);
    fs::create_directories(root);
    fs::create_directories(out);

    family::DemoOptions o;
    o.employees = employees;
    o.months = months;
    if (form == "PIT-11" && edition != 17)
        o.archivedYear = yearServed(forms::findEdition(forms::pit11::kEditions, edition)->years());
    if (ed4r) o.archivedYear = yearServed(ed4r->years);
    auto tDemo = Clock::now();
    std::string err = family::makeDemo(root.string(), o);
    if (!err.empty()) {
        std::fprintf(stderr, "demo data: %s\n", err.c_str());
        return 2;
    }
    flushToDisk(root);
    std::printf("demo data set: %d employees, %d months, made and flushed in %.1f s\n", employees, months,
                since(tDemo));

    tui::useHeadless();
    registerServices();
    ui::resetPaletteState();
    family::screen::resetFamilyWindows();
    family::screen::resetStatus();
    ui::loadPalette("KOLOR0");
    declaration::setXmlTemplateDir(std::string(TORVELA_SOURCE_DIR) + "/data");
    family::screen::setFormLayoutDir(std::string(TORVELA_SOURCE_DIR) + "/data/forms");
    family::screen::setTextTemplateDir(std::string(TORVELA_SOURCE_DIR) + "/data/text");
    family::setFamilyRoot(root.string());
    if (rt::Status started = family::iniFirm(); !started) {
        std::fprintf(stderr, "working context: %s\n", started.message().c_str());
        return 2;
    }
    rt::paths().mapDrive('E', out.string());

    // Each round runs on a fresh copy of the data set into an empty output
    // directory, then the engine and the floor beside it; the round's
    // ratios set its run against them.
    const fs::path pristine = fs::path(dir) / "pristine";
    fs::copy(root, pristine, fs::copy_options::recursive);
    std::vector<Round> rounds;
    const std::vector<std::string> keys = keysOf();
    std::vector<OutputFile> files;
    unsigned floorThreads = 1;
    for (int round = 0; round < runs; ++round) {
        if (round > 0) {
            fs::remove_all(root);
            fs::copy(pristine, root, fs::copy_options::recursive);
            fs::remove_all(out);
            fs::create_directories(out);
            // The copy and the removal of the round before are on the disk
            // before the run's time starts.
            flushToDisk(root);
            if (rt::Status started = family::iniFirm(); !started) {
                std::fprintf(stderr, "working context: %s\n", started.message().c_str());
                return 2;
            }
        }
        Round r;
        {
            rt::PrivateFrame frame;
            declareRunParameters();
            const double waitedBefore = rt::syncWaitSeconds();
            const CpuTime cpuBefore = CpuTime::now();
            const double startedAt = monotonicSeconds();
            r.run = pit2      ? timePit2(out, employees)
                    : monthly ? timePit4(out, employees, *monthly)
                    : pit40   ? timePit40(out, employees, pit8c, edition)
                    : pit8ar  ? timePit8ar(out, employees, edition)
                    : pit4r   ? timePit4r(out, employees, edition)
                              : timeRun(out, employees, edition);
            if (!r.run.ok) return 2;
            r.run.cpu = CpuTime::now() - cpuBefore;
            if (mark) std::printf("run %d: from %.6f to %.6f\n", round + 1, startedAt, monotonicSeconds());
            r.run.flushWait = rt::syncWaitSeconds() - waitedBefore;
            declaration::releaseDeclarationTree();
            family::closeAllSets();
            db::areas().closeAll();
        }
        {
            rt::PrivateFrame frame;
            declareRunParameters();
            // The PIT-8C names only the kinds of income it takes, the non-zero ones.
            r.engine = pit2 ? timePit2Walk()
                            : timeEngine(keys, pit4r, breakdownKey,
                                         pit8c ? algorithms::Naming::NonZero : algorithms::Naming::All,
                                         form == "PIT-11" || form == "PIT-40");
        }
        // The files the run wrote, their floor written beside them: on the
        // threads the run writes its files on (one file: the run's own).
        // Each round's floor goes into a floor of its own, the one before
        // removed.
        files = filesBelow(out);
        floorThreads = files.size() > 1 ? rt::fileWriterThreads() : 1;
        fs::remove_all(fs::path(dir) / "floor");
        r.floorSeconds = timeFloor(files, fs::path(dir) / "floor", floorThreads);
        rounds.push_back(r);
    }
    uintmax_t bytes = 0;
    for (const auto& f : files) bytes += f.size;

    // Every figure of the rounds, per employee where it is a time.
    auto per = [](double s, int n) { return n > 0 ? s / n * 1e6 : 0.0; };
    auto figure = [&rounds](const std::function<double(const Round&)>& of) {
        std::vector<double> v;
        for (const Round& r : rounds) v.push_back(of(r));
        return Spread::of(std::move(v));
    };
    const auto perRun = [&](const Round& r) { return per(r.run.seconds, r.run.employees); };
    const auto perEngine = [&](const Round& r) { return per(r.engine.seconds, r.engine.employees); };
    const auto perFloor = [&](const Round& r) { return per(r.floorSeconds, r.run.employees); };
    const auto perStage = [&](double RunResult::*stage) {
        return figure([&, stage](const Round& r) { return per(r.run.*stage, r.run.employees); });
    };
    const RunResult& last = rounds.back().run;
    const EngineResult& lastEngine = rounds.back().engine;
    // The runs that write a declaration for every employee are held to
    // their CPU per employee; the others, which write one file or a few,
    // to their CPU against their wall time.
    const double cpuGoal = form == "PIT-11" ? kCpuGoal.pit11 : form == "PIT-40" ? kCpuGoal.pit40 : 0;
    // Only the forms that write one file are held to a ratio against
    // their engine alone (the PIT-2's engine is its walk).
    const double engineGoal = form == "PIT-11" || form == "PIT-40" ? 0 : pit2 ? 2.5 : 2;
    char goal[64] = "";
    std::printf("%d runs; each figure is the minimum, median and maximum of the runs\n", runs);
    std::printf("run    %s %d: %6d employees, %d declarations, %zu keys read: %s us/employee (%s s)\n", form.c_str(),
                edition, last.employees, last.declarations, last.keysUsed, figure(perRun).text("%.1f").c_str(),
                figure([](const Round& r) { return r.run.seconds; }).text("%.2f").c_str());
    std::printf("         writes %s: %zu files, %ju bytes\n", writes, files.size(), bytes);
    std::printf("         CPU (user + system, every thread) %s us/employee",
                figure([&](const Round& r) { return per(r.run.cpu.total(), r.run.employees); }).text("%.1f").c_str());
    if (cpuGoal > 0) std::printf(" (goal: at most %.0f at 20,000 employees)", cpuGoal);
    std::printf("; of its wall time: %s%s\n",
                figure([](const Round& r) { return r.run.seconds > 0 ? r.run.cpu.total() / r.run.seconds : 0.0; })
                    .text("%.2f")
                    .c_str(),
                cpuGoal > 0 ? "" : " (goal: at most 1.5)");
    std::printf("         waited for the disk at its end: %s ms (goal: at most 100 ms at 20,000 employees)\n",
                figure([](const Round& r) { return r.run.flushWait * 1e3; }).text("%.0f").c_str());
    if (!pit4r && !pit40 && !monthly && !pit2)
        std::printf("         stages (us/employee): amounts %s; taxpayer %s; output %s; outside the routine %s\n",
                    perStage(&RunResult::amounts).text("%.1f").c_str(),
                    perStage(&RunResult::taxpayer).text("%.1f").c_str(),
                    perStage(&RunResult::output).text("%.1f").c_str(),
                    figure([&](const Round& r) {
                        return per(r.run.seconds - r.run.amounts - r.run.taxpayer - r.run.output, r.run.employees);
                    })
                        .text("%.1f")
                        .c_str());
    if (form == "PIT-40")
        std::printf(
            "         stages (us/employee): amounts %s; taxpayer %s; output %s; write-back %s (goal: at most 5); the "
            "rest (walk, lock, windows, questions, end of run) %s\n",
            perStage(&RunResult::amounts).text("%.1f").c_str(), perStage(&RunResult::taxpayer).text("%.1f").c_str(),
            perStage(&RunResult::output).text("%.1f").c_str(), perStage(&RunResult::writeBack).text("%.1f").c_str(),
            figure([&](const Round& r) {
                return per(r.run.seconds - r.run.amounts - r.run.taxpayer - r.run.output - r.run.writeBack,
                           r.run.employees);
            })
                .text("%.1f")
                .c_str());
    std::printf("engine alone:    %6d employees, %zu keys%s: %s us/employee (checksum %lld)\n", lastEngine.employees,
                keys.size(),
                pit2           ? " (the run's walk: MAIN, MAIN_2 by its relation)"
                : pit4r        ? " month by month"
                : breakdownKey ? " + row F"
                               : "",
                figure(perEngine).text("%.1f").c_str(), lastEngine.checksum);
    std::printf(
        "floor: the same %zu files written durably under their final names into a new directory on %u "
        "thread(s), one flush, one rename: %s us/employee\n",
        files.size(), floorThreads, figure(perFloor).text("%.1f").c_str());
    std::printf("run above the engine: %s us/employee\n",
                figure([&](const Round& r) { return perRun(r) - perEngine(r); }).text("%.1f").c_str());
    if (engineGoal > 0) std::snprintf(goal, sizeof goal, " (goal: at most %.1f)", engineGoal);
    std::printf(
        "ratio run / engine: %s%s\n",
        figure([&](const Round& r) { return perEngine(r) > 0 ? perRun(r) / perEngine(r) : 0.0; }).text("%.2f").c_str(),
        goal);
    std::printf("ratio run / (engine + floor): %s (goal: at most 1.2)\n",
                figure([&](const Round& r) {
                    const double below = perEngine(r) + perFloor(r);
                    return below > 0 ? perRun(r) / below : 0.0;
                })
                    .text("%.2f")
                    .c_str());
    if (temporary) std::filesystem::remove_all(dir);
    return 0;
}
