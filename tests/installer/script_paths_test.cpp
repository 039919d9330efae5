// Every file a script names lies where its section may read or write it:
// each field that names a file, written in every form a path can take, is
// either installed or refused before anything changes, with its line named.
// Outside files stand in the directory above the system and the supplement
// (drive C:'s root), so that a field let through would show on them.

#include <gtest/gtest.h>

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
    // The name is a path of its own, taken from the current directory.
    bool fromCurrent = false;
};

TEST_F(ScriptPaths, EveryFieldThatNamesAFile) {
    const std::string dst = "PRZEDS\\001\\OSOBY.DBF|o";
    const Field fields[] = {
        {"[wer] file", {"[wer]", "u_zm1={}|wersja|6"}, "wersja.mem", "", ""},
        {"[copy] source", {"[copy]", "{}|EXE\\new.exe"}, "a.exe", "", "C:\\SUPP\\"},
        {"[copy] target", {"[copy]", "a.exe|{}"}, "new.exe", "", "C:\\SYS\\"},
        {"[copy] target in every enterprise", {"[copy]", "STATUS=+PRZEDS", "a.exe|{}"}, "new.exe", "..\\..\\", ""},
        {"[copy_in_src] source", {"[copy_in_src]", "{}|b.exe"}, "a.exe", "", "C:\\SUPP\\"},
        {"[copy_in_src] target", {"[copy_in_src]", "a.exe|{}"}, "b.exe", "", "C:\\SUPP\\"},
        {"[copy_in_dst] source", {"[copy_in_dst]", "{}|EXE\\new.exe"}, "old.exe", "", "C:\\SYS\\"},
        {"[copy_in_dst] target", {"[copy_in_dst]", "old.exe|{}"}, "new.exe", "", "C:\\SYS\\"},
        {"src_base", {"[dbase]", "src_base={}|n", "dst_base=" + dst, "-"}, "OSOBY_N.DBF", "", ""},
        {"dst_base", {"[dbase]", "dst_base={}|o", "rek_blok={|| FIELDPUT(2, 'X')}", "-"}, "OSOBY.DBF", "", ""},
        {"dst_base in every enterprise",
         {"[dbase]", "STATUS=+PRZEDS", "dst_base={}|o|przeds", "rek_blok={|| FIELDPUT(2, 'X')}", "-"},
         "OSOBY.DBF", "..\\..\\", ""},
        {"index", {"[dbase]", "dst_base=" + dst, "index=o|{}|NR", "-"}, "OSOBY_NR.NTX", "", "", true},
        {"kon_copy source", {"[dbase]", "dst_base=" + dst, "kon_copy={}|NOWA.DBF", "-"}, "OSOBY_N.DBF", "", ""},
        {"kon_copy target", {"[dbase]", "dst_base=" + dst, "kon_copy=OSOBY_N.DBF|{}", "-"}, "NOWA.DBF", "", ""},
        {"kon_copy target in every enterprise",
         {"[dbase]", "STATUS=+PRZEDS", "dst_base=OSOBY.DBF|o|przeds", "kon_copy=OSOBY_N.DBF|{}", "-"}, "NOWA.DBF",
         "..\\..\\", ""},
    };
    support::TempDir shots;
    const std::string screenFile = (shots.path / "screen.txt").string();
    headless_->setScreenFile(screenFile);
    for (const Field& f : fields) {
        const struct {
            const char* form;
            std::string name;
            bool installed;
        } cases[] = {
            {"a sound name", f.sound, true},
            {"Polish letters", polish(f.sound), true},
            {"..", f.climb + "..\\" + f.sound, false},
            {"..\\..", f.climb + "..\\..\\" + f.sound, false},
            {"a drive", "C:\\" + f.sound, false},
            // Joined to its directory (a copy line drops it), but from the
            // current directory the drive's root.
            {"a leading \\", "\\" + f.sound, !f.fromCurrent},
            {"* and a drive", "*C:\\" + f.sound, false},
            {"* and a path in its directory", "*" + (f.own.empty() ? "C:\\SYS\\" : f.own) + f.sound, !f.own.empty()},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(f.name) + ", " + c.form + ": " + c.name);
            std::vector<std::string> lines = f.lines;
            size_t line = 0;
            while (lines[line].find("{}") == std::string::npos) ++line;
            lines[line].replace(lines[line].find("{}"), 2, c.name);
            const auto before = filesBelow(root_);
            const auto above = outside();
            if (!c.installed) keys("SNAP ENTER");
            EXPECT_EQ(run(lines), c.installed);
            EXPECT_EQ(keysLeft(), 0u);
            headless_->clear();
            EXPECT_EQ(changed(above, outside()), std::vector<std::string>{});
            if (c.installed) continue;
            EXPECT_EQ(changed(before, filesBelow(root_)), std::vector<std::string>{});
            const std::string screen = support::readFile(screenFile);
            const size_t snap = screen.rfind("=== SNAP");
            const std::string shot = snap == std::string::npos ? std::string() : screen.substr(snap);
            fs::remove(screenFile);
            EXPECT_NE(shot.find("linia " + std::to_string(line + 1) + ": "), std::string::npos) << shot;
            EXPECT_NE(shot.find("w systemie niczego nie zmieniono"), std::string::npos) << shot;
        }
    }
}

}  // namespace
