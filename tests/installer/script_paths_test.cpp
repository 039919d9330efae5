// Every file a script names is a name a file can have and lies where its
// section may read or write it: each field that names a file, written in
// every form a path can take, is either installed or refused before
// anything changes, with its line named.  Outside files stand in the
// directory above the system and the supplement (drive C:'s root), so that
// a field let through would show on them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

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
    std::string screenFile() const { return (shots_.path / "screen.txt").string(); }
    // Runs the script: installed, it changes nothing outside the system and
    // the supplement; refused (`refusedAt`, its 1-based line, not 0), it
    // changes nothing at all and its message names the line.
    void expectOutcome(const std::vector<std::string>& lines, size_t refusedAt) {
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
        {"src_base", {"[dbase]", "src_base={}|n", "dst_base=" + dst, "-"}, "OSOBY_N.DBF", "", ""},
        {"dst_base", {"[dbase]", "dst_base={}|o", "rek_blok={|| FIELDPUT(2, 'X')}", "-"}, "OSOBY.DBF", "", ""},
        {"dst_base in every enterprise",
         {"[dbase]", "STATUS=+PRZEDS", "dst_base={}|o|przeds", "rek_blok={|| FIELDPUT(2, 'X')}", "-"},
         "OSOBY.DBF",
         "..\\..\\",
         ""},
        {"index", {"[dbase]", "dst_base=" + dst, "index=o|{}|NR", "-"}, "OSOBY_NR.NTX", "", "", kFromCurrent | kMade},
        {"kon_copy source", {"[dbase]", "dst_base=" + dst, "kon_copy={}|NOWA.DBF", "-"}, "OSOBY_N.DBF", "", ""},
        {"kon_copy target", {"[dbase]", "dst_base=" + dst, "kon_copy=OSOBY_N.DBF|{}", "-"}, "NOWA.DBF", "", "", kMade},
        {"kon_copy target in every enterprise",
         {"[dbase]", "STATUS=+PRZEDS", "dst_base=OSOBY.DBF|o|przeds", "kon_copy=OSOBY_N.DBF|{}", "-"},
         "NOWA.DBF",
         "..\\..\\",
         "",
         kMade},
    };
    std::string longPath, letters130;
    for (int i = 0; i < 17; ++i) longPath += std::string(250, 'd') + "\\";
    for (int i = 0; i < 130; ++i) letters130 += rt::fromBackquote("x`");
    for (const Field& f : fields) {
        const bool made = f.flags & kMade;
        const struct {
            const char* form;
            std::string name;
            bool installed;
            bool madeOnly = false;  // a form of a file the line makes
        } cases[] = {
            {"a sound name", f.sound, true},
            {"Polish letters", polish(f.sound), true},
            {"another letter case", otherCase(f.sound), true},
            {"a folder in another letter case", "dir\\" + f.sound, true, true},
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
            {"a folder that is not there", "~\\" + f.sound, false, true},
            {"a folder of a variable", "%TEMP%\\" + f.sound, false, true},
            {"a folder in the file's place", "DIR", false, true},
        };
        for (const auto& c : cases) {
            if (c.madeOnly && !made) continue;
            SCOPED_TRACE(std::string(f.name) + ", " + c.form + ": " + installer::displayName(c.name));
            std::vector<std::string> lines = f.lines;
            size_t line = 0;
            while (lines[line].find("{}") == std::string::npos) ++line;
            lines[line].replace(lines[line].find("{}"), 2, c.name);
            expectOutcome(lines, c.installed ? 0 : line + 1);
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

}  // namespace
