// make_supplement: a sample installed system and a delivered supplement for
// trying zelvin.
//
//   make_supplement DIR [--enterprises N] [--rows N] [--divide-by-zero E:R]
//
// DIR stands for drive C:.  DIR/SYS is the installed system (EXE with its
// version file, PRZEDS.DBF with its enterprises and their folders, each
// holding ZAKLAD.DBF and OSOBY.DBF); DIR/SUPP the supplement: a program
// file, the new structure of OSOBY (one field more) and "update.dat", the
// scrambled script that checks the version, copies the program into EXE and
// every enterprise's folder, converts OSOBY in every enterprise and records
// the new version.  "update.ini" beside it is the same script in plain text.
//
// --enterprises N (default 2) enterprises "01", "02", ...; --rows N
// (default 2) rows of OSOBY in each.
//
// --divide-by-zero E:R: OSOBY holds a salary and a work-time fraction, and
// the supplement's record expression works out an hourly rate by dividing
// the one by the other; the fraction is 0 in record R of enterprise E, so
// the conversion fails there, every time, after the enterprises before E
// are converted.  DIR/SUPP2 is then the corrected supplement (the same with
// the division guarded), which can take the unfinished installation over.
//
//   make_supplement --demo DIR
//
// A supplement of a firm's own for the demo data set that make_demo made in
// DIR (drive C:, the installed system C:\VOVOR): DIR/SUPP gets MAIN_N.DBF,
// MAIN's structure (as the first enterprise's MAIN.DBF has it) with the
// field EMAIL C(40) after the last, a "czytaj.txt" and the script that
// checks the system's version (C:\VOVOR\wersja.xpf, written here with
// version 1), copies czytaj.txt into the system directory, converts MAIN in
// every enterprise and records version 2.  MAIN is walked in record order,
// its deleted records included and carried as deleted, so that every record
// keeps its number and the family's index files of MAIN (one entry for each
// record) answer for the new table as they stand.
// Installed with `cd DIR/SUPP && zelvin --root DIR -katalog 'C:\VOVOR'`.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "db/work_areas.h"
#include "installer/installer.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/memfile.h"
#include "rt/path.h"

#include "../common/command_line.h"

