// Converts a table of many rows the way a supplement's script does (every
// record read into a new structure with one field more, through a "[dbase]"
// section) and does the same copy with the table engine directly (read and
// append); prints both times and their ratio.  Goal: at most 1.2.  It also
// times the installation's check before any change alone (the script read,
// the table it converts read whole, every record's fields and memo blocks as
// the conversion reads them) and prints it beside the conversion, which
// makes the same check first.  Goal: at most 0.5 of the conversion.
//
//   bench_zelvin [rows] [directory] [rounds]   rows 1000000, rounds 3
//
// The two legs run alternately, `rounds` times each (the first leg of a
// round is the other one in the next), on the same input: the installed
// table, written once at the start and warm in the page cache.  Before each
// leg the other's output is removed, a fresh empty table of the new
// structure is made, and the file system is flushed, so that no leg pays for
// writing back what was written before it.  The conversion is the whole
// installation of the script: its journal, the copy of the installed table
// it converts in, the flush of that copy and its hand-over are its own work
// and are timed with it; the engine's copy writes only the new table.  The
// ratio is of the best time of each leg (the median's is printed too).
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "db/work_areas.h"
#include "installer/installer.h"
#include "rt/error.h"
#include "rt/path.h"
#include "tui/start.h"

#include "../common/command_line.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The processor time of this process so far (user and system), in seconds.
double cpuSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Flushes the file system a directory is on.
void flushToDisk(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::syncfs(fd);
    ::close(fd);
}

db::FieldDef F(const char* name, char type, int len, int dec = 0) {
    db::FieldDef f;
    f.name = name;
    f.type = type;
    f.len = len;
    f.dec = dec;
    return f;
}

std::vector<db::FieldDef> oldFields() {
    return {F("NR_PRAC", 'C', 8), F("NAZWISKO", 'C', 30), F("KWOTA", 'N', 12, 2), F("DATA", 'D', 8), F("ROK", 'N', 4)};
}

void makeOld(const std::string& path, size_t rows) {
    db::Table::create(path, oldFields());
    db::areas().use(path, "OLD", db::OpenMode::Exclusive, -1);
    db::Table& t = db::areas().cur();
    for (size_t i = 0; i < rows; ++i) {
        t.appendBlank();
        t.put(0, rt::Value(std::to_string(100000 + i % 5000)));
        t.put(1, rt::Value("Nazwisko " + std::to_string(i % 977)));
        t.put(2, rt::Value(static_cast<double>(i % 100000) / 100.0));
        t.put(3, rt::Value(rt::Date::fromYmd(2020 + static_cast<int>(i % 5), 1 + static_cast<int>(i % 12), 1)));
        t.put(4, rt::Value(static_cast<double>(2020 + i % 5)));
    }
    db::areas().closeAll();
}

void makeNew(const std::string& path) {
    auto fields = oldFields();
    fields.push_back(F("STAWKA", 'N', 8, 2));
    db::Table::create(path, fields);
}

// The engine's own copy: read every record, append it to the new structure.
void engineCopy() {
    db::areas().use("C:\\SYS\\OSOBY.DBF", "OLD", db::OpenMode::Exclusive, -1);
    db::Table& from = db::areas().cur();
    db::areas().use("C:\\SUPP\\DIRECT.DBF", "NEW", db::OpenMode::Exclusive, -1);
    db::Table& to = db::areas().cur();
    for (from.goTop(); !from.eof(); from.skip()) {
        to.appendBlank();
        for (size_t i = 0; i < from.fieldCount(); ++i) to.put(i, from.get(i));
    }
    db::areas().closeAll();
}

// The script of the conversion.
installer::ScriptLines conversionScript() {
    installer::ScriptLines lines;
    int no = 0;
    for (const char* l : {"[dbase]", "src_base=OSOBY_N.DBF|nowa", "dst_base=OSOBY.DBF|stara",
                          "rek_blok={|| u_zm1:=READ_REKORD(), DBSELECTAR('nowa'), DBAPPEND(), WRITE_REKORD(u_zm1),"
                          " DBSELECTAR('stara')}",
                          "-"})
        lines.push_back({l, ++no});
    return lines;
}

// The same through a script's conversion.
bool scriptConversion() { return installer::runLines(conversionScript(), "C:\\SUPP\\", "C:\\SYS\\"); }

// The check the installation makes before it, alone.
bool checkBeforeConversion() { return installer::checkLines(conversionScript(), "C:\\SUPP\\", "C:\\SYS\\"); }

