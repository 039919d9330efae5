// Every file a script names is a name a file can have and lies where its
// section may read or write it: each field that names a file, written in
// every form a path can take, is either installed or refused before
// anything changes, with its line named.  Outside files stand in the
// directory above the system and the supplement (drive C:'s root), so that
// a field let through would show on them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>

#include "fixture.h"
#include "rt/codepage.h"
#include "rt/memfile.h"
#include "support/files.h"

namespace {

class ScriptPaths : public InstallerTest {
protected:
    void SetUp() override {
        InstallerTest::SetUp();
        // What the fields read, each also under a name with Polish letters,
        // and (but for the enterprises' tables) outside in C:\.
        for (const std::string& dir : {std::string("C:\\SUPP\\"), std::string("C:\\")}) {
            for (const std::string& n : {std::string("a.exe"), polish("a.exe")}) write(dir + n, "new program");
            for (const std::string& n : {std::string("OSOBY_N.DBF"), polish("OSOBY_N.DBF")}) osoby(dir + n);
        }
        for (const std::string& dir : {std::string("C:\\SYS\\"), std::string("C:\\")}) {
            for (const std::string& n : {std::string("old.exe"), polish("old.exe")}) write(dir + n, "installed");
            for (const std::string& n : {std::string("wersja.mem"), polish("wersja.mem")})
                rt::writeSavedVariablesFile(rt::Path::toHost(dir + n), {{"wersja", rt::Value(5.0)}});
            for (const std::string& n : {std::string("OSOBY.DBF"), polish("OSOBY.DBF")}) osoby(dir + n);
        }
        for (const char* e : {"001", "A_B"}) osoby(std::string("C:\\SYS\\PRZEDS\\") + e + "\\" + polish("OSOBY.DBF"));
        // A folder where a file a line makes may be named.
        for (const char* dir : {"SYS", "SUPP", "SYS/PRZEDS/001", "SYS/PRZEDS/A_B"})
            fs::create_directories(root_ + "/" + dir + "/DIR");
        headless_->setScreenFile(screenFile());
    }
    static std::string polish(const std::string& name) { return rt::fromBackquote("x`o`l`w_") + name; }
    static void osoby(const std::string& dos) {
        table(dos, {F("NR", 'N', 4), F("NAZWISKO", 'C', 12)}, {{rt::Value(1.0), rt::Value("Kowal")}});
    }
    // Every file of drive C: but those of the system and the supplement.
    std::map<std::string, std::string> outside() const {
        std::map<std::string, std::string> files = filesBelow(root_);
        for (auto at = files.begin(); at != files.end();)
            at = at->first.rfind(root_ + "/SYS/", 0) == 0 || at->first.rfind(root_ + "/SUPP/", 0) == 0 ? files.erase(at)
                                                                                                       : std::next(at);
        return files;
    }
    // The text of a screen's box, its lines joined: frames and runs of
    // blanks read as one blank, so a reason wrapped over two lines is found.
    static std::string inBox(const std::string& screen) {
        std::string text;
        for (char c : screen) {
            if (c == '|' || c == '\n') c = ' ';
            if (c != ' ' || (!text.empty() && text.back() != ' ')) text += c;
        }
        return text;
    }
    std::string screenFile() const { return (shots_.path / "screen.txt").string(); }
    // Runs the script: installed, it changes nothing outside the system and
    // the supplement; refused (`refusedAt`, its 1-based line, not 0), it
    // changes nothing at all and its message names the line (and `why`).
    void expectOutcome(const std::vector<std::string>& lines, size_t refusedAt, const std::string& why = {}) {
        const auto before = filesBelow(root_);
        const auto above = outside();
        if (refusedAt) keys(answer("Skryptu nie można wykonać", "SNAP ENTER"));
        EXPECT_EQ(run(lines), refusedAt == 0);
        EXPECT_EQ(notAsked(), kNone);
        headless_->clear();
        EXPECT_EQ(changed(above, outside()), std::vector<std::string>{});
        if (!refusedAt) return;
        EXPECT_EQ(changed(before, filesBelow(root_)), std::vector<std::string>{});
        const std::string screen = support::readFile(screenFile());
        const size_t snap = screen.rfind("=== SNAP");
        const std::string shot = snap == std::string::npos ? std::string() : screen.substr(snap);
        fs::remove(screenFile());
        EXPECT_NE(shot.find("linia " + std::to_string(refusedAt) + ": "), std::string::npos) << shot;
        EXPECT_NE(shot.find("w systemie niczego nie zmieniono"), std::string::npos) << shot;
        EXPECT_NE(inBox(shot).find(why), std::string::npos) << shot;
    }
    support::TempDir shots_;
};

// A field of a section that names a file: its lines, "{}" standing for the
// name, and the name of a file that the field may use.
struct Field {
    const char* name;
    std::vector<std::string> lines;
    std::string sound;
    // What leads from the directory the name is taken from to the one the
    // field may use (from an enterprise's folder to the system).
    std::string climb;
    // The directory a copy line's "*" path of its own may name; "" where a
    // "*" is no rule of the field (it is then part of the name).
    std::string own;
    unsigned flags = 0;
};
// The name is a path of its own, taken from the current directory.
constexpr unsigned kFromCurrent = 1;
// The line makes the file (in every enterprise's folder with the mode on).
constexpr unsigned kMade = 2;
// The run makes files of names longer than the name (a working copy).
constexpr unsigned kLengthened = 4;

// "A.exe" for "a.EXE".
std::string otherCase(std::string name) {
    for (char& c : name)
        c = std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                        : static_cast<char>(std::toupper(c));
    return name;
}

TEST_F(ScriptPaths, EveryFieldThatNamesAFile) {
    const std::string dst = "PRZEDS\\001\\OSOBY.DBF|o";
    const Field fields[] = {
        {"[wer] file", {"[wer]", "u_zm1={}|wersja|6"}, "wersja.mem", "", ""},
        {"[copy] source", {"[copy]", "{}|EXE\\new.exe"}, "a.exe", "", "C:\\SUPP\\"},
        {"[copy] target", {"[copy]", "a.exe|{}"}, "new.exe", "", "C:\\SYS\\", kMade},
        {"[copy] target in every enterprise",
         {"[copy]", "STATUS=+PRZEDS", "a.exe|{}"},
         "new.exe",
         "..\\..\\",
         "",
         kMade},
        {"[copy_in_src] source", {"[copy_in_src]", "{}|b.exe"}, "a.exe", "", "C:\\SUPP\\"},
        {"[copy_in_src] target", {"[copy_in_src]", "a.exe|{}"}, "b.exe", "", "C:\\SUPP\\", kMade},
        {"[copy_in_dst] source", {"[copy_in_dst]", "{}|EXE\\new.exe"}, "old.exe", "", "C:\\SYS\\"},
        {"[copy_in_dst] target", {"[copy_in_dst]", "old.exe|{}"}, "new.exe", "", "C:\\SYS\\", kMade},
        {"src_base", {"[dbase]", "src_base={}|n", "dst_base=" + dst, "-"}, "OSOBY_N.DBF", "", "", kLengthened},
        {"dst_base",
         {"[dbase]", "dst_base={}|o", "rek_blok={|| FIELDPUT(2, 'X')}", "-"},
         "OSOBY.DBF",
         "",
         "",
         kLengthened},
        {"dst_base in every enterprise",
         {"[dbase]", "STATUS=+PRZEDS", "dst_base={}|o|przeds", "rek_blok={|| FIELDPUT(2, 'X')}", "-"},
         "OSOBY.DBF",
         "..\\..\\",
         "",
         kLengthened},
        {"index",
         {"[dbase]", "dst_base=" + dst, "index=o|{}|NR", "-"},
         "OSOBY_NR.NTX",
         "",
         "",
         kFromCurrent | kMade | kLengthened},
        {"kon_copy source", {"[dbase]", "dst_base=" + dst, "kon_copy={}|NOWA.DBF", "-"}, "OSOBY_N.DBF", "", ""},
        {"kon_copy target",
         {"[dbase]", "dst_base=" + dst, "kon_copy=OSOBY_N.DBF|{}", "-"},
         "NOWA.DBF",
         "",
         "",
         kMade | kLengthened},
        {"kon_copy target in every enterprise",
         {"[dbase]", "STATUS=+PRZEDS", "dst_base=OSOBY.DBF|o|przeds", "kon_copy=OSOBY_N.DBF|{}", "-"},
         "NOWA.DBF",
         "..\\..\\",
         "",
         kMade | kLengthened},
    };
    std::string longPath, letters130;
    for (int i = 0; i < 17; ++i) longPath += std::string(250, 'd') + "\\";
    for (int i = 0; i < 130; ++i) letters130 += rt::fromBackquote("x`");
    for (const Field& f : fields) {
        const struct {
            const char* form;
            std::string name;
            bool installed;
            unsigned only = 0;  // a form of a field of these flags alone
            const char* why = "";
        } cases[] = {
            {"a sound name", f.sound, true},
            {"Polish letters", polish(f.sound), true},
            {"another letter case", otherCase(f.sound), true},
            {"a folder in another letter case", "dir\\" + f.sound, true, kMade},
            {"..", f.climb + "..\\" + f.sound, false},
            {"..\\..", f.climb + "..\\..\\" + f.sound, false},
            {"a drive", "C:\\" + f.sound, false},
            // Joined to its directory (a copy line drops it), but from the
            // current directory the drive's root.
            {"a leading \\", "\\" + f.sound, !(f.flags & kFromCurrent)},
            {"* and a drive", "*C:\\" + f.sound, false},
            {"* and a path in its directory", "*" + (f.own.empty() ? "C:\\SYS\\" : f.own) + f.sound, !f.own.empty()},
            {"no name", "", false},
            {"a leading \\\\", "\\\\host\\y\\" + f.sound, false},
            {"a leading /", "/opt/" + f.sound, false},
            {"a doubled \\", "DIR\\\\" + f.sound, false},
            {"a part of dots", "EXE\\...\\..\\" + f.sound, false},
            {"a part of dots and blanks", "EXE\\.. \\..\\" + f.sound, false},
            {"a first part of dots and blanks", ".. \\" + f.sound, false},
            {"a character no name holds", "x?" + f.sound, false},
            {"a part of 300 bytes", std::string(300, 'x'), false},
            // 130 letters of the system, 260 bytes on the host.
            {"a part of 130 Polish letters", letters130, false},
            {"a whole name over the host's limit", longPath + f.sound, false},
            {"a folder that is not there", "~\\" + f.sound, false, kMade},
            {"a folder of a variable", "%TEMP%\\" + f.sound, false, kMade},
            {"a folder in the file's place", "DIR", false, kMade},
            // What the family's DOS and Windows clients would open as a
            // device, or reach under another name.
            {"a DOS device name", "NUL", false, 0, "nazwa urządzenia DOS"},
            {"a DOS device name and an extension", "lpt1.dat", false, 0, "nazwa urządzenia DOS"},
            {"a DOS device name, blanks before its dot", "con .txt", false, 0, "nazwa urządzenia DOS"},
            {"CLOCK$ in lower case", "clock$", false, 0, "nazwa urządzenia DOS"},
            {"a DOS device name as a folder", "Com9\\" + f.sound, false, 0, "nazwa urządzenia DOS"},
            {"names near a device's", "COM10.exe", true, kMade},
            {"names near a device's", "lpt0", true, kMade},
            {"names near a device's", "console.dat", true, kMade},
            {"a name ending in a dot", f.sound + ".", false, 0, "kończy się kropką"},
            {"a folder ending in a dot", "DIR.\\" + f.sound, false, 0, "kończy się kropką"},
            {"a folder ending in a blank", "DIR \\" + f.sound, false, 0, "kończy się spacją"},
            // 255 bytes, but its working copy, staged copy or rebuild would
            // have a longer name than the host holds.
            {"a name the run lengthens", std::string(251, 'O') + ".DBF", false, kLengthened, "zbyt długa nazwa pliku"},
        };
        for (const auto& c : cases) {
            if ((c.only & f.flags) != c.only) continue;
            SCOPED_TRACE(std::string(f.name) + ", " + c.form + ": " + installer::displayName(c.name));
            std::vector<std::string> lines = f.lines;
            size_t line = 0;
            while (lines[line].find("{}") == std::string::npos) ++line;
            lines[line].replace(lines[line].find("{}"), 2, c.name);
            expectOutcome(lines, c.installed ? 0 : line + 1, c.why);
        }
    }
}

// A line that leaves a side of its copy unnamed is refused before anything
// changes, also where the line would be read as adding nothing: a final
// copy dropped so would leave every enterprise's table as it was while the
// installation reported success.
TEST_F(ScriptPaths, CopyLinesWithoutASide) {
    const std::vector<std::string> conversion{
        "[dbase]", "STATUS=+PRZEDS", "src_base=OSOBY_N.DBF|nowa", "dst_base=OSOBY.DBF|stara|przeds", "{}", "-"};
    const struct {
        std::vector<std::string> lines;
        std::string line;
    } cases[] = {
        {conversion, "kon_copy=OSOBY_N.DBF|"},
        {conversion, "kon_copy=|OSOBY.DBF"},
        {conversion, "kon_copy=|"},
        {conversion, "kon_copy="},
        {conversion, "kon_copy=OSOBY_N.DBF"},
        {conversion, "kon_copy=OSOBY_N.DBF| |{||.t.}"},
        {{"[copy]", "{}"}, "a.exe||A"},
        {{"[copy]", "STATUS=+PRZEDS", "{}"}, "a.exe||A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> lines = c.lines;
        const size_t line = static_cast<size_t>(std::find(lines.begin(), lines.end(), "{}") - lines.begin());
        lines[line] = c.line;
        expectOutcome(lines, line + 1);
    }
}

// What a line of the script works on, held against the other lines and
// the files they name before anything changes: a version file that must be
// read whole (a directory in its place is none) and that no copy may
// replace; a table, its memo or an index
// that a conversion opens, which no copy may replace (but the final copy
// its conversion is for); a definition whose tables, aliases, keys and
// fields would fail it once it ran.  Each is refused with its line named
// (and the other line it meets), nothing changed; a version file damaged
// once the check has passed, or that cannot be written, ends the
// installation unfinished, its file named by the name the system knows,
// never as a success.
TEST_F(ScriptPaths, WhatTheLinesWorkOnIsCheckedFirst) {
    const std::string okLine = "ok={|| KOM('Instalacja zakonczona pomyslnie.')}";
    const std::string failedLine = "blad={|| KOM('Instalacja nie zostala zakonczona.')}";
    const std::vector<std::string> version{"[wer]", "u_zm1=wersja.mem|wersja|6"};
    const std::vector<std::string> convertEvery{"[dbase]",
                                                "STATUS=+PRZEDS",
                                                "src_base=OSOBY_N.DBF|nowa",
                                                "dst_base=OSOBY.DBF|stara|przeds",
                                                "rek_blok={|| FIELDPUT(2, 'X')}",
                                                "-"};
    auto join = [](std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> lines;
        for (auto& p : parts) lines.insert(lines.end(), p.begin(), p.end());
        return lines;
    };
    auto withIndex = [](const std::string& key, const std::string& alias = "stara") {
        return std::vector<std::string>{"[dbase]", "STATUS=+PRZEDS", "dst_base=OSOBY.DBF|stara|przeds",
                                        "index=" + alias + "|OSOBY_NR.NTX|" + key, "-"};
    };
    const std::vector<std::string> first{"[copy]", "a.exe|EXE\\new.exe"};
    // A table of the second enterprise in a structure of its own.
    auto ownStructure = [] { table("C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBF", {F("NR", 'N', 4), F("NAZW", 'C', 12)}); };
    bool cannotBeMade = false;  // the row's set-up is not possible here
    const struct {
        const char* name;
        std::vector<std::string> lines;
        std::string refused;  // the line named; "" installed
        std::string why;
        std::function<void()> before = [] {};
        bool finishFails = false;  // not installed at the finish, its version file named
    } cases[] = {
        // The version files.
        {"a damaged version file", join({version, {"warunek={|| .T.}"}, first}), "u_zm1=wersja.mem|wersja|6",
         "plik zmiennych jest uszkodzony",
         [this] { write("C:\\SYS\\wersja.mem", read("C:\\SYS\\wersja.mem").substr(0, 30)); }},
        {"a directory in the place of the version file", join({version, first}), "u_zm1=wersja.mem|wersja|6",
         "plik wersji wersja.mem: w miejscu pliku jest katalog",
         [] {
             fs::remove(rt::Path::toHost("C:\\SYS\\wersja.mem"));
             fs::create_directories(rt::Path::toHost("C:\\SYS\\wersja.mem"));
         }},
        {"a version variable that does not compile",
         {"[wer]", "u_zm1=wersja.mem|wersja+|6"},
         "u_zm1=wersja.mem|wersja+|6",
         "błąd składni"},
        {"a copy onto the version file", join({{"[copy]", "a.exe|WERSJA.MEM"}, version}), "a.exe|WERSJA.MEM",
         "to plik wersji z linii 4"},
        {"a copy onto it after its section", join({version, {"[copy_in_dst]", "old.exe|wersja.mem"}}),
         "old.exe|wersja.mem", "to plik wersji z linii 2"},
        {"a final copy onto it", join({version, {"[dbase]", "dst_base=OSOBY.DBF|o", "kon_copy=a.exe|wersja.mem", "-"}}),
         "kon_copy=a.exe|wersja.mem", "to plik wersji z linii 2"},
        {"a version file damaged after the check",
         join({version,
               {"blok={|| MEMOWRIT(u_dst_path + 'wersja.mem', 'zniszczony')}"},
               first,
               {"[koniec]", okLine, failedLine}}),
         "", "Nie można zapisać wersji w pliku C:\\SYS\\wersja.mem: to nie jest plik zmiennych", [] {}, true},
        {"a version file that cannot be written", join({version, first, {"[koniec]", okLine, failedLine}}), "",
         "Nie można zapisać wersji w pliku C:\\SYS\\wersja.mem: nie można zapisać pliku zmiennych "
         "C:\\SYS\\wersja.mem: brak uprawnień do pliku lub katalogu",
         [&] { cannotBeMade = !immutable("C:\\SYS\\wersja.mem"); }, true},
        // The tables of a conversion.
        {"a copy onto a table converted in every enterprise",
         join({{"[copy]", "STATUS=+PRZEDS", "a.exe|OSOBY.DBF"}, convertEvery}), "a.exe|OSOBY.DBF",
         "to baza, którą otwiera linia 7 (dst_base=OSOBY.DBF"},
        {"... in another letter case", join({{"[copy]", "STATUS=+PRZEDS", "a.exe|osoby.dbf"}, convertEvery}),
         "a.exe|osoby.dbf", "to baza, którą otwiera linia 7"},
        {"... into one enterprise", join({{"[copy]", "a.exe|PRZEDS\\A_B\\Osoby.dbf"}, convertEvery}),
         "a.exe|PRZEDS\\A_B\\Osoby.dbf", "to baza, którą otwiera linia 6"},
        {"... after the conversion", join({convertEvery, {"[copy_in_dst]", "old.exe|PRZEDS\\001\\OSOBY.DBF"}}),
         "old.exe|PRZEDS\\001\\OSOBY.DBF", "to baza, którą otwiera linia 4"},
        {"... onto its memo", join({{"[copy]", "STATUS=+PRZEDS", "a.exe|OSOBY.DBT"}, convertEvery}), "a.exe|OSOBY.DBT",
         "to plik memo bazy, którą otwiera linia 7",
         [] {
             table("C:\\SYS\\PRZEDS\\001\\OSOBY.DBF", {F("NR", 'N', 4), F("OPIS", 'M', 10)});
         }},
        {"... onto its source", join({{"[copy_in_src]", "a.exe|OSOBY_N.DBF"}, convertEvery}), "a.exe|OSOBY_N.DBF",
         "to baza, którą otwiera linia 5"},
        {"... onto an index", join({{"[copy_in_src]", "a.exe|osoby_nr.ntx"}, withIndex("NR")}), "a.exe|osoby_nr.ntx",
         "to plik indeksu, który tworzy linia 6", [this] { write("C:\\SUPP\\OSOBY_NR.NTX", "indeks"); }},
        // Not there, a table the conversion then fills is the copy's to make.
        {"a copy of a new table that a conversion fills",
         join({{"[copy]", "STATUS=+PRZEDS", "OSOBY_N.DBF|NOWA.DBF", "[dbase]", "STATUS=+PRZEDS",
                "dst_base=OSOBY.DBF|stara|przeds", "dst_base=NOWA.DBF|nowa|przeds",
                "rek_blok={|| nowa->NR := stara->NR}", "-"}}),
         "", ""},
        {"the final copy onto the table it converts",
         join({{"[dbase]", "src_base=OSOBY_N.DBF|nowa", "dst_base=OSOBY.DBF|stara", "kon_copy=OSOBY_N.DBF|OSOBY.DBF",
                "-"}}),
         "", ""},
        // The definitions.
        {"a key that does not compile", join({first, withIndex("NR+")}), "index=stara|OSOBY_NR.NTX|NR+",
         "błąd składni"},
        {"a key naming no field", join({first, withIndex("NIEMA_POLA")}), "index=stara|OSOBY_NR.NTX|NIEMA_POLA",
         "nie ma zmiennej: NIEMA_POLA"},
        {"a key that fails on every record", join({first, withIndex("1/0")}), "index=stara|OSOBY_NR.NTX|1/0",
         "dzielenie przez zero"},
        {"a key empty on a blank record", join({first, withIndex("TRIM(NAZWISKO)")}),
         "index=stara|OSOBY_NR.NTX|TRIM(NAZWISKO)", "pustym tekstem"},
        {"a key naming a field one enterprise's table lacks", join({first, withIndex("NAZWISKO")}),
         "index=stara|OSOBY_NR.NTX|NAZWISKO", "C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBF", ownStructure},
        {"an index on no table of its definition", join({first, withIndex("NR", "nowa")}), "index=nowa|OSOBY_NR.NTX|NR",
         "nie jest aliasem żadnej bazy"},
        {"two tables under one alias",
         join({first, {"[dbase]", "src_base=OSOBY_N.DBF|o", "dst_base=OSOBY.DBF|O", "-"}}), "dst_base=OSOBY.DBF|O",
         "alias O ma już baza z linii 4 (src_base=OSOBY_N.DBF"},
        {"a table under the alias of the enterprises",
         join(
             {first, {"[dbase]", "STATUS=+PRZEDS", "src_base=OSOBY_N.DBF|Przeds", "dst_base=OSOBY.DBF|o|przeds", "-"}}),
         "src_base=OSOBY_N.DBF|Przeds", "tabela przedsiębiorstw PRZEDS.DBF"},
        {"a closure naming a field its table lacks",
         join({first,
               {"[dbase]", "STATUS=+PRZEDS", "src_base=OSOBY_N.DBF|nowa", "dst_base=OSOBY.DBF|stara|przeds",
                "base_blok={|| nowa->NR := 1}", "rek_blok={|| stara->STAWKA := nowa->NR}", "-"}}),
         "rek_blok={|| stara->STAWKA := nowa->NR}", "(alias STARA) nie ma pola STAWKA"},
        {"keys and fields every table has, of every enterprise",
         join({first,
               {"[dbase]", "STATUS=+PRZEDS", "src_base=OSOBY_N.DBF|nowa", "dst_base=OSOBY.DBF|stara|przeds",
                "index=stara|OSOBY_NR.NTX|STR(NR, 4) + UPPER(NAZWISKO)", "index=nowa|OSOBY_NN.NTX|NR",
                "rek_blok={|| nowa->NAZWISKO := stara->NAZWISKO}", "-"}}),
         "", ""},
    };
    const auto sound = filesBelow(root_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each from the system as the fixture made it.
        mutableAgain();
        for (const auto& [file, bytes] : filesBelow(root_))
            if (!sound.count(file)) fs::remove(file);
        for (const auto& [file, bytes] : sound) {
            if (fs::is_directory(file)) fs::remove_all(file);
            if (support::readFile(file) != bytes) std::ofstream(file, std::ios::binary) << bytes;
        }
        c.before();
        if (cannotBeMade) {
            std::printf("[  ROW SKIPPED ] %s: the set-up cannot be made here\n", c.name);
            cannotBeMade = false;
            continue;
        }
        if (c.finishFails) {
            keys(answer("Nie można zapisać wersji", "SNAP ENTER") + answer("Instalacja nie zostala", "ENTER") +
                 support::answerNotices());
            EXPECT_FALSE(run(c.lines));
            headless_->clear();
            const std::string screen = support::readFile(screenFile());
            fs::remove(screenFile());
            EXPECT_NE(inBox(screen).find(c.why), std::string::npos) << screen;
            EXPECT_EQ(screen.find("pomyslnie"), std::string::npos) << screen;
            EXPECT_EQ(screen.find(root_), std::string::npos) << screen;  // never the host's directories
            continue;
        }
        const auto at = std::find(c.lines.begin(), c.lines.end(), c.refused);
        expectOutcome(c.lines, c.refused.empty() ? 0 : static_cast<size_t>(at - c.lines.begin()) + 1, c.why);
    }
}

}  // namespace
