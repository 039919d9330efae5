// make_supplement: a sample installed system and a delivered supplement for
// trying zelvin.
//
//   make_supplement DIR
//
// DIR stands for drive C:.  DIR/SYS is the installed system (EXE with its
// version file, PRZEDS.DBF with two enterprises and their folders, each
// holding ZAKLAD.DBF and OSOBY.DBF); DIR/SUPP the supplement: a program
// file, the new structure of OSOBY (one field more) and "update.dat", the
// scrambled script that checks the version, copies the program into EXE and
// every enterprise's folder, converts OSOBY in every enterprise and records
// the new version.  "update.ini" beside it is the same script in plain text.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "db/work_areas.h"
#include "installer/installer.h"
#include "rt/error.h"
#include "rt/memfile.h"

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

void table(const fs::path& path, std::vector<db::FieldDef> fields, const std::vector<std::vector<rt::Value>>& rows) {
    db::Table::create(path.string(), fields);
    if (rt::Status s = db::areas().use(path.string(), "T", db::OpenMode::Exclusive, -1); !s) throw rt::Error(s.message());
    db::Table& t = db::areas().cur();
    for (const auto& row : rows) {
        t.appendBlank();
        for (size_t i = 0; i < row.size(); ++i) t.put(i, row[i]);
    }
    db::areas().closeAll();
}

const char* const kScript[] = {
    "; Uzupelnienie przykladowe: program i nowa struktura OSOBY",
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
    "rek_blok={|| u_zm1:=READ_REKORD(), DBSELECTAR('nowa'), DBAPPEND(), WRITE_REKORD(u_zm1), DBSELECTAR('stara')}",
    "kon_copy=OSOBY_N.DBF|OSOBY.DBF",
    "-",
    "[koniec]",
    "ok={|| KOM('Instalacja zakonczona pomyslnie.')}",
    "blad={|| KOM({'Instalacja nie zostala zakonczona.', 'Wersja systemu: ' + LTRIM(STR(u_zm1))}, 37)}",
};

}  // namespace

int main(int argc, char** argv) {
    const char* const usage =
        "usage: make_supplement DIR\n"
        "Makes a sample installed system (DIR/SYS) and a supplement for it (DIR/SUPP).\n";
    if (tools::helpAsked(argc, argv, usage)) return 0;
    for (int i = 1; i < argc; ++i)
        if (tools::looksLikeOption(argv[i])) return tools::unknownOption("make_supplement", argv[i], usage);
    if (argc != 2) return tools::badCommandLine("make_supplement", argc < 2 ? "no directory" : "too many arguments", usage);
    try {
        fs::path dir = fs::absolute(argv[1]);
        fs::path sys = dir / "SYS", supp = dir / "SUPP";
        fs::create_directories(sys / "EXE");
        fs::create_directories(supp);
        rt::writeSavedVariablesFile((sys / "EXE" / "wersja.xpf").string(), {{"wersja", rt::Value(1.0)}});
        table(sys / "PRZEDS.DBF", {F("PRZEDS", 'C', 2), F("NAZWA", 'C', 30)},
              {{rt::Value("01"), rt::Value("Przedsiebiorstwo pierwsze")},
               {rt::Value("02"), rt::Value("Przedsiebiorstwo drugie")}});
        for (const char* code : {"01", "02"}) {
            fs::path folder = sys / "PRZEDS" / code;
            fs::create_directories(folder);
            table(folder / "ZAKLAD.DBF", {F("NAZWA", 'C', 30)}, {{rt::Value("Zaklad glowny")}});
            table(folder / "OSOBY.DBF", {F("NR", 'N', 4), F("NAZWISKO", 'C', 20)},
                  {{rt::Value(1.0), rt::Value("Kowalski")}, {rt::Value(2.0), rt::Value("Nowak")}});
        }
        table(supp / "OSOBY_N.DBF", {F("NR", 'N', 4), F("NAZWISKO", 'C', 20), F("STAWKA", 'N', 8, 2)}, {});
        std::ofstream(supp / "prog.exe", std::ios::binary) << "program, wersja 2\r\n";
        std::string plain;
        for (const char* l : kScript) plain += std::string(l) + "\r\n";
        std::ofstream(supp / "update.ini", std::ios::binary) << plain;
        if (!installer::scrambleFile((supp / "update.ini").string(), (supp / "update.dat").string()))
            throw rt::Error("cannot write update.dat");
        std::printf("make_supplement: system in %s, supplement in %s\n", sys.c_str(), supp.c_str());
    } catch (const rt::Error& e) {
        std::fprintf(stderr, "make_supplement: %s\n", e.what());
        return 1;
    }
    return 0;
}