struct Leg {
    std::vector<double> wall, cpu;
    double best() const { return *std::min_element(wall.begin(), wall.end()); }
    double median() const {
        std::vector<double> w = wall;
        std::sort(w.begin(), w.end());
        return w.size() % 2 ? w[w.size() / 2] : (w[w.size() / 2 - 1] + w[w.size() / 2]) / 2;
    }
    double bestCpu() const { return *std::min_element(cpu.begin(), cpu.end()); }
};

}  // namespace

int main(int argc, char** argv) {
    const char* const usage = "usage: bench_zelvin [ROWS [DIR [ROUNDS]]]   (ROWS 1000000, ROUNDS 3)\n";
    if (tools::helpAsked(argc, argv, usage)) return 0;
    for (int i = 1; i < argc; ++i)
        if (tools::looksLikeOption(argv[i])) return tools::unknownOption("bench_zelvin", argv[i], usage);
    if (argc > 4) return tools::badCommandLine("bench_zelvin", "too many arguments", usage);
    size_t rows = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    fs::path dir = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "bench_zelvin";
    int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    try {
        fs::create_directories(dir / "SUPP");
        fs::create_directories(dir / "SYS" / "exe");  // where the installation's time stamp goes
        int n = 1;
        char* none[] = {argv[0], const_cast<char*>("--keys"), const_cast<char*>("/dev/null"), nullptr};
        n = 3;
        tui::Session ui = tui::start(n, none);
        installer::registerInstaller(rt::functions());
        rt::paths().mapDrive('C', fs::absolute(dir).string());
        rt::paths().setCurrentDrive('C');

        std::printf("bench_zelvin: %zu rows, %d rounds\n", rows, rounds);
        makeOld("C:\\SYS\\OSOBY.DBF", rows);

        Leg direct, script, check;
        bool ok = true;
        // Each leg from the same state: its output made empty, nothing of
        // the other's waiting to be written.
        auto time = [&](Leg& leg, const char* output, auto&& run) {
            fs::remove(rt::Path::toHost("C:\\SUPP\\DIRECT.DBF"));
            fs::remove(rt::Path::toHost("C:\\SUPP\\OSOBY_N.DBF"));
            makeNew(output);
            flushToDisk(dir);
            const double c0 = cpuSeconds();
            const auto t0 = Clock::now();
            run();
            leg.wall.push_back(since(t0));
            leg.cpu.push_back(cpuSeconds() - c0);
        };
        for (int r = 0; r < rounds; ++r) {
            auto engineLeg = [&] { time(direct, "C:\\SUPP\\DIRECT.DBF", engineCopy); };
            auto scriptLeg = [&] { time(script, "C:\\SUPP\\OSOBY_N.DBF", [&] { ok = scriptConversion() && ok; }); };
            auto checkLeg = [&] { time(check, "C:\\SUPP\\OSOBY_N.DBF", [&] { ok = checkBeforeConversion() && ok; }); };
            if (r % 2 == 0) engineLeg(), scriptLeg(), checkLeg();
            else checkLeg(), scriptLeg(), engineLeg();
            std::printf(
                "round %d: engine copy %6.2f s (cpu %5.2f), script convert %6.2f s (cpu %5.2f), its check %6.2f s\n",
                r + 1, direct.wall.back(), direct.cpu.back(), script.wall.back(), script.cpu.back(), check.wall.back());
        }

        std::printf("engine copy     %8.2f s best, %8.2f s median, %6.2f s cpu best\n", direct.best(), direct.median(),
                    direct.bestCpu());
        std::printf("script convert  %8.2f s best, %8.2f s median, %6.2f s cpu best %s\n", script.best(),
                    script.median(), script.bestCpu(), ok ? "" : "(FAILED)");
        std::printf("median ratio    %8.2f\n", script.median() / direct.median());
        std::printf("ratio           %8.2f (best of each; goal <= 1.2)\n", script.best() / direct.best());
        std::printf("check           %8.2f s best, %8.2f s median, %6.2f s cpu best\n", check.best(), check.median(),
                    check.bestCpu());
        std::printf("check ratio     %8.2f (check / script convert, best of each; goal <= 0.5)\n",
                    check.best() / script.best());
        fs::remove_all(dir);
        return ok ? 0 : 1;
    } catch (const rt::Error& e) {
        std::fprintf(stderr, "bench_zelvin: %s\n", e.what());
        return 1;
    }
}