namespace {

namespace fs = std::filesystem;

db::FieldDef F(const char* name, char type, int len, int dec = 0) {
    db::FieldDef f;
    f.name = name;
    f.type = type;
    f.len = len;
    f.dec = dec;
    return f;
}

// A table of `count` rows, row i (from 1) filled by `row`; `dos` below
// drive C:, which stands for DIR.
void table(const std::string& dos, std::vector<db::FieldDef> fields, long count,
           const std::function<std::vector<rt::Value>(long)>& row) {
    db::Table::create(dos, fields);
    if (rt::Status s = db::areas().use(dos, "T", db::OpenMode::Exclusive, -1); !s) throw rt::Error(s.message());
    db::Table& t = db::areas().cur();
    for (long i = 1; i <= count; ++i) {
        t.appendBlank();
        std::vector<rt::Value> values = row(i);
        for (size_t k = 0; k < values.size(); ++k) t.put(k, values[k]);
    }
    db::areas().closeAll();
}

void table(const std::string& dos, std::vector<db::FieldDef> fields, const std::vector<std::vector<rt::Value>>& rows) {
    table(dos, std::move(fields), static_cast<long>(rows.size()), [&](long i) { return rows[i - 1]; });
}

// The closing section's message of a failed installation: the version
// read, or (its file not there, the slot left empty) none.
const char* const kClosingFailure =
    "blad={|| KOM({'Instalacja nie zostala zakonczona.', IIF(VALTYPE(u_zm1) == 'N', 'Wersja systemu: ' +"
    " LTRIM(STR(u_zm1)), 'Nie odczytano wersji systemu.')}, 37)}";

// The script of a supplement; `record` is its rek_blok line.
std::vector<std::string> script(const std::string& title, const std::string& record) {
    return {
        "; " + title,
        "[wer]",
        "u_zm1=EXE\\wersja.xpf|wersja|2",
        "warunek={|| u_zm1 == 1}",
        "[copy]",
        "prog.exe|EXE\\prog.exe|A",
        "STATUS=+PRZEDS",
        "prog.exe|prog.exe",
        "[dbase]",
        "STATUS=+PRZEDS",
        "src_base=OSOBY_N.DBF|nowa",
        "dst_base=OSOBY.DBF|stara|przeds",
        "base_blok={|| DBSELECTAR('nowa'), _DB_ZAP(), DBSELECTAR('stara')}",
        record,
        "kon_copy=OSOBY_N.DBF|OSOBY.DBF",
        "-",
        "[koniec]",
        "ok={|| KOM('Instalacja zakonczona pomyslnie.')}",
        kClosingFailure,
    };
}

const char* const kCopyRecord =
    "rek_blok={|| u_zm1:=READ_REKORD(), DBSELECTAR('nowa'), DBAPPEND(), WRITE_REKORD(u_zm1), DBSELECTAR('stara')}";

// The hourly rate of a month's salary: salary / work-time fraction / 168.
// The first divides by a fraction of 0; the corrected one gives 0 for it.
const char* const kRateRecord =
    "rek_blok={|| u_zm1:=READ_REKORD(), DBSELECTAR('nowa'), DBAPPEND(), WRITE_REKORD(u_zm1),"
    " FIELDPUT(FIELDPOS('STAWKA'), stara->PENSJA / stara->WYMIAR / 168), DBSELECTAR('stara')}";
const char* const kGuardedRateRecord =
    "rek_blok={|| u_zm1:=READ_REKORD(), DBSELECTAR('nowa'), DBAPPEND(), WRITE_REKORD(u_zm1),"
    " FIELDPUT(FIELDPOS('STAWKA'), IIF(stara->WYMIAR == 0, 0, stara->PENSJA / stara->WYMIAR / 168)),"
    " DBSELECTAR('stara')}";

// The sample's program file.
const std::pair<std::string, std::string> kProgram{"prog.exe", "program, wersja 2\r\n"};

// The demo's supplement: MAIN gains an e-mail address in every enterprise.
// The script's shape is the sample's; the version file it checks lies in
// the system directory itself, and its record loop keeps each record of
// MAIN in its place, a deleted one deleted (the family's indexes of MAIN
// hold an entry for every record, deleted or not).
std::vector<std::string> demoScript() {
    return {
        "; Uzupelnienie firmy: pole EMAIL w tabeli pracownikow MAIN kazdego przedsiebiorstwa",
        "[wer]",
        "u_zm1=wersja.xpf|wersja|2",
        "warunek={|| u_zm1 == 1}",
        "[copy]",
        "czytaj.txt|czytaj.txt",
        "[dbase]",
        "STATUS=+PRZEDS",
        "src_base=MAIN_N.DBF|nowa",
        "dst_base=MAIN.DBF|stara|przeds",
        // Deleted records shown for the walk (SET(11): deleted records),
        // and hidden again at its end.
        "base_blok={|| u_zm2:=SET(11, .F.), DBSELECTAR('nowa'), _DB_ZAP(), DBSELECTAR('stara')}",
        "rek_blok={|| u_zm3:=DELETED(), u_zm1:=READ_REKORD(), DBSELECTAR('nowa'), DBAPPEND(), WRITE_REKORD(u_zm1),"
        " IIF(u_zm3, DBDELETE(), .t.), DBSELECTAR('stara')}",
        "rek_kon={|| SET(11, u_zm2)}",
        "kon_copy=MAIN_N.DBF|MAIN.DBF",
        "-",
        "[koniec]",
        "ok={|| KOM('Instalacja zakonczona pomyslnie.')}",
        kClosingFailure,
    };
}

// The supplement in the folder `name` of drive C:: the table `tableFile`
// of the new structure, the files `files` (name, bytes) and the script.
void supplement(const std::string& name, const std::string& tableFile, const std::vector<db::FieldDef>& newStructure,
                const std::vector<std::pair<std::string, std::string>>& files, const std::vector<std::string>& lines) {
    const std::string dos = "C:\\" + name + "\\";
    const fs::path supp = rt::Path::toHost(dos);
    fs::create_directories(supp);
    table(dos + tableFile, newStructure, {});
    for (const auto& [file, bytes] : files) std::ofstream(supp / file, std::ios::binary) << bytes;
    std::string plain;
    for (const std::string& l : lines) plain += l + "\r\n";
    std::ofstream(supp / "update.ini", std::ios::binary) << plain;
    std::string why;
    if (!installer::scrambleFile(dos + "update.ini", dos + "update.dat", &why)) throw rt::Error(why);
}

std::string code(long n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02ld", n);
    return buf;
}

const char* const kUsage =
    "usage: make_supplement DIR [--enterprises N] [--rows N] [--divide-by-zero E:R]\n"
    "       make_supplement --demo DIR\n"
    "Makes a sample installed system (DIR/SYS) of N enterprises (2) with N rows (2) in OSOBY and a\n"
    "supplement for it (DIR/SUPP); with --divide-by-zero E:R the supplement's conversion divides by zero\n"
    "at record R of enterprise E, and DIR/SUPP2 is the corrected supplement.\n"
    "With --demo, DIR is a demo data set that make_demo made: DIR/SUPP gets a supplement that adds the\n"
    "field EMAIL C(40) to MAIN in every enterprise (MAIN_N.DBF, czytaj.txt, update.ini, update.dat), and\n"
    "DIR/VOVOR/wersja.xpf is written with version 1, the version it installs on.  Install it with\n"
    "  cd DIR/SUPP && zelvin --root DIR -katalog 'C:\\VOVOR'\n";

// The demo's supplement into DIR/SUPP (the usage above); the exit status.
int demoSupplement(const char* dirArg) {
    const fs::path dir = fs::absolute(dirArg);
    std::error_code ec;
    if (!fs::is_regular_file(dir / "VOVOR" / "PRZEDS.DBF", ec) ||
        !fs::is_regular_file(dir / "VOVOR" / "PRZEDS" / "0001" / "MAIN.DBF", ec)) {
        std::fprintf(stderr, "make_supplement: %s holds no demo data set (make_demo DIR makes one)\n", dir.c_str());
        return 1;
    }
    try {
        rt::paths().mapDrive('C', dir.string());
        rt::paths().setCurrentDrive('C');
        if (rt::Status s = db::areas().use("C:\\VOVOR\\PRZEDS\\0001\\MAIN.DBF", "T", db::OpenMode::ReadOnly, -1); !s)
            throw rt::Error(s.message());
        std::vector<db::FieldDef> now = db::areas().cur().fields();
        db::areas().closeAll();
        now.push_back(F("EMAIL", 'C', 40));
        rt::writeSavedVariablesFile((dir / "VOVOR" / "wersja.xpf").string(), {{"wersja", rt::Value(1.0)}});
        const std::string readme = rt::fromBackquote(
            "Uzupel`nienie przykl`adowe: w tabeli pracowniko`w MAIN kax`dego przedsie`biorstwa przybywa pole "
            "EMAIL,\r\nadres poczty elektronicznej pracownika (40 znako`w).\r\n");
        supplement("SUPP", "MAIN_N.DBF", now, {{"czytaj.txt", readme}}, demoScript());
        std::printf("make_supplement: supplement for the demo data set %s in %s\n", dir.c_str(),
                    (dir / "SUPP").c_str());
    } catch (const rt::Error& e) {
        std::fprintf(stderr, "make_supplement: %s\n", rt::cp852ToUtf8(e.what()).c_str());
        return 1;
    }
    return 0;
}

int usage(const std::string& why) { return tools::badCommandLine("make_supplement", why, kUsage); }

// A whole positive number, or -1.
long count(const char* text) {
    char* end = nullptr;
    long n = std::strtol(text, &end, 10);
    return end && *end == '\0' && n > 0 ? n : -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (tools::helpAsked(argc, argv, kUsage)) return 0;
    if (argc < 2) return usage("no directory");
    if (std::string(argv[1]) == "--demo") {
        if (argc < 3) return usage("no directory after --demo");
        if (argc > 3) return usage("too many arguments");
        return demoSupplement(argv[2]);
    }
    if (tools::looksLikeOption(argv[1])) return tools::unknownOption("make_supplement", argv[1], kUsage);
    long enterprises = 2, rows = 2, failEnterprise = 0, failRecord = 0;
    for (int i = 2; i < argc; ++i) {
        std::string opt = argv[i];
        if (opt != "--enterprises" && opt != "--rows" && opt != "--divide-by-zero")
            return tools::looksLikeOption(argv[i]) ? tools::unknownOption("make_supplement", argv[i], kUsage)
                                                   : usage("too many arguments");
        if (i + 1 >= argc) return usage("no value for " + opt);
        const char* value = argv[++i];
        if (opt == "--enterprises" && (enterprises = count(value)) > 0 && enterprises <= 99) continue;
        if (opt == "--rows" && (rows = count(value)) > 0) continue;
        if (opt == "--divide-by-zero") {
            std::string v = value;
            size_t colon = v.find(':');
            if (colon != std::string::npos && (failEnterprise = count(v.substr(0, colon).c_str())) > 0 &&
                (failRecord = count(v.substr(colon + 1).c_str())) > 0)
                continue;
        }
        return usage("bad value for " + opt + ": " + value);
    }
    const bool dividing = failEnterprise > 0;
    if (dividing && (failEnterprise > enterprises || failRecord > rows)) {
        std::fprintf(stderr, "make_supplement: no record %ld in enterprise %ld\n", failRecord, failEnterprise);
        return 2;
    }
    try {
        // DIR is drive C:, and the tables are named by DOS paths below it, as
        // the installer names them: host paths are UTF-8, DOS paths code
        // page 852, so a DIR with Polish letters is no DOS path.
        fs::path dir = fs::absolute(argv[1]);
        fs::create_directories(dir);
        rt::paths().mapDrive('C', dir.string());
        rt::paths().setCurrentDrive('C');
        fs::path sys = dir / "SYS";
        fs::create_directories(sys / "EXE");
        rt::writeSavedVariablesFile((sys / "EXE" / "wersja.xpf").string(), {{"wersja", rt::Value(1.0)}});
        table("C:\\SYS\\PRZEDS.DBF", {F("PRZEDS", 'C', 2), F("NAZWA", 'C', 30)}, enterprises, [](long e) {
            return std::vector<rt::Value>{rt::Value(code(e)), rt::Value("Przedsiebiorstwo " + code(e))};
        });
        std::vector<db::FieldDef> old{F("NR", 'N', rows > 9999 ? 6 : 4), F("NAZWISKO", 'C', 20)};
        if (dividing) {
            old.push_back(F("PENSJA", 'N', 10, 2));
            old.push_back(F("WYMIAR", 'N', 4, 2));
        }
        for (long e = 1; e <= enterprises; ++e) {
            fs::create_directories(sys / "PRZEDS" / code(e));
            const std::string folder = "C:\\SYS\\PRZEDS\\" + code(e) + "\\";
            table(folder + "ZAKLAD.DBF", {F("NAZWA", 'C', 30)}, {{rt::Value("Zaklad glowny")}});
            table(folder + "OSOBY.DBF", old, rows, [&](long i) {
                const rt::Value nr(static_cast<double>(i));
                const rt::Value name(rows == 2 && !dividing ? (i == 1 ? "Kowalski" : "Nowak")
                                                            : "Pracownik " + std::to_string(i));
                if (!dividing) return std::vector<rt::Value>{nr, name};
                const rt::Value salary(3000.0 + static_cast<double>(i % 1000));
                const rt::Value fraction(e == failEnterprise && i == failRecord ? 0.0 : i % 4 == 0 ? 0.5 : 1.0);
                return std::vector<rt::Value>{nr, name, salary, fraction};
            });
        }
        std::vector<db::FieldDef> now = old;
        now.push_back(F("STAWKA", 'N', 8, 2));
        if (!dividing) {
            supplement("SUPP", "OSOBY_N.DBF", now, {kProgram},
                       script("Uzupelnienie przykladowe: program i nowa struktura OSOBY", kCopyRecord));
            std::printf("make_supplement: system in %s, supplement in %s\n", sys.c_str(), (dir / "SUPP").c_str());
        } else {
            supplement("SUPP", "OSOBY_N.DBF", now, {kProgram},
                       script("Uzupelnienie przykladowe: stawka godzinowa w OSOBY (dzieli przez zerowy wymiar etatu)",
                              kRateRecord));
            supplement("SUPP2", "OSOBY_N.DBF", now, {kProgram},
                       script("Uzupelnienie poprawione: stawka godzinowa w OSOBY, zero przy zerowym wymiarze etatu",
                              kGuardedRateRecord));
            std::printf(
                "make_supplement: system in %s, supplement in %s (divides by zero in record %ld of "
                "enterprise %s), the corrected one in %s\n",
                sys.c_str(), (dir / "SUPP").c_str(), failRecord, code(failEnterprise).c_str(), (dir / "SUPP2").c_str());
        }
    } catch (const rt::Error& e) {
        std::fprintf(stderr, "make_supplement: %s\n", rt::cp852ToUtf8(e.what()).c_str());
        return 1;
    } catch (const std::exception& e) {  // the host's own, in UTF-8
        std::fprintf(stderr, "make_supplement: %s\n", e.what());
        return 1;
    }
    return 0;
}
