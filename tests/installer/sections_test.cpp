// The section interpreter, the closing section, the copy and version
// sections and the time stamp, on the fixture's installed system.

#include <gtest/gtest.h>

#include "fixture.h"
#include "rt/memfile.h"
#include "script_library/file_attributes.h"

namespace {

// The variable `log` collects what the script's actions did.
std::string logged() { return rt::varText("log"); }

class Sections : public InstallerTest {
protected:
    void SetUp() override {
        InstallerTest::SetUp();
        rt::vars().declarePublic("log", rt::Value(""));
        write("C:\\SUPP\\a.exe", "new program");
    }
};

struct FlowCase {
    const char* name;
    std::vector<std::string> lines;
    bool result;
    std::string log;
    const char* told = nullptr;  // the words of the message the run tells, if any
};

TEST_F(Sections, InterpreterFlow) {
    const FlowCase cases[] = {
        {"closing section alone sees success",
         {"[koniec]", "ok={||log:=log+'ok'}", "blad={||log:=log+'bad'}"},
         true,
         "ok"},
        {"lines before the first header do nothing",
         {"blok={||log:=log+'x'}", "[koniec]", "blok={||log:=log+'b'}"},
         true,
         "b"},
        // The source a line before was to make is not there: its
        // condition said no.
        {"failing copy skips the tables and runs the error branch, then blok",
         {"[copy_in_src]", "a.exe|m.exe||||{||.f.}", "[copy]", "m.exe|EXE\\m.exe", "[dbase]",
          "war_we={||log:=log+'dbase'}", "-", "[koniec]", "ok={||log:=log+'ok'}", "blad={||log:=log+'bad,'}",
          "blok={||log:=log+'b1,'}", "blok={||log:=log+'b2'}"},
         false,
         "bad,b1,b2",
         "Błąd w określeniu pliku źródłowego"},
        {"last ok= wins, empty one sets nothing",
         {"[koniec]", "ok={||log:=log+'first'}", "ok={||log:=log+'second'}"},
         true,
         "second"},
        {"a capital header is a line of the section before", {"[koniec]", "[WER]", "ok={||log:=log+'ok'}"}, true, "ok"},
        {"two version sections both run",
         {"[wer]", "blok={||log:=log+'1'}", "[wer]", "blok={||log:=log+'2'}"},
         true,
         "12"},
        {"the last section runs at the end of the script", {"[copy]", "a.exe|EXE\\a.exe", "[koniec]"}, true, ""},
        {"a section without lines runs nothing", {"[copy]", "[koniec]", "ok={||log:=log+'ok'}"}, true, "ok"},
        {"headers alone are a script with nothing to do", {"[wer]", "[copy]", "[dbase]", "[koniec]"}, true, ""},
        // Refused before the first section runs: not even the closing
        // section's actions run.
        {"an expression that does not compile refuses the script",
         {"[copy]", "a.exe|EXE\\b.exe", "a.exe|EXE\\c.exe|||| {|| .t. ", "[koniec]", "blad={||log:=log+'bad'}"},
         false,
         "",
         "błąd składni"},
        {"binary garbage refuses the script",
         {"[copy]", std::string("a.exe|EXE\\d.exe\x01\x02", 17), "[koniec]", "blad={||log:=log+'bad'}"},
         false,
         "",
         "niedozwolone znaki"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt::vars().assign("log", rt::Value(""));
        keys(c.told ? answer(c.told, "ENTER") : "");
        try {
            EXPECT_EQ(run(c.lines), c.result) << c.name;
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.name << ": " << e.what();
        }
        EXPECT_EQ(logged(), c.log) << c.name;
        EXPECT_EQ(notAsked(), kNone) << c.name;
    }
    // The sections that stopped on a damaged line copied nothing.
    EXPECT_TRUE(exists("C:\\SYS\\EXE\\a.exe"));
    EXPECT_FALSE(exists("C:\\SYS\\EXE\\b.exe"));
    EXPECT_FALSE(exists("C:\\SYS\\EXE\\d.exe"));
}

// Every section is read and compiled before the first one runs: an error
// in a later section refuses the script with the system as it was (no
// copy, no version, no stamp, no journal), and the message names the line.
TEST_F(Sections, ScriptThatCannotRunIsRefusedUntouched) {
    rt::writeSavedVariablesFile(rt::Path::toHost("C:\\SYS\\EXE\\wersja.mem"), {{"wersja", rt::Value(5.0)}});
    const struct {
        const char* name;
        std::string line;  // line 7 of the script, in the [dbase] section
        const char* told;
    } cases[] = {
        {"unknown operation", "rek_blok={|| FIELDPUT(1, NIEMA_TAKIEJ(NR))}", "nieznana funkcja NIEMA_TAKIEJ()"},
        {"unterminated string", "rek_blok={|| FIELDPUT(2, 'X)}", "linia 7: niezamknięty tekst"},
        {"unknown operation in a block inside a block", "base_blok={|| AEVAL({1}, {|x| NIEMA(x)})}", "NIEMA()"},
    };
    headless_->setScreenFile(root_ + "/screen.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        keys(answer("Skryptu nie można wykonać", "SNAP ENTER"));
        EXPECT_FALSE(run({"[wer]", "u_zm1=EXE\\wersja.mem|wersja|6", "[copy]", "a.exe|EXE\\a.exe", "[dbase]",
                          "dst_base=PRZEDS\\001\\OSOBY.DBF|o", c.line, "-", "[koniec]", "blad={||log:='bad'}"}));
        EXPECT_EQ(notAsked(), kNone);
        std::ifstream in(root_ + "/screen.txt");
        const std::string screen((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(screen.rfind(c.told), std::string::npos) << screen;
        EXPECT_NE(screen.find("w systemie niczego nie zmieniono"), std::string::npos) << screen;
    }
    EXPECT_EQ(logged(), "");
    EXPECT_FALSE(exists("C:\\SYS\\EXE\\a.exe"));
    EXPECT_EQ(rt::functions().call("READ_MEM", {rt::Value("C:\\SYS\\EXE\\wersja.mem"), rt::Value("wersja")}).asNum(),
              5);
    EXPECT_FALSE(exists("C:\\SYS\\exe\\z_n_a_c_z.nik"));
    EXPECT_FALSE(exists("C:\\SYS\\zelvin.jrn"));
}

// A closing section that fails after the finish (its action written without
// a block: KOM runs at once and gives no closure) leaves a system fully
// installed: that is told, and the installation ends with warnings.
TEST_F(Sections, ClosingStepFailingAfterTheFinishEndsWithWarnings) {
    rt::writeSavedVariablesFile(rt::Path::toHost("C:\\SYS\\EXE\\wersja.mem"), {{"wersja", rt::Value(5.0)}});
    headless_->setScreenFile(root_ + "/screen.txt");
    // KOM's own box, then the message (which quotes the KOM line).
    keys(answer("końcowy krok skryptu nie powiódł się", "SNAP ENTER") + answer("Gotowe", "ENTER"));
    EXPECT_EQ(installer::runInstallation(installer::readAllLines(script({"[wer]", "u_zm1=EXE\\wersja.mem|wersja|6",
                                                                         "[copy]", "a.exe|EXE\\a.exe", "[koniec]",
                                                                         "ok=KOM('Gotowe')", "blok={||log:='blok'}"}),
                                                                 true),
                                         "C:\\SUPP", "C:\\SYS"),
              installer::Outcome::Warnings);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(read("C:\\SYS\\EXE\\a.exe"), "new program");
    EXPECT_EQ(rt::functions().call("READ_MEM", {rt::Value("C:\\SYS\\EXE\\wersja.mem"), rt::Value("wersja")}).asNum(),
              6);
    EXPECT_TRUE(exists("C:\\SYS\\exe\\z_n_a_c_z.nik"));
    EXPECT_FALSE(exists("C:\\SYS\\zelvin.jrn"));
    std::ifstream in(root_ + "/screen.txt");
    const std::string screen((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(screen.find("Uzupełnienie zostało zainstalowane, ale końcowy krok skryptu"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Instalacja zostanie przerwana"), std::string::npos) << screen;
}

TEST_F(Sections, CopyLinesAndAttributes) {
    struct AttrCase {
        const char* field;
        int value;
    } attrs[] = {{"RA", 33}, {"nil", -999}, {"r", 0}, {" NIL ", 0}, {" BRAK ", 33}, {"BRAK", 0}, {"", 0}, {"HS", 6}};
    for (const auto& a : attrs) EXPECT_EQ(installer::attributeValue(a.field), a.value) << a.field;

    write("C:\\SUPP\\b.txt", "b");
    EXPECT_TRUE(run({"[copy]", "a.exe|EXE\\a.exe", "\\b.txt|\\EXE\\b.txt|R|20240101|12:00:00",
                     "*C:\\SUPP\\a.exe|EXE\\c.exe||||{||.f.}"}));
    EXPECT_EQ(read("C:\\SYS\\EXE\\a.exe"), "new program");
    EXPECT_EQ(read("C:\\SYS\\EXE\\b.txt"), "b");
    EXPECT_EQ(script_library::fileAttributes(rt::Path::toHost("C:\\SYS\\EXE\\b.txt")) & script_library::kReadOnly,
              script_library::kReadOnly);
    EXPECT_FALSE(exists("C:\\SYS\\EXE\\c.exe"));  // its condition said no
}

TEST_F(Sections, FailedCopyCountsAsFailure) {
    // The disk does not take the file (a file-size limit below it): the
    // copy cannot be made.
    write("C:\\SUPP\\big.exe", std::string(1 << 16, 'x'));
    keys(answer("Błąd kopiowania pliku", "ENTER"));
    support::withFileSizeLimit(1 << 14, [&] {
        EXPECT_FALSE(run({"[copy]", "big.exe|EXE\\big.exe", "a.exe|EXE\\a.exe", "[koniec]", "blad={||log:='bad'}"}));
    });
    EXPECT_EQ(logged(), "bad");
    EXPECT_FALSE(exists("C:\\SYS\\EXE\\big.exe"));
    EXPECT_FALSE(exists("C:\\SYS\\EXE\\a.exe"));
    EXPECT_EQ(notAsked(), kNone);
}

// A source that a line before makes is no missing source: a copy within
// the supplement, in another letter case; with the supplement installing in
// place (the patch build), a copy into every enterprise's folder.  One that
// nothing makes is.
TEST_F(Sections, SourcesMadeByEarlierLinesAreNoMissingSources) {
    EXPECT_TRUE(run({"[copy_in_src]", "a.exe|b.exe", "[copy]", "B.EXE|EXE\\b.exe"}));
    EXPECT_EQ(read("C:\\SYS\\EXE\\b.exe"), "new program");

    write("C:\\SYS\\a.exe", "in place");
    auto inPlace = [&](const std::string& source) {
        return installer::runLines(
            installer::readAllLines(
                script({"[copy]", "STATUS=+PRZEDS", "a.exe|new.exe", "[copy]", source + "|EXE\\new.exe"}), true),
            "C:\\SYS", "C:\\SYS");
    };
    keys(answer("nie ma pliku źródłowego", "ENTER"));
    EXPECT_FALSE(inPlace("PRZEDS\\001\\other.exe"));
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_FALSE(exists("C:\\SYS\\PRZEDS\\001\\new.exe"));
    EXPECT_TRUE(inPlace("PRZEDS\\001\\new.exe"));
    EXPECT_EQ(read("C:\\SYS\\EXE\\new.exe"), "in place");
}

TEST_F(Sections, PerEnterpriseCopy) {
    EXPECT_TRUE(run({"[copy]", "STATUS=+przeds", "a.exe|rap.exe", "status=-PRZEDS", "a.exe|EXE\\a.exe", "[copy_in_dst]",
                     "EXE\\a.exe|EXE\\copy.exe"}));
    EXPECT_EQ(read("C:\\SYS\\PRZEDS\\001\\rap.exe"), "new program");
    EXPECT_EQ(read("C:\\SYS\\PRZEDS\\A_B\\rap.exe"), "new program");
    EXPECT_FALSE(exists("C:\\SYS\\rap.exe"));
    EXPECT_TRUE(exists("C:\\SYS\\EXE\\copy.exe"));
    // PRZEDS was closed when its section ended.
    EXPECT_EQ(db::areas().areaOf("PRZEDS"), 0);
}

TEST_F(Sections, EnterpriseCodesNameOnlyPlainFolders) {
    EXPECT_EQ(installer::enterpriseFolder("A B "), "PRZEDS\\A_B_\\");
    for (const char* bad : {"..", "../x", "..\\X", "C:", "a/b", "", "   ", "x*"})
        EXPECT_EQ(installer::enterpriseFolder(bad), "") << bad;
}

TEST_F(Sections, VersionSection) {
    auto makeMem = [&](const std::string& dos) {
        std::vector<rt::SavedVariable> vars{
            {"wersja", rt::Value(5.0)}, {"nazwa", rt::Value("stara")}, {"aktywna", rt::Value(false)}};
        rt::writeSavedVariablesFile(rt::Path::toHost(dos), vars);
    };
    makeMem("C:\\SYS\\EXE\\wersja.mem");
    // Reading and writing a saved-variables file releases every variable
    // but those whose names begin with "u_": the actions log into one.
    auto memValue = [&](const char* name) {
        return rt::functions().call("READ_MEM", {rt::Value("C:\\SYS\\EXE\\wersja.mem"), rt::Value(name)});
    };

    // The condition is false: nothing is written and the script stops.
    EXPECT_FALSE(
        run({"[wer]", "u_zm1=EXE\\wersja.mem|wersja|6", "warunek={||u_zm1>=6}", "[koniec]", "blad={||u_log:='old'}"}));
    EXPECT_EQ(rt::varText("u_log"), "old");
    EXPECT_EQ(memValue("wersja").asNum(), 5);

    // The condition holds: the values are written in the variables' types.
    EXPECT_TRUE(run({"[wer]", "U_ZM1=EXE\\wersja.mem|wersja|6", "u_Zm2=EXE\\wersja.mem|aktywna|.t.",
                     "u_zma=EXE\\wersja.mem|nazwa", "blok={||u_log:=u_zma}", "warunek={||u_zm1==5}"}));
    EXPECT_EQ(rt::varText("u_log"), "stara");
    EXPECT_EQ(memValue("wersja").asNum(), 6);
    EXPECT_TRUE(memValue("aktywna").asBool());

    // A missing file: the slots before it loaded, the actions run, nothing written.
    EXPECT_FALSE(run({"[wer]", "u_zm1=EXE\\wersja.mem|nazwa", "u_zm2=EXE\\brak.mem|x", "u_zm3=EXE\\wersja.mem|nazwa",
                      "u_zm4=EXE\\wersja.mem|wersja|9", "blok={||u_log:=u_zm1+'/'+u_zm3}"}));
    EXPECT_EQ(rt::varText("u_log"), "stara/");
    EXPECT_EQ(memValue("wersja").asNum(), 6);

    // A condition line that is not the last one, which the section would
    // pass over, refuses the script: nothing is written.
    keys(answer("linia 2: warunek nie jest ostatnią linią sekcji [wer]", "ENTER"));
    EXPECT_FALSE(run({"[wer]", "warunek={||.f.}", "u_zm1=EXE\\wersja.mem|wersja|7"}));
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(memValue("wersja").asNum(), 6);
}

// The new version values and the time stamp are written only when every
// working section has succeeded, before the closing section sees the flag;
// a later section that fails leaves the system marked as it was.
TEST_F(Sections, VersionAndStampOnlyAfterEverySection) {
    rt::writeSavedVariablesFile(rt::Path::toHost("C:\\SYS\\EXE\\wersja.mem"), {{"wersja", rt::Value(5.0)}});
    auto version = [] {
        return rt::functions().call("READ_MEM", {rt::Value("C:\\SYS\\EXE\\wersja.mem"), rt::Value("wersja")}).asNum();
    };
    // The conversion's start says no in the first enterprise.
    EXPECT_FALSE(run({"[wer]", "u_zm1=EXE\\wersja.mem|wersja|6", "[dbase]", "STATUS=+PRZEDS",
                      "dst_base=OSOBY.DBF|o|przeds", "rek_pocz={||.f.}", "rek_blok={||.t.}", "-", "[koniec]",
                      "blad={|| u_log := STR(READ_MEM(u_dst_path + 'EXE\\wersja.mem', 'wersja'), 1)}"}));
    EXPECT_EQ(version(), 5);
    EXPECT_EQ(rt::varText("u_log"), "5");
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_FALSE(exists("C:\\SYS\\exe\\z_n_a_c_z.nik"));
    EXPECT_FALSE(exists("C:\\SYS\\zelvin.jrn"));

    EXPECT_TRUE(run({"[wer]", "u_zm1=EXE\\wersja.mem|wersja|6", "[copy]", "a.exe|EXE\\a.exe", "[koniec]",
                     "ok={|| u_log := STR(READ_MEM(u_dst_path + 'EXE\\wersja.mem', 'wersja'), 1)}"}));
    EXPECT_EQ(rt::varText("u_log"), "6");  // written before the closing section
    EXPECT_TRUE(exists("C:\\SYS\\exe\\z_n_a_c_z.nik"));
    EXPECT_FALSE(exists("C:\\SYS\\zelvin.jrn"));
}

TEST_F(Sections, TimeStamp) {
    EXPECT_EQ(installer::timeStampText(2021, 3, 5, 14, 7, 9), "[Parametry]\r\nczas=2021-03-05 14:07:09\r\n");
    EXPECT_TRUE(installer::writeTimeStamp("C:\\SYS"));
    std::string stamp = read("C:\\SYS\\exe\\z_n_a_c_z.nik");
    ASSERT_EQ(stamp.size(), std::string("[Parametry]\r\nczas=2021-03-05 14:07:09\r\n").size());
    EXPECT_EQ(stamp.substr(0, 18), "[Parametry]\r\nczas=");
    EXPECT_TRUE(installer::writeTimeStamp("C:\\SYS\\"));

    keys(answer("Błąd otwarcia pliku", "ENTER"));  // no exe folder: a message, false
    EXPECT_FALSE(installer::writeTimeStamp("C:\\SUPP"));
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(installer::displayName(std::string(50, 'x')), std::string(50, 'x'));
    EXPECT_EQ(installer::displayName(std::string(10, 'y') + std::string(47, 'x')), "..." + std::string(47, 'x'));
}

}  // namespace
