// Both builds of the program, run from their command lines on the
// fixture's installed system.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <map>

#include "fixture.h"
#include "rt/memfile.h"
#include "script_library/byte_codec.h"
#include "support/files.h"

namespace {

class Program : public InstallerTest {
protected:
    void SetUp() override {
        InstallerTest::SetUp();
        write("C:\\SUPP\\a.exe", "new program");
        table("C:\\SUPP\\OSOBY_N.DBF", {F("NR", 'N', 4), F("NAZWISKO", 'C', 12), F("STAWKA", 'N', 8, 2)});
        table("C:\\SUPP\\OSOBY_M.DBF", {F("NR", 'N', 4), F("NAZWISKO", 'C', 12), F("OPIS", 'M', 10)});
        rt::writeSavedVariablesFile(rt::Path::toHost("C:\\SYS\\EXE\\wersja.mem"), {{"wersja", rt::Value(5.0)}});
    }
    // Runs a build in `cwd` (a DOS path) with its arguments and a key script,
    // after the shell commands `before`; the exit status, the screen in
    // `screen_`, standard error in `err_`.
    int zelvin(const char* build, const std::string& cwd, const std::string& args, const std::string& keyScript,
               const std::string& before = "") {
        std::string keysFile = root_ + "/keys.txt", screenFile = root_ + "/screen.txt", errFile = root_ + "/err.txt";
        std::ofstream(keysFile) << keyScript;
        fs::remove(screenFile);
        std::string cmd = "cd '" + rt::Path::toHost(cwd) + "' && " + before + TORVELA_BINARY_DIR + "/apps/zelvin/" +
                          build + " --root '" + root_ + "' --keys '" + keysFile + "' --screen '" + screenFile + "' " +
                          args + " >/dev/null 2>'" + errFile + "'";
        int rc = std::system(cmd.c_str());
        screen_ = support::readFile(screenFile);
        err_ = support::readFile(errFile);
        // A question the key script's answers do not answer fails the test,
        // naming it, with the screen.
        if (const std::string unanswered = support::unansweredIn(screen_); !unanswered.empty())
            ADD_FAILURE() << "zelvin asked what the test has no answer for: "
                          << unanswered.substr(0, unanswered.find(" ===\n")) << "\n=== " << unanswered;
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    // The target directory's dialog of the supplement build.
    static constexpr const char* kTargetDialog = "Wprowadź katalog systemu Torvela";
    // Every file of the installed system with its bytes.
    std::map<std::string, std::string> systemFiles() const { return filesBelow(root_ + "/SYS"); }
    // Every section kind; file line n is element n - 1.
    static std::vector<std::string> fullLines() {
        return {"; the supplement of the test",
                "[wer]",
                "u_zm1=EXE\\wersja.mem|wersja|6",
                "warunek={||u_zm1==5}",
                "[copy_in_src]",
                "a.exe|b.exe",
                "[copy]",
                "b.exe|EXE\\a.exe|R",
                "STATUS=+PRZEDS",
                "a.exe|rap.exe",
                "[copy_in_dst]",
                "EXE\\a.exe|EXE\\a.bak",
                "[dbase]",
                "STATUS=+PRZEDS",
                "src_base=OSOBY_N.DBF|nowa",
                "dst_base=OSOBY.DBF|stara|przeds",
                "base_blok={|| DBSELECTAR('nowa'), _DB_ZAP(), DBSELECTAR('stara')}",
                "rek_blok={|| u_zm1:=READ_REKORD(), DBSELECTAR('nowa'), DBAPPEND(), WRITE_REKORD(u_zm1),"
                " DBSELECTAR('stara')}",
                "kon_copy=OSOBY_N.DBF|OSOBY.DBF",
                "-",
                "[koniec]",
                "ok={||KOM('Instalacja zakonczona')}",
                "blad={||ERRORLEVEL(3)}"};
    }
    static std::string fullScript() { return script(fullLines()); }
    void expectInstalled() {
        EXPECT_EQ(read("C:\\SYS\\EXE\\a.exe"), "new program");
        EXPECT_EQ(read("C:\\SYS\\EXE\\a.bak"), "new program");
        EXPECT_EQ(read("C:\\SYS\\PRZEDS\\A_B\\rap.exe"), "new program");
        EXPECT_EQ(rows("C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBF"),
                  (std::vector<std::string>{"NR=1;NAZWISKO=Kowal A_B;STAWKA=;", "NR=2;NAZWISKO=Nowak;STAWKA=;"}));
        EXPECT_EQ(
            rt::functions().call("READ_MEM", {rt::Value("C:\\SYS\\EXE\\wersja.mem"), rt::Value("wersja")}).asNum(), 6);
        EXPECT_EQ(read("C:\\SYS\\exe\\z_n_a_c_z.nik").substr(0, 18), "[Parametry]\r\nczas=");
    }
    std::string screen_, err_;
};

TEST_F(Program, SupplementBuildInstallsAScrambledScript) {
    write("C:\\SUPP\\update.ini", fullScript());
    ASSERT_EQ(zelvin("zelvin", "C:\\SUPP", "-koduj update.ini update.dat", ""), 0);
    EXPECT_EQ(read("C:\\SUPP\\update.dat"), script_library::complementBytes(fullScript()));
    fs::remove(rt::Path::toHost("C:\\SUPP\\update.ini"));

    EXPECT_EQ(zelvin("zelvin", "C:\\SUPP", "-katalog C:\\SYS", answer("Instalacja zakonczona", "SNAP ENTER")), 0);
    EXPECT_NE(screen_.find("Instalacja zakonczona"), std::string::npos) << screen_;
    EXPECT_NE(screen_.find("Uzupełnienie systemu Torvela"), std::string::npos) << screen_;
    expectInstalled();

    // Run again: the version no longer matches.  The closing section's
    // error branch sets a code of its own, but a failed installation ends
    // with the failure's status; no stamp is written.
    fs::remove(rt::Path::toHost("C:\\SYS\\exe\\z_n_a_c_z.nik"));
    EXPECT_EQ(zelvin("zelvin", "C:\\SUPP", "-katalog C:\\SYS", ""), installer::kExitFailed);
    EXPECT_FALSE(exists("C:\\SYS\\exe\\z_n_a_c_z.nik"));
}

// A wrong command line is told with status 2 and does nothing; a run that
// cannot start ends with the failure's status.
TEST_F(Program, ExitStatuses) {
    struct Case {
        const char* name;
        std::string args;
        int status;
    } cases[] = {
        {"unknown option", "--katalog C:\\SYS", 2},
        {"the switch in capitals", "-KODUJ update.ini update.dat", 2},
        {"option without its value", "--root", 2},
        {"-katalog without its directory", "-katalog", 2},
        {"-koduj without its files", "-koduj", 2},
        {"-koduj without its output", "-koduj update.ini", 2},
        {"-koduj with an empty output", "-koduj update.ini ''", 2},
        {"an argument left over", "-katalog C:\\SYS extra", 2},
        {"an argument alone", "C:\\SYS", 2},
        {"two switches", "-katalog C:\\SYS -koduj a b", 2},
        {"no update.dat", "-katalog C:\\SYS", installer::kExitFailed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zelvin("zelvin", "C:\\SUPP", c.args, answer("Brak pliku update.dat", "ENTER")), c.status) << c.name;
        EXPECT_FALSE(exists("C:\\SUPP\\update.dat")) << c.name;
        if (c.status == 2) {
            EXPECT_NE(err_.find("Użycie: zelvin"), std::string::npos) << c.name << err_;
        }
    }
    // A key script that runs out has a status of its own, not that of an
    // installation with warnings.
    EXPECT_EQ(zelvin("zelvin", "C:\\SUPP", "-katalog C:\\SYS", ""), tui::kKeysExhaustedStatus);
    EXPECT_NE(screen_.find("KEYS RAN OUT"), std::string::npos) << screen_;
    // A script that would read as no section at all is refused before
    // anything, with the reason: written with bare line feeds or bare
    // carriage returns, empty, or with no section header (a plain script
    // given to the build that reads the scrambled one).
    auto lineEnds = [](const char* end) {
        std::string s = fullScript();
        for (size_t at = 0; (at = s.find("\r\n", at)) != std::string::npos; at += std::strlen(end))
            s.replace(at, 2, end);
        return s;
    };
    const struct {
        const char* name;
        std::string bytes;  // update.dat as it stands
        const char* told;
    } refused[] = {
        {"bare LF", script_library::complementBytes(lineEnds("\n")), "znak LF bez znaku CR przed nim"},
        {"bare CR", script_library::complementBytes(lineEnds("\r")), "znak CR bez znaku LF po nim"},
        {"empty", "", "Skrypt update.dat jest pusty."},
        {"comments only", script_library::complementBytes(script({"; nic", "  ; nic"})),
         "Skrypt update.dat jest pusty."},
        {"plain script", fullScript(), "Skrypt update.dat nie ma żadnej sekcji"},
    };
    for (const auto& r : refused) {
        write("C:\\SUPP\\update.dat", r.bytes);
        EXPECT_EQ(zelvin("zelvin", "C:\\SUPP", "-katalog C:\\SYS", answer("Niczego nie zainstalowano", "SNAP ENTER")),
                  installer::kExitFailed)
            << r.name;
        EXPECT_NE(screen_.find(r.told), std::string::npos) << r.name << screen_;
        EXPECT_NE(screen_.find("Niczego nie zainstalowano."), std::string::npos) << r.name << screen_;
        EXPECT_EQ(read("C:\\SYS\\EXE\\a.exe"), "") << r.name;
        EXPECT_FALSE(exists("C:\\SYS\\exe\\z_n_a_c_z.nik")) << r.name;
        EXPECT_FALSE(exists("C:\\SYS\\zelvin.jrn")) << r.name;
    }
}

// A closing step that fails once everything is in place ends with the
// status of an installation with warnings, not of a failure.
TEST_F(Program, ClosingStepFailingAfterTheInstallationEndsWithWarnings) {
    write("C:\\SUPP\\update.dat",
          script_library::complementBytes(script({"[copy]", "a.exe|EXE\\a.exe", "[koniec]", "ok=KOM('Gotowe')"})));
    // The closing step's own box, then the message (which quotes its line).
    EXPECT_EQ(zelvin("zelvin", "C:\\SUPP", "-katalog C:\\SYS",
                     answer("końcowy krok skryptu nie powiódł się", "SNAP ENTER") + answer("Gotowe", "ENTER")),
              installer::kExitWarnings);
    EXPECT_NE(screen_.find("Uzupełnienie zostało zainstalowane, ale końcowy krok skryptu"), std::string::npos)
        << screen_;
    EXPECT_EQ(read("C:\\SYS\\EXE\\a.exe"), "new program");
    EXPECT_TRUE(exists("C:\\SYS\\exe\\z_n_a_c_z.nik"));
}

// The sample of make_supplement whose conversion divides by zero in record
// 100 of enterprise 02 of three: every run of it converts 01 and fails
// there; the corrected supplement beside it takes the installation over
// when the clerk answers Tak, and every enterprise ends converted with
// every row.
TEST_F(Program, DividingSupplementIsTakenOverByTheCorrectedOne) {
    const std::string demo = root_ + "/DEMO";
    ASSERT_EQ(std::system((std::string(TORVELA_BINARY_DIR) + "/tools/make_supplement/make_supplement '" + demo +
                           "' --enterprises 3 --rows 300 --divide-by-zero 2:100 >/dev/null")
                              .c_str()),
              0);
    auto osoby = [](int e) { return "C:\\DEMO\\SYS\\PRZEDS\\0" + std::to_string(e) + "\\OSOBY.DBF"; };
    auto converted = [&](int e) { return rows(osoby(e))[0].find("STAWKA=") != std::string::npos; };
    auto version = [] {
        return rt::functions()
            .call("READ_MEM", {rt::Value("C:\\DEMO\\SYS\\EXE\\wersja.xpf"), rt::Value("wersja")})
            .asNum();
    };
    for (int run = 1; run <= 2; ++run) {
        EXPECT_EQ(
            zelvin("zelvin", "C:\\DEMO\\SUPP", "-katalog 'C:\\DEMO\\SYS'",
                   answer("dzielenie przez zero", "SNAP ENTER") + answer("Instalacja nie zostala zakonczona", "ENTER")),
            installer::kExitFailed);
        EXPECT_NE(screen_.find("dzielenie przez zero"), std::string::npos) << screen_;
        EXPECT_TRUE(converted(1));
        EXPECT_FALSE(converted(2));
        EXPECT_FALSE(converted(3));
        EXPECT_EQ(version(), 1);
    }
    // Asked to take over: "Nie" as proposed, then told how to go on.
    EXPECT_EQ(zelvin("zelvin", "C:\\DEMO\\SUPP2", "-katalog 'C:\\DEMO\\SYS'",
                     answer(kTakeOver, "SNAP ENTER") + answer(kNotTakenOver, "SNAP ENTER")),
              installer::kExitFailed);
    EXPECT_NE(screen_.find("Czy to uzupełnienie ma przejąć niedokończoną instalację ?"), std::string::npos) << screen_;
    EXPECT_FALSE(converted(2));
    EXPECT_EQ(zelvin("zelvin", "C:\\DEMO\\SUPP2", "-katalog 'C:\\DEMO\\SYS'",
                     answer(kTakeOver, "\"t\"") + answer("Instalacja zakonczona pomyslnie", "SNAP ENTER")),
              0);
    EXPECT_NE(screen_.find("Instalacja zakonczona pomyslnie."), std::string::npos) << screen_;
    for (int e = 1; e <= 3; ++e) {
        std::vector<std::string> r = rows(osoby(e));
        ASSERT_EQ(r.size(), 300u) << e;
        EXPECT_EQ(r[3], "NR=4;NAZWISKO=Pracownik 4;PENSJA=3004.00;WYMIAR=0.50;STAWKA=35.76;") << e;
        EXPECT_EQ(r[99], std::string("NR=100;NAZWISKO=Pracownik 100;PENSJA=3100.00;WYMIAR=") +
                             (e == 2 ? "0.00;STAWKA=0.00;" : "0.50;STAWKA=36.90;"))
            << e;
    }
    EXPECT_EQ(version(), 2);
    EXPECT_FALSE(exists("C:\\DEMO\\SYS\\zelvin.jrn"));
}

// The sample supplement whose version line names a file that is not
// there: the section fails without a word of its own, as scripts expect,
// and the condition that then fails on the slot the file left empty is
// told with the file and its line as the likely cause; the sample's own
// closing message does not fail on that slot.  The supplement changes
// nothing.
TEST_F(Program, AVersionFileThatIsNotThereIsToldAsTheLikelyCause) {
    const std::string demo = root_ + "/DEMO";
    ASSERT_EQ(std::system(
                  (std::string(TORVELA_BINARY_DIR) + "/tools/make_supplement/make_supplement '" + demo + "' >/dev/null")
                      .c_str()),
              0);
    std::string plain = read("C:\\DEMO\\SUPP\\update.ini");
    const std::string line = "u_zm1=EXE\\wersja.xpf|wersja|2";
    ASSERT_NE(plain.find(line), std::string::npos);
    plain.replace(plain.find(line), line.size(), "u_zm1=EXE\\wersjia.xpf|wersja|2");
    write("C:\\DEMO\\SUPP\\update.ini", plain);
    ASSERT_EQ(zelvin("zelvin", "C:\\DEMO\\SUPP", "-koduj update.ini update.dat", ""), 0);
    const auto before = filesBelow(demo + "/SYS");
    EXPECT_EQ(
        zelvin("zelvin", "C:\\DEMO\\SUPP", "-katalog 'C:\\DEMO\\SYS'",
               answer("niezgodność typów", "SNAP ENTER") + answer("Instalacja nie zostala zakonczona", "SNAP ENTER")),
        installer::kExitFailed);
    for (const char* told :
         {"Błąd w skrypcie, linia 4: niezgodność typów",
          "Prawdopodobna przyczyna: nie ma pliku wersji C:\\DEMO\\SYS\\EXE\\wersjia.xpf,",
          "który wskazuje linia 3 (u_zm1=EXE\\wersjia.xpf|wersja|2),",
          "więc zmienna u_zm1 pozostała pusta (linia 4 oczekuje jej wartości).", "Nie odczytano wersji systemu."})
        EXPECT_NE(screen_.find(told), std::string::npos) << told << "\n" << screen_;
    EXPECT_EQ(screen_.find("linia 19"), std::string::npos) << screen_;
    auto after = filesBelow(demo + "/SYS");
    after.erase(demo + "/SYS/zelvin.lck");  // the lock file stays, as after every installation
    EXPECT_EQ(after, before);
}

// The encoder that cannot write its output says which file and why, and
// leaves the script as it was.
TEST_F(Program, EncoderFailuresSayWhy) {
    write("C:\\SUPP\\update.ini", fullScript());
    const struct {
        const char* args;
        const char* told;
    } cases[] = {
        {"-koduj brak.ini update.dat", "Nie można odczytać pliku wejściowego brak.ini: plik lub katalog nie istnieje"},
        {"-koduj update.ini 'C:\\NIEMA\\update.dat'",
         "Nie można utworzyć pliku wyjściowego C:\\NIEMA\\update.dat: plik lub katalog nie istnieje"},
        {"-koduj update.ini UPDATE.INI", "Plik wyjściowy UPDATE.INI: to ten sam plik co wejściowy update.ini"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zelvin("zelvin", "C:\\SUPP", c.args, ""), installer::kExitFailed) << c.args;
        EXPECT_NE(err_.find(c.told), std::string::npos) << c.args << ": " << err_;
        EXPECT_EQ(read("C:\\SUPP\\update.ini"), fullScript()) << c.args;
        EXPECT_FALSE(exists("C:\\SUPP\\update.dat")) << c.args;
    }
}

// A script that cannot be carried out whole is refused before anything
// changes: the message names the line and why, the status is 1, and the
// installed system is byte for byte as it was (no journal, no version, no
// stamp; the lock file alone, empty), the supplement too.  Each case is the script of
// every section kind, which installs, with one line changed.
TEST_F(Program, ScriptsThatCannotBeCarriedOutChangeNothing) {
    const struct {
        const char* name;
        size_t line;       // the file line replaced (1-based)
        std::string text;  // "" removes it; CR LF makes two lines
        std::vector<const char*> told;
    } cases[] = {
        {"[dbase] without its closing line", 20, "", {"linia 14: definicja przetwarzania baz nie jest", "linią \"-\""}},
        {"a definition after the last run line", 20, "-\r\ndst_base=ZAKLAD.DBF|z|przeds", {"linia 21: definicja"}},
        {"a copy source that is not there",
         10,
         "brak.exe|rap.exe",
         {"linia 10: nie ma pliku źródłowego C:\\SUPP\\brak.exe"}},
        {"a source table that is not there",
         15,
         "src_base=BRAK_N.DBF|nowa",
         {"linia 15: nie ma pliku źródłowego C:\\SUPP\\BRAK_N.DBF"}},
        {"a final copy whose source is not there",
         19,
         "kon_copy=BRAK.DBF|OSOBY.DBF",
         {"linia 19: nie ma pliku źródłowego C:\\SUPP\\BRAK.DBF"}},
        {"a copy out of the system", 8, "b.exe|..\\SUPP\\x.exe", {"linia 8: plik docelowy", "SUPP\\x.exe"}},
        {"a copy to a path of its own", 8, "b.exe|*C:\\x.exe", {"linia 8: plik docelowy C:\\x.exe leży poza"}},
        {"an enterprise's copy out of its folders",
         10,
         "a.exe|..\\..\\..\\rap.exe",
         {"linia 10: plik docelowy ..\\..\\..\\rap.exe leży poza"}},
        {"a copy within the supplement out of it", 6, "a.exe|..\\SYS\\EXE\\b.exe", {"linia 6: plik docelowy"}},
        {"a table out of the system",
         16,
         "dst_base=..\\..\\..\\SUPP\\OSOBY_N.DBF|stara|przeds",
         {"linia 16: plik docelowy ..\\..\\..\\SUPP\\OSOBY_N.DBF"}},
        {"a copy to a full path", 8, "b.exe|C:\\OUT.exe", {"linia 8: plik docelowy C:\\OUT.exe leży poza"}},
        {"an enterprise's copy to a full path",
         10,
         "a.exe|C:\\OUT4.exe",
         {"linia 10: plik docelowy C:\\OUT4.exe leży poza"}},
        {"an enterprise's copy to * and a full path",
         10,
         "a.exe|*C:\\OUT6.exe",
         {"linia 10: plik docelowy *C:\\OUT6.exe leży poza"}},
        {"a version file above the system",
         3,
         "u_zm1=..\\OUT.mem|wersja|6",
         {"linia 3: plik wersji ..\\OUT.mem leży poza"}},
        {"an enterprise's copy to a network name",
         10,
         "a.exe|\\\\host\\y\\rap.exe",
         {"linia 10: plik docelowy \\\\host\\y\\rap.exe:"}},
        {"an enterprise's copy into a folder that is not there",
         10,
         "a.exe|~\\rap.exe",
         {"linia 10: plik docelowy ~\\rap.exe: nie ma katalogu", "C:\\SYS\\PRZEDS\\001\\~\\"}},
        {"a final copy without its target",
         19,
         "kon_copy=OSOBY_N.DBF|",
         {"linia 19: kopia końcowa nie ma pliku docelowego"}},
        {"a condition before the section's last line",
         3,
         "warunek={||u_zm1==7}\r\nu_zm1=EXE\\wersja.mem|wersja|6",
         {"linia 3: warunek nie jest ostatnią linią sekcji [wer]: sekcja [wer] pominęłaby ten warunek, a "
          "uzupełnienie zostałoby zainstalowane bez jego sprawdzenia"}},
        {"a condition with a blank before its \"=\"",
         4,
         "warunek = {||u_zm1==7}",
         {"linia 4: przed znakiem \"=\" warunku stoi odstęp (warunek=)"}},
        {"a condition in capitals", 4, "WARUNEK={||u_zm1==7}", {"linia 4: warunek nie jest zapisany małymi literami"}},
        {"a condition line of twelve characters", 4, "warunek=.f.", {"linia 4: linia warunku ma 12 znaków lub mniej"}},
        {"a final copy of a table with memo fields without its memo file",
         19,
         "kon_copy=OSOBY_M.DBF|OSOBY.DBF",
         {"linia 19: baza OSOBY_M.DBF ma pola memo, a definicja nie kopiuje jej pliku memo OSOBY_M.DBT: baza "
          "OSOBY.DBF nie miałaby pliku memo OSOBY.DBT (potrzebna jest też linia kon_copy=OSOBY_M.DBT|OSOBY.DBT)"}},
        {"an exit code above 255", 23, "blad={||ERRORLEVEL(300)}", {"linia 23: ERRORLEVEL(300): kod wyjścia programu"}},
        {"a negative exit code", 22, "ok={||ERRORLEVEL(-1)}", {"linia 22: ERRORLEVEL(-1): kod wyjścia programu"}},
    };
    // A version file above the system, which a version line could rewrite.
    rt::writeSavedVariablesFile(rt::Path::toHost("C:\\OUT.mem"), {{"wersja", rt::Value(5.0)}});
    const std::string outside = read("C:\\OUT.mem");
    const auto before = systemFiles();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = fullLines();
        if (c.text.empty()) lines.erase(lines.begin() + static_cast<long>(c.line) - 1);
        else lines[c.line - 1] = c.text;
        write("C:\\SUPP\\update.dat", script_library::complementBytes(script(lines)));
        EXPECT_EQ(zelvin("zelvin", "C:\\SUPP", "-katalog 'C:\\SYS'", answer("Skryptu nie można wykonać", "SNAP ENTER")),
                  installer::kExitFailed);
        const std::string box = boxText(screen_);
        for (const char* t : c.told) EXPECT_NE(box.find(t), std::string::npos) << t << "\n" << screen_;
        EXPECT_NE(box.find("w systemie niczego nie zmieniono"), std::string::npos) << screen_;
        EXPECT_EQ(changed(before, systemFiles()), std::vector<std::string>{});
        EXPECT_EQ(read("C:\\OUT.mem"), outside);
        EXPECT_FALSE(exists("C:\\SUPP\\b.exe"));
        EXPECT_FALSE(exists("C:\\OUT.exe"));
    }
    write("C:\\SUPP\\update.dat", script_library::complementBytes(fullScript()));
    EXPECT_EQ(zelvin("zelvin", "C:\\SUPP", "-katalog 'C:\\SYS'", answer("Instalacja zakonczona", "ENTER")), 0);
    expectInstalled();
}

// A table of the installation that another program has open (a child
// process holding it shared, as a clerk's program does) refuses the
// installation before its first change: the table, its enterprise, the
// line and that it is in use told, the status 1, the system as it was.
// Once the other program has let it go, the same supplement installs.
TEST_F(Program, ATableAnotherProgramHasOpenRefusesTheInstallationBeforeAnyChange) {
    write("C:\\SUPP\\update.dat", script_library::complementBytes(fullScript()));
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t clerk = ::fork();
    if (clerk == 0) {
        ::close(ready[0]);
        ::close(done[1]);
        const bool opened =
            static_cast<bool>(db::areas().use("C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBF", "CLERK", db::OpenMode::Shared, -1));
        (void)!::write(ready[1], opened ? "1" : "0", 1);
        char c;
        while (::read(done[0], &c, 1) > 0) {}
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(done[0]);
    char opened = 0;
    ASSERT_EQ(::read(ready[0], &opened, 1), 1);
    ASSERT_EQ(opened, '1');
    const auto before = systemFiles();
    EXPECT_EQ(zelvin("zelvin", "C:\\SUPP", "-katalog 'C:\\SYS'", answer("Instalacja zostanie przerwana", "SNAP ENTER")),
              installer::kExitFailed);
    ::close(done[1]);
    ::close(ready[0]);
    ::waitpid(clerk, nullptr, 0);
    for (const char* told : {"Baza C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBF jest używana przez innego użytkownika.",
                             "Przedsiębiorstwo A B, linia 16 skryptu (dst_base=OSOBY.DBF|stara|przeds).",
                             "należy zakończyć pracę z nią w", "w systemie niczego nie zmieniono."})
        EXPECT_NE(screen_.find(told), std::string::npos) << told << "\n" << screen_;
    EXPECT_EQ(changed(before, systemFiles()), std::vector<std::string>{});
    EXPECT_EQ(zelvin("zelvin", "C:\\SUPP", "-katalog 'C:\\SYS'", answer("Instalacja zakonczona", "ENTER")), 0);
    expectInstalled();
}

// The code a script sets is the program's status; one the system cannot
// return, computed when it is set, fails the closing step after the
// installation: told, and the installation ends with warnings.
TEST_F(Program, ExitCodeTheScriptSets) {
    const struct {
        const char* action;
        int status;
        const char* told;
    } cases[] = {
        {"ok={||ERRORLEVEL(7)}", 7, ""},
        {"ok={||ERRORLEVEL(VAL('300'))}", installer::kExitWarnings, "ERRORLEVEL(300): kod wyjścia programu"},
    };
    for (const auto& c : cases) {
        write("C:\\SUPP\\update.dat",
              script_library::complementBytes(script({"[copy]", "a.exe|EXE\\a.exe", "[koniec]", c.action})));
        EXPECT_EQ(zelvin("zelvin", "C:\\SUPP", "-katalog 'C:\\SYS'",
                         answer("końcowy krok skryptu nie powiódł się", "SNAP ENTER")),
                  c.status)
            << c.action;
        EXPECT_NE(screen_.find(c.told), std::string::npos) << c.action << screen_;
        EXPECT_EQ(read("C:\\SYS\\EXE\\a.exe"), "new program") << c.action;
    }
}

// A copy the disk does not take (here a file-size limit) is told with the
// system's reason; the system stays as it was, and the same supplement
// installs once there is room.
TEST_F(Program, CopyTheDiskDoesNotTakeSaysWhy) {
    write("C:\\SUPP\\big.exe", std::string(1 << 20, 'x'));
    write("C:\\SUPP\\update.dat", script_library::complementBytes(script({"[copy]", "big.exe|EXE\\big.exe"})));
    const auto before = systemFiles();
    EXPECT_EQ(zelvin("zelvin", "C:\\SUPP", "-katalog 'C:\\SYS'", answer("Błąd kopiowania pliku", "SNAP ENTER"),
                     "ulimit -f 200; "),
              installer::kExitFailed);
    EXPECT_NE(screen_.find("Błąd kopiowania pliku:"), std::string::npos) << screen_;
    EXPECT_NE(screen_.find("przekroczony dopuszczalny rozmiar pliku"), std::string::npos) << screen_;
    auto after = systemFiles();
    after.erase(root_ + "/SYS/zelvin.lck");  // the lock file stays, as after every installation
    EXPECT_EQ(after, before);
    EXPECT_EQ(zelvin("zelvin", "C:\\SUPP", "-katalog 'C:\\SYS'", ""), 0);
    EXPECT_EQ(read("C:\\SYS\\EXE\\big.exe").size(), 1u << 20);
}

TEST_F(Program, SupplementBuildAsksForTheTarget) {
    write("C:\\SUPP\\update.dat", script_library::complementBytes(script({"[copy]", "a.exe|EXE\\a.exe"})));
    // Esc in the dialog: the two-line message, nothing installed, no stamp.
    EXPECT_EQ(zelvin("zelvin", "C:\\SUPP", "",
                     answer(kTargetDialog, "ESC") + answer("Nie określono ścieżki źródłowej", "SNAP ENTER")),
              installer::kExitFailed);
    EXPECT_NE(screen_.find("Nie określono ścieżki źródłowej i(lub) docelowej !"), std::string::npos) << screen_;
    EXPECT_FALSE(exists("C:\\SYS\\exe\\z_n_a_c_z.nik"));

    // A system directory given by -katalog that is not there is told
    // before the dialog asks for one.
    EXPECT_EQ(zelvin("zelvin", "C:\\SUPP", "-katalog 'C:\\NIEMA'",
                     answer("Katalog systemu podany po -katalog nie istnieje", "SNAP ENTER") +
                         answer(kTargetDialog, "ESC") + answer("Nie określono ścieżki źródłowej", "ENTER")),
              installer::kExitFailed);
    EXPECT_NE(boxText(screen_).find("Katalog systemu podany po -katalog nie istnieje: C:\\NIEMA"), std::string::npos)
        << screen_;

    // A relative entry that does not exist (told), then the system's
    // directory typed over it.
    EXPECT_EQ(
        zelvin("zelvin", "C:\\SUPP", "",
               answer(kTargetDialog, "\"niema\" ENTER", 1) + answer("Wprowadzony katalog nie istnieje", "SNAP ENTER") +
                   answer(kTargetDialog, "HOME CTRL-Y \"c:\\\\sys\" ENTER")),
        0);
    EXPECT_NE(screen_.find("C:\\SUPP\\NIEMA"), std::string::npos) << screen_;
    EXPECT_EQ(read("C:\\SYS\\EXE\\a.exe"), "new program");
    EXPECT_TRUE(exists("C:\\SYS\\exe\\z_n_a_c_z.nik"));
}

// A relative entry that does not exist comes back extended; the field keeps
// its width, so a longer path typed over it is taken whole, not cut to the
// extended text's length (here to C:\SUPP\.., a directory that exists).
TEST_F(Program, TargetDialogTakesALongerPathAfterARelativeEntry) {
    keys(answer(kTargetDialog, "\"sy\" ENTER", 1) + answer("Wprowadzony katalog nie istnieje", "ENTER") +
         answer(kTargetDialog, "HOME CTRL-Y \"C:\\\\SUPP\\\\..\\\\SYS\" ENTER"));
    EXPECT_EQ(installer::askTargetDirectory(), "C:\\SUPP\\..\\SYS");
    EXPECT_EQ(notAsked(), kNone);
}

TEST_F(Program, PatchBuildInstallsInPlace) {
    // The patch lies in the system's directory and installs there; the plain
    // script holds every section kind.
    fs::copy_file(rt::Path::toHost("C:\\SUPP\\a.exe"), rt::Path::toHost("C:\\SYS") + "/a.exe");
    fs::copy_file(rt::Path::toHost("C:\\SUPP\\OSOBY_N.DBF"), rt::Path::toHost("C:\\SYS") + "/OSOBY_N.DBF");
    write("C:\\SYS\\update.ini", fullScript());
    EXPECT_EQ(zelvin("zelvin_patch", "C:\\SYS", "-katalog C:\\SUPP", answer("Instalacja zakonczona", "SNAP ENTER")), 0);
    EXPECT_NE(screen_.find("Instalacja zakonczona"), std::string::npos) << screen_;
    expectInstalled();

    // Without its script: the message that it cannot be opened.
    const std::string noScript = answer("Brak możliwości otwarcia pliku update.ini", "SNAP ENTER");
    EXPECT_EQ(zelvin("zelvin_patch", "C:\\SUPP", "", noScript), installer::kExitFailed);
    EXPECT_NE(screen_.find("Brak możliwości otwarcia pliku update.ini !"), std::string::npos) << screen_;

    // A directory of the script's name is no script either.
    fs::remove(rt::Path::toHost("C:\\SYS\\exe\\z_n_a_c_z.nik"));
    fs::remove(rt::Path::toHost("C:\\SYS\\update.ini"));
    fs::create_directories(rt::Path::toHost("C:\\SYS") + "/update.ini");
    EXPECT_EQ(zelvin("zelvin_patch", "C:\\SYS", "", noScript), installer::kExitFailed);
    EXPECT_NE(screen_.find("Brak możliwości otwarcia pliku update.ini !"), std::string::npos) << screen_;
    EXPECT_FALSE(exists("C:\\SYS\\exe\\z_n_a_c_z.nik"));
}

}  // namespace
