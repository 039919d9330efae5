// Converts a table of many rows the way a supplement's script does (every
// record read into a new structure with one field more, through a "[dbase]"
// section) and does the same copy with the table engine directly (read and
// append); prints both times and their ratio.  Goal: at most 1.5.
//
//   bench_zelvin [rows] [directory]      rows default 1000000

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "db/work_areas.h"
#include "installer/installer.h"
#include "rt/error.h"
#include "rt/path.h"
#include "tui/start.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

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

}  // namespace

int main(int argc, char** argv) {
    size_t rows = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    fs::path dir = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "bench_zelvin";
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

        std::printf("bench_zelvin: %zu rows\n", rows);
        makeOld("C:\\SYS\\OSOBY.DBF", rows);

        // The engine's own copy: read every record, append it to the new structure.
        makeNew("C:\\SUPP\\DIRECT.DBF");
        auto t0 = Clock::now();
        {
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
        double direct = since(t0);

        // The same through a script's conversion.
        makeNew("C:\\SUPP\\OSOBY_N.DBF");
        installer::ScriptLines lines;
        int no = 0;
        for (const char* l : {"[dbase]", "src_base=OSOBY_N.DBF|nowa", "dst_base=OSOBY.DBF|stara",
                              "rek_blok={|| u_zm1:=READ_REKORD(), DBSELECTAR('nowa'), DBAPPEND(), WRITE_REKORD(u_zm1),"
                              " DBSELECTAR('stara')}",
                              "-"})
            lines.push_back({l, ++no});
        t0 = Clock::now();
        bool ok = installer::runLines(lines, "C:\\SUPP\\", "C:\\SYS\\");
        double script = since(t0);

        std::printf("engine copy     %8.2f s\n", direct);
        std::printf("script convert  %8.2f s %s\n", script, ok ? "" : "(FAILED)");
        std::printf("ratio           %8.2f (goal <= 1.5)\n", script / direct);
        fs::remove_all(dir);
        return ok ? 0 : 1;
    } catch (const rt::Error& e) {
        std::fprintf(stderr, "bench_zelvin: %s\n", e.what());
        return 1;
    }
}
