// The table section: conversion definitions, their runs in the target
// directory and in every enterprise's folder, and what a failure or a
// killed run leaves behind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fixture.h"
#include "installer/conversion.h"
#include "rt/codepage.h"
#include "support/files.h"

namespace {

class Conversion : public InstallerTest {
protected:
    void SetUp() override {
        InstallerTest::SetUp();
        rt::vars().declarePublic("log", rt::Value(""));
        // The supplement's new structure of OSOBY: one field more.
        table("C:\\SUPP\\OSOBY_N.DBF", {F("NR", 'N', 4), F("NAZWISKO", 'C', 12), F("STAWKA", 'N', 8, 2)});
    }
    // A definition that moves every row of OSOBY into the new structure,
    // zapped first, and puts the new table in place of the old.
    static std::vector<std::string> addField(bool perEnterprise) {
        return {"[dbase]",
                perEnterprise ? "STATUS=+PRZEDS" : ";",
                "src_base=OSOBY_N.DBF|nowa",
                perEnterprise ? "dst_base=OSOBY.DBF|stara|przeds" : "dst_base=PRZEDS\\001\\OSOBY.DBF|stara",
                "index=stara|OSOBY_NR.NTX|NR",
                "base_blok={|| DBSELECTAR('nowa'), _DB_ZAP(), DBSELECTAR('stara')}",
                "rek_blok={|| u_zm1:=READ_REKORD(), DBSELECTAR('nowa'), DBAPPEND(), WRITE_REKORD(u_zm1),"
                " FIELDPUT(3, 1.5), DBSELECTAR('stara')}",
                perEnterprise ? "kon_copy=OSOBY_N.DBF|OSOBY.DBF" : "kon_copy=OSOBY_N.DBF|PRZEDS\\001\\OSOBY.DBF",
                "-"};
    }
    // Runs the script in a child that the script's ZABIJ() kills (SIGKILL):
    // whether it was killed.  ZABIJ() does nothing in this process.
    bool killedRun(const std::vector<std::string>& lines) {
        static bool armed = false;
        rt::functions().add("ZABIJ", [](rt::Args&) -> rt::Value {
            if (armed) ::kill(::getpid(), SIGKILL);
            return rt::Value();
        });
        pid_t child = fork();
        if (child == 0) {
            armed = true;
            run(lines);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFSIGNALED(status);
    }
    // OSOBY of the first enterprise with 3,000 rows: 51 KB, 75 KB in the
    // new structure.
    static void manyRows() {
        std::vector<std::vector<rt::Value>> many;
        for (int i = 1; i <= 3000; ++i) many.push_back({rt::Value(static_cast<double>(i)), rt::Value("Pracownik")});
        table("C:\\SYS\\PRZEDS\\001\\OSOBY.DBF", {F("NR", 'N', 4), F("NAZWISKO", 'C', 12)}, many);
    }
};

TEST_F(Conversion, AddsAFieldAndKeepsEveryRowInEveryEnterprise) {
    EXPECT_TRUE(run(addField(true)));
    for (const char* folder : {"001", "A_B"}) {
        std::string path = std::string("C:\\SYS\\PRZEDS\\") + folder + "\\OSOBY.DBF";
        EXPECT_EQ(rows(path), (std::vector<std::string>{std::string("NR=1;NAZWISKO=Kowal ") + folder + ";STAWKA=1.50;",
                                                        "NR=2;NAZWISKO=Nowak;STAWKA=1.50;"}))
            << folder;
    }
    EXPECT_EQ(db::areas().areaOf("PRZEDS"), 0);
    EXPECT_FALSE(exists("C:\\SYS\\zelvin.jrn"));
    EXPECT_FALSE(exists("C:\\SYS\\PRZEDS\\001\\OSOBY_zlv.DBF"));
}

// A new structure that cannot hold every value: a number becomes its text,
// a name is cut.  The name is asked about before any change, as a field
// the new structure has in a shape that would not take its values whole;
// at "Tak" the installation ends with warnings, never as a clean success,
// and says what was lost where: the enterprise, its table, the first
// records with their values and how many more.
TEST_F(Conversion, ValuesThatDoNotFitEndWithWarnings) {
    manyRows();
    table("C:\\SUPP\\OSOBY_N.DBF", {F("NR", 'C', 4), F("NAZWISKO", 'C', 5)});
    auto lines = addField(true);
    lines[6] =
        "rek_blok={|| u_zm1:=READ_REKORD(), DBSELECTAR('nowa'), DBAPPEND(), WRITE_REKORD(u_zm1), DBSELECTAR('stara')}";
    headless_->setScreenFile(root_ + "/screen.txt");
    keys(answer("Czy zainstalować uzupełnienie mimo to ?", "\"t\"") +
         answer("Instalacja zakończona z ostrzeżeniami", "SNAP ENTER"));
    EXPECT_EQ(installer::runInstallation(installer::readAllLines(script(lines), true), "C:\\SUPP", "C:\\SYS"),
              installer::Outcome::Warnings);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(rows("C:\\SYS\\PRZEDS\\001\\OSOBY.DBF")[2999], "NR=3000;NAZWISKO=Praco;");
    EXPECT_EQ(rows("C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBF"),
              (std::vector<std::string>{"NR=1;NAZWISKO=Kowal;", "NR=2;NAZWISKO=Nowak;"}));
    std::ifstream in(root_ + "/screen.txt");
    const std::string screen((std::istreambuf_iterator<char>(in)), {});
    for (const char* told :
         {"Instalacja zakończona z ostrzeżeniami.",
          "Przedsiębiorstwo 001, baza C:\\SYS\\PRZEDS\\001\\OSOBY.DBF, pole NAZWISKO:",
          "obcięto 3000: rekord 1 \"Pracownik\", rekord 2 \"Pracownik\", rekord 3", "\"Pracownik\" (pozostałych: 2997)",
          "Przedsiębiorstwo A B, baza C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBF, pole NAZWISKO:",
          "obcięto 1: rekord 1 \"Kowal A_B\""})
        EXPECT_NE(screen.find(told), std::string::npos) << told << "\n" << screen;
    EXPECT_EQ(screen.find("pole NR"), std::string::npos) << screen;  // numbers carried as their text
}

// A table whose fields the new structure lacks, holding values (the
// enterprise's own fields, a memo among them), is told before any change:
// its enterprise, the fields and in how many records each holds a value.
// "Nie" and Esc change nothing; "Tak" installs, keeps the table as it stood
// with its memo under a name no file of its folder has, names it at the end
// and ends with warnings.  A field without a value, and one a closure
// carries itself under another name, are not asked about.
TEST_F(Conversion, FieldsTheNewStructureLacksAreAskedAboutBeforeAnyChange) {
    const std::string osoby = "C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBF";
    table(osoby,
          {F("NR", 'N', 4), F("NAZWISKO", 'C', 12), F("NRDOW", 'C', 8), F("OPIS", 'M', 10), F("PUSTE", 'C', 5),
           F("KOD", 'C', 4)},
          {{rt::Value(1.0), rt::Value("Kowal A_B"), rt::Value("AB123"), rt::Value("uwagi"), rt::Value(""),
            rt::Value("  7")},
           {rt::Value(2.0), rt::Value("Nowak"), rt::Value(""), rt::Value(""), rt::Value(""), rt::Value("  8")}});
    table("C:\\SYS\\PRZEDS\\001\\OSOBY.DBF", {F("NR", 'N', 4), F("NAZWISKO", 'C', 12), F("KOD", 'C', 4)},
          {{rt::Value(1.0), rt::Value("Kowal 001"), rt::Value("  5")}});
    write("C:\\SYS\\PRZEDS\\A_B\\osoby_old.dbt", "a file of the clerk's");
    auto lines = addField(true);
    lines[6] =
        "rek_blok={|| u_zm1:=READ_REKORD(), DBSELECTAR('nowa'), DBAPPEND(), WRITE_REKORD(u_zm1),"
        " FIELDPUT(3, VAL(stara->KOD)), DBSELECTAR('stara')}";
    const std::string table = read(osoby), memo = read("C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBT");
    const auto system = filesBelow(root_ + "/SYS"), supplement = filesBelow(root_ + "/SUPP");
    support::TempDir shots;
    headless_->setScreenFile((shots.path / "screen.txt").string());
    const char* const question = "Czy zainstalować uzupełnienie mimo to ?";
    for (const char* refusal : {"SNAP ENTER", "SNAP ESC"}) {
        SCOPED_TRACE(refusal);
        keys(answer(question, refusal) + answer("Instalacji nie wykonano", "ENTER"));
        EXPECT_EQ(installer::runInstallation(installer::readAllLines(script(lines), true), "C:\\SUPP", "C:\\SYS"),
                  installer::Outcome::Failed);
        EXPECT_EQ(notAsked(), kNone);
        EXPECT_EQ(changed(system, filesBelow(root_ + "/SYS")), std::vector<std::string>{});
        EXPECT_EQ(changed(supplement, filesBelow(root_ + "/SUPP")), std::vector<std::string>{});
    }
    const std::string screen = support::readFile(shots.path / "screen.txt");
    const std::string asked = screen.substr(screen.rfind("=== SNAP"));
    for (const char* told : {"Nowa struktura nie ma pól, które w tych bazach mają wartości:",
                             "Przedsiębiorstwo A B, baza C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBF:",
                             "pola NRDOW (w 1 rekordzie), OPIS (w 1 rekordzie)",
                             "zostanie zachowana jako C:\\SYS\\PRZEDS\\A_B\\OSOBY_OLD2.DBF z plikiem memo", question})
        EXPECT_NE(asked.find(told), std::string::npos) << told << "\n" << asked;
    for (const char* notAskedAbout : {"PUSTE", "KOD", "001"})
        EXPECT_EQ(asked.find(notAskedAbout), std::string::npos) << notAskedAbout << "\n" << asked;

    keys(answer(question, "\"t\"") + answer("Instalacja zakończona z ostrzeżeniami", "SNAP ENTER"));
    EXPECT_EQ(installer::runInstallation(installer::readAllLines(script(lines), true), "C:\\SUPP", "C:\\SYS"),
              installer::Outcome::Warnings);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(rows(osoby),
              (std::vector<std::string>{"NR=1;NAZWISKO=Kowal A_B;STAWKA=7.00;", "NR=2;NAZWISKO=Nowak;STAWKA=8.00;"}));
    EXPECT_EQ(read("C:\\SYS\\PRZEDS\\A_B\\OSOBY_OLD2.DBF"), table);
    EXPECT_EQ(read("C:\\SYS\\PRZEDS\\A_B\\OSOBY_OLD2.DBT"), memo);
    EXPECT_EQ(read("C:\\SYS\\PRZEDS\\A_B\\osoby_old.dbt"), "a file of the clerk's");
    EXPECT_FALSE(exists("C:\\SYS\\PRZEDS\\001\\OSOBY_OLD.DBF"));
    EXPECT_FALSE(exists("C:\\SYS\\zelvin.jrn"));
    const std::string end = support::readFile(shots.path / "screen.txt");
    const std::string told = end.substr(end.rfind("=== SNAP"));
    EXPECT_NE(told.find("Bazy z wartościami, których nowa struktura nie przyjęła, zachowano jako:"), std::string::npos)
        << told;
    EXPECT_NE(told.find("Przedsiębiorstwo A B: C:\\SYS\\PRZEDS\\A_B\\OSOBY_OLD2.DBF (z plikiem memo)"),
              std::string::npos)
        << told;
}

// A field the new structure lacks is asked about unless a closure of the
// definition reads it, as the evaluator reads the closure's text: a name
// after ".T." or "x++" and "[" is an index, read as a name; a function of
// the field's name, a text and a block's parameter read no field.  Each
// row's closure stands in a block its line makes and never calls.
TEST_F(Conversion, AFieldIsAskedAboutUnlessAClosureReadsItAsTheEvaluatorDoes) {
    rt::functions().add("NRDOW", [](rt::Args&) -> rt::Value { return rt::Value(""); });
    struct Case {
        const char* name;
        const char* closure;
        bool asked;
    } cases[] = {
        {"by its alias", "stara->NRDOW", false},
        {"as an index after .T.", ".T.[NRDOW]", false},
        {"as an index after x++", "u_zm2++ [NRDOW]", false},
        {"a function of its name", "NRDOW()", true},
        {"texts of its name", "'NRDOW' + [NRDOW]", true},
        {"a block's parameter of its name", "{|NRDOW| NRDOW}", true},
    };
    const std::string osoby = "C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBF";
    support::TempDir shots;
    headless_->setScreenFile((shots.path / "screen.txt").string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table(osoby, {F("NR", 'N', 4), F("NAZWISKO", 'C', 12), F("NRDOW", 'C', 8)},
              {{rt::Value(1.0), rt::Value("Kowal"), rt::Value("AB123")}});
        table("C:\\SYS\\PRZEDS\\001\\OSOBY.DBF", {F("NR", 'N', 4), F("NAZWISKO", 'C', 12), F("NRDOW", 'C', 8)},
              {{rt::Value(1.0), rt::Value("Kowal 001"), rt::Value("")}});
        auto lines = addField(true);
        lines.insert(lines.begin() + 6, std::string("base_blok={|| {|| ") + c.closure + "}}");
        if (c.asked)
            keys(answer("Czy zainstalować uzupełnienie mimo to ?", "SNAP ENTER") +
                 answer("Instalacji nie wykonano", "ENTER"));
        EXPECT_EQ(installer::runInstallation(installer::readAllLines(script(lines), true), "C:\\SUPP", "C:\\SYS"),
                  c.asked ? installer::Outcome::Failed : installer::Outcome::Installed);
        EXPECT_EQ(notAsked(), kNone);
        if (!c.asked) {
            EXPECT_EQ(rows(osoby), std::vector<std::string>{"NR=1;NAZWISKO=Kowal;STAWKA=1.50;"});
            continue;
        }
        const std::string screen = support::readFile(shots.path / "screen.txt");
        const std::string asked = boxText(screen.substr(screen.rfind("=== SNAP")));
        EXPECT_NE(asked.find("pole NRDOW (w 1 rekordzie)"), std::string::npos) << asked;
    }
}

// A field the new structure has under the same name, in a shape that would
// not take every value whole (another type WRITE_REKORD does not convert, a
// text longer than its new field, a number wider than it), is asked about
// before any change as one the new structure lacks: "Nie" and Esc change
// nothing, "Tak" keeps the table as it stood and ends with warnings.  Empty
// values (false, blanks) are no values.  A number carried into a text loses
// nothing and is not asked about: a stored 0 gives "0", an empty field
// blanks.
TEST_F(Conversion, AFieldOfAnotherShapeIsAskedAboutBeforeAnyChange) {
    const std::string osoby = "C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBF";
    const std::string memoText = std::string(120, 'm') + " uwagi do umowy";
    struct Case {
        const char* name;
        db::FieldDef old, now;
        std::vector<rt::Value> values;         // of the old EMAIL, record by record (nil: left blank)
        const char* asked;                     // the field as the question names it; nullptr: not asked
        const char* lost;                      // ... and as the end window counts the values not carried
        std::vector<std::string> emails = {};  // the new EMAIL of each record, when not asked
    } cases[] = {
        {"a date",
         F("EMAIL", 'D', 8),
         F("EMAIL", 'C', 40),
         {rt::Value(rt::Date::fromYmd(2022, 3, 15)), rt::Value()},
         "pole EMAIL (w 1 rekordzie; nowe pole C(40) nie przyjmie ich w całości)",
         "nie przeniesiono 1: rekord 1 \"2022-03-15\""},
        {"a logical, false in one record",
         F("EMAIL", 'L', 1),
         F("EMAIL", 'C', 40),
         {rt::Value(true), rt::Value(false), rt::Value()},
         "pole EMAIL (w 1 rekordzie; nowe pole C(40) nie przyjmie ich w całości)",
         "nie przeniesiono 1: rekord 1 \".T.\""},
        {"a memo",
         F("EMAIL", 'M', 10),
         F("EMAIL", 'C', 40),
         {rt::Value(memoText), rt::Value("   ")},
         "pole EMAIL (w 1 rekordzie; nowe pole C(40) nie przyjmie ich w całości)",
         "nie przeniesiono 1: rekord 1 \"mmmmmmmmmmmmmmmmmmmmmmmmmmm...\""},
        {"a text too long",
         F("EMAIL", 'C', 60),
         F("EMAIL", 'C', 40),
         {rt::Value(std::string(45, 'a') + "@firma.pl"), rt::Value("kowal@firma.pl")},
         "pole EMAIL (w 1 rekordzie; nowe pole C(40) nie przyjmie ich w całości)",
         "obcięto 1: rekord 1 \"aaaaaaaaaaaaaaaaaaaaaaaaaaa...\""},
        {"a number too wide",
         F("EMAIL", 'N', 8, 2),
         F("EMAIL", 'N', 4),
         {rt::Value(12345.0), rt::Value(12.0), rt::Value(98765.5)},
         "pole EMAIL (w 2 rekordach; nowe pole N(4) nie przyjmie ich w całości)",
         "nie przeniesiono 2: rekord 1 \"12345.00\", rekord 3 \"98765.50\""},
        {"a number into a text",
         F("EMAIL", 'N', 6),
         F("EMAIL", 'C', 40),
         {rt::Value(123.0), rt::Value(), rt::Value(0.0)},
         nullptr,
         nullptr,
         {"123", "", "0"}},
    };
    const char* const question = "Czy zainstalować uzupełnienie mimo to ?";
    support::TempDir shots;
    headless_->setScreenFile((shots.path / "screen.txt").string());
    auto lastShot = [&] {
        const std::string screen = support::readFile(shots.path / "screen.txt");
        return screen.substr(screen.rfind("=== SNAP"));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(rt::Path::toHost("C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBT"));
        fs::remove(rt::Path::toHost("C:\\SYS\\PRZEDS\\A_B\\OSOBY_OLD.DBF"));
        fs::remove(rt::Path::toHost("C:\\SYS\\PRZEDS\\A_B\\OSOBY_OLD.DBT"));
        std::vector<std::vector<rt::Value>> records;
        for (size_t r = 0; r < c.values.size(); ++r) {
            records.push_back({rt::Value(static_cast<double>(r + 1)), rt::Value("Kowal")});
            if (!c.values[r].isNil()) records.back().push_back(c.values[r]);
        }
        table(osoby, {F("NR", 'N', 4), F("NAZWISKO", 'C', 12), c.old}, records);
        table("C:\\SUPP\\OSOBY_N.DBF", {F("NR", 'N', 4), F("NAZWISKO", 'C', 12), F("STAWKA", 'N', 8, 2), c.now});
        const auto lines = installer::readAllLines(script(addField(true)), true);
        if (!c.asked) {
            EXPECT_EQ(installer::runInstallation(lines, "C:\\SUPP", "C:\\SYS"), installer::Outcome::Installed);
            std::vector<std::string> expected;
            for (size_t r = 0; r < c.emails.size(); ++r)
                expected.push_back("NR=" + std::to_string(r + 1) + ";NAZWISKO=Kowal;STAWKA=1.50;EMAIL=" + c.emails[r] +
                                   ";");
            EXPECT_EQ(rows(osoby), expected);
            continue;
        }
        const std::string table = read(osoby);
        const std::string memo = c.old.type == 'M' ? read("C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBT") : std::string();
        const auto system = filesBelow(root_ + "/SYS");
        for (const char* refusal : {"SNAP ENTER", "ESC"}) {
            keys(answer(question, refusal) + answer("Instalacji nie wykonano", "ENTER"));
            EXPECT_EQ(installer::runInstallation(lines, "C:\\SUPP", "C:\\SYS"), installer::Outcome::Failed);
            EXPECT_EQ(notAsked(), kNone);
            EXPECT_EQ(changed(system, filesBelow(root_ + "/SYS")), std::vector<std::string>{});
        }
        const std::string asked = boxText(lastShot());
        for (const std::string told :
             {std::string("Nowa struktura nie ma tych pól albo nie przyjmie ich wartości w "
                          "całości: Przedsiębiorstwo A B, baza ") +
                  osoby + ":",
              std::string(c.asked), std::string("zostanie zachowana jako C:\\SYS\\PRZEDS\\A_B\\OSOBY_OLD.DBF")})
            EXPECT_NE(asked.find(told), std::string::npos) << told << "\n" << asked;
        keys(answer(question, "\"t\"") + answer("Instalacja zakończona z ostrzeżeniami", "SNAP ENTER"));
        EXPECT_EQ(installer::runInstallation(lines, "C:\\SUPP", "C:\\SYS"), installer::Outcome::Warnings);
        EXPECT_EQ(notAsked(), kNone);
        EXPECT_EQ(read("C:\\SYS\\PRZEDS\\A_B\\OSOBY_OLD.DBF"), table);
        if (!memo.empty()) EXPECT_EQ(read("C:\\SYS\\PRZEDS\\A_B\\OSOBY_OLD.DBT"), memo);
        const std::string end = boxText(lastShot());
        EXPECT_NE(end.find("Przedsiębiorstwo A B: C:\\SYS\\PRZEDS\\A_B\\OSOBY_OLD.DBF"), std::string::npos) << end;
        // The values not carried are counted as such; an empty one is none.
        EXPECT_NE(end.find(std::string("pole EMAIL: ") + c.lost + " Bazy"), std::string::npos) << end;
    }
}

// Tables kept in many enterprises, one of them holding a file of the
// copy's name already (an earlier supplement's): the question names the
// first and counts the rest, and the end window names every copy by its own
// name, the one beside that file too, page by page.
TEST_F(Conversion, EveryKeptCopyIsNamedByItsOwnName) {
    constexpr int kEnterprises = 25;
    std::vector<std::vector<rt::Value>> codes;
    for (int e = 1; e <= kEnterprises; ++e) {
        char code[4];
        std::snprintf(code, sizeof code, "E%02d", e);
        codes.push_back({rt::Value(code), rt::Value("Firma")});
        const std::string dir = std::string("C:\\SYS\\PRZEDS\\") + code + "\\";
        fs::create_directories(rt::Path::toHost(dir));
        table(dir + "ZAKLAD.DBF", {F("NAZWA", 'C', 20)}, {{rt::Value(code)}});
        table(dir + "OSOBY.DBF", {F("NR", 'N', 4), F("NAZWISKO", 'C', 12), F("NRDOW", 'C', 8)},
              {{rt::Value(1.0), rt::Value("Kowal"), rt::Value("AB123")}});
    }
    table("C:\\SYS\\PRZEDS.DBF", {F("PRZEDS", 'C', 3), F("NAZWA", 'C', 20)}, codes);
    write("C:\\SYS\\PRZEDS\\E09\\OSOBY_OLD.DBF", "an earlier supplement's");
    support::TempDir shots;
    headless_->setScreenFile((shots.path / "screen.txt").string());
    keys(answer("Czy zainstalować uzupełnienie mimo to ?", "SNAP \"t\"") + answer("(strona 1 z 2", "SNAP ENTER") +
         answer("(strona 2 z 2)", "SNAP ENTER"));
    EXPECT_EQ(installer::runInstallation(installer::readAllLines(script(addField(true)), true), "C:\\SUPP", "C:\\SYS"),
              installer::Outcome::Warnings);
    EXPECT_EQ(notAsked(), kNone);
    const std::string screen = support::readFile(shots.path / "screen.txt");
    const size_t end = screen.find("=== SNAP 2");
    const std::string asked = boxText(screen.substr(0, end)), told = boxText(screen.substr(end));
    EXPECT_NE(asked.find("Pozostałych baz: 22 (ich kopie wymieni okno na końcu instalacji)."), std::string::npos)
        << asked;
    for (int e = 1; e <= kEnterprises; ++e) {
        char line[80];
        std::snprintf(line, sizeof line, "Przedsiębiorstwo E%02d: C:\\SYS\\PRZEDS\\E%02d\\OSOBY_OLD%s.DBF", e, e,
                      e == 9 ? "2" : "");
        EXPECT_NE(told.find(line), std::string::npos) << line << "\n" << told;
    }
    EXPECT_EQ(read("C:\\SYS\\PRZEDS\\E09\\OSOBY_OLD.DBF"), "an earlier supplement's");
    EXPECT_EQ(told.find("Pozostałych kopii"), std::string::npos) << told;
}

// The room a kept table's copy takes is counted before any change: a copy
// the file-size limit would cut short refuses the installation, with the
// copy, its size and the limit named, and the system stays as it was.
TEST_F(Conversion, AKeptCopyThatDoesNotFitIsRefusedBeforeAnyChange) {
    std::vector<std::vector<rt::Value>> many;
    for (int i = 1; i <= 3000; ++i)
        many.push_back({rt::Value(static_cast<double>(i)), rt::Value("Pracownik"), rt::Value("AB123")});
    table("C:\\SYS\\PRZEDS\\001\\OSOBY.DBF", {F("NR", 'N', 4), F("NAZWISKO", 'C', 12), F("NRDOW", 'C', 8)}, many);
    const auto before = filesBelow(root_ + "/SYS");
    support::TempDir shots;
    headless_->setScreenFile((shots.path / "screen.txt").string());
    keys(answer("Czy zainstalować uzupełnienie mimo to ?", "\"t\"") +
         answer("Instalacja zostanie przerwana", "SNAP ENTER"));
    support::withFileSizeLimit(1 << 15, [&] { EXPECT_FALSE(run(addField(true))); });
    EXPECT_EQ(notAsked(), kNone);
    const std::string screen = support::readFile(shots.path / "screen.txt");
    const std::string told = screen.substr(screen.rfind("=== SNAP"));
    for (const char* text : {"Nie można zachować kopii bazy C:\\SYS\\PRZEDS\\001\\OSOBY.DBF: przekroczony",
                             "Plik C:\\SYS\\PRZEDS\\001\\OSOBY_OLD.DBF zająłby 75 130 B, a plik może mieć",
                             "najwyżej 32 768 B.", "W systemie niczego nie zmieniono."})
        EXPECT_NE(told.find(text), std::string::npos) << text << "\n" << told;
    EXPECT_EQ(changed(before, filesBelow(root_ + "/SYS")), std::vector<std::string>{});
}

TEST_F(Conversion, ReadBackByAnotherDbfReader) {
    if (std::system("/usr/bin/python3 -c 'import dbf' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3-dbf missing";
    ASSERT_TRUE(run(addField(false)));
    std::string cmd = "/usr/bin/python3 -c \"import dbf; t=dbf.Table('" +
                      rt::Path::toHost("C:\\SYS\\PRZEDS\\001\\OSOBY.DBF") +
                      "'); t.open(); print(';'.join('%d,%s,%.2f' % (r.nr, r.nazwisko.strip(), r.stawka) for r in t))\"";
    FILE* p = popen(cmd.c_str(), "r");
    char buf[256] = {};
    std::string out = fgets(buf, sizeof buf, p) ? buf : "";
    pclose(p);
    EXPECT_EQ(out, "1,Kowal 001,1.50;2,Nowak,1.50\n");
}

TEST_F(Conversion, DefinitionLines) {
    auto runs = installer::parseTableSection(installer::readAllLines(
        script({"SRC_BASE=a.dbf|a", "status=+przeds", "dst_base=place.dbf|pl|przeds", "dst_base=b.dbf|b|xPRZEDSy",
                "dst_base=c.dbf|c", "dst_base=d.dbf|d|other", "index=a|x.ntx|", "index=|x.ntx|k",
                "war_we=", "war_we={||.f.}", "kon_copy=s.dbf|t.dbf", "rek_blok={||log:=log+'r'}", "---",
                "rek_blok={||.t.}", "-", "dst_base=never.dbf|n"}),
        true));
    ASSERT_EQ(runs.size(), 2u);
    const auto& c = runs[0];
    EXPECT_TRUE(c.sources.empty());
    ASSERT_EQ(c.destinations.size(), 4u);
    EXPECT_TRUE(c.destinations[0].perEnterprise);
    EXPECT_EQ(c.destinations[0].alias, "pl");
    EXPECT_TRUE(c.destinations[1].perEnterprise);
    EXPECT_FALSE(c.destinations[2].perEnterprise);
    EXPECT_FALSE(c.destinations[3].perEnterprise);
    EXPECT_TRUE(c.indexes->empty());
    EXPECT_FALSE(c.entry.test());
    ASSERT_EQ(c.finalCopies.size(), 1u);
    EXPECT_TRUE(c.finalCopies[0].condition.test());
    // The second run holds only what its own lines define.
    EXPECT_TRUE(runs[1].destinations.empty());
    EXPECT_EQ(runs[1].work.size(), 1u);
    EXPECT_TRUE(runs[1].perEnterprise);
}

TEST_F(Conversion, PlainRunsAndTheirOutcomes) {
    // Without rek_blok: tables open, entry condition and preparation run, no loop, no end closures.
    EXPECT_TRUE(run({"[dbase]", "dst_base=PRZEDS.DBF|p", "war_we={||log:=log+'w', .t.}", "base_blok={||log:=log+'b'}",
                     "rek_kon={||log:=log+'k'}", "-"}));
    EXPECT_EQ(rt::varText("log"), "wb");

    // rek_blok alone: every record of the current area, the defaults around it.
    rt::vars().assign("log", rt::Value(""));
    EXPECT_TRUE(run({"[dbase]", "dst_base=PRZEDS.DBF|p", "rek_blok={||log:=log+TRIM(PRZEDS)+','}", "-"}));
    EXPECT_EQ(rt::varText("log"), "001,,A B,");

    // A missing destination table in the target directory: nothing to convert.
    write("C:\\SUPP\\x.txt", "x");
    EXPECT_TRUE(run({"[dbase]", "dst_base=BRAK.DBF|b", "kon_copy=x.txt|EXE\\x.txt", "-"}));
    EXPECT_TRUE(exists("C:\\SYS\\EXE\\x.txt"));

    // A directory in the place of the table is no table that is not there.
    fs::create_directories(rt::Path::toHost("C:\\SYS\\KATALOG.DBF"));
    keys(answer("C:\\SYS\\KATALOG.DBF: w miejscu pliku jest katalog", "ENTER"));
    EXPECT_FALSE(run({"[dbase]", "dst_base=KATALOG.DBF|b", "kon_copy=x.txt|EXE\\y.txt", "-"}));
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_FALSE(exists("C:\\SYS\\EXE\\y.txt"));

    // A missing source table refuses the script (a message).
    keys(answer("nie ma pliku źródłowego", "ENTER"));
    EXPECT_FALSE(run({"[dbase]", "src_base=BRAK.DBF|b", "-"}));
    EXPECT_EQ(notAsked(), kNone);

    // An entry condition that says no: no loop, final copies made, success.
    rt::vars().assign("log", rt::Value(""));
    EXPECT_TRUE(run({"[dbase]", "dst_base=PRZEDS.DBF|p", "war_we={||.f.}", "rek_blok={||log:='r'}", "-"}));
    EXPECT_EQ(rt::varText("log"), "");
}

TEST_F(Conversion, SecondRunLineDoesNotRepeatTheFirst) {
    EXPECT_TRUE(run({"[dbase]", "dst_base=PRZEDS.DBF|p", "rek_blok={||log:=log+'a'}", "-", "dst_base=PRZEDS.DBF|p",
                     "rek_blok={||log:=log+'b'}", "-"}));
    EXPECT_EQ(rt::varText("log"), "aaabbb");
}

TEST_F(Conversion, PerEnterpriseSkipsAndStops) {
    // The entry condition says no for the first enterprise only.
    EXPECT_TRUE(run({"[dbase]", "STATUS=+PRZEDS", "dst_base=ZAKLAD.DBF|z|przeds", "war_we={|| TRIM(z->NAZWA) != '001'}",
                     "rek_blok={||log:=log+TRIM(NAZWA)+','}", "-"}));
    EXPECT_EQ(rt::varText("log"), "A_B,");

    // An enterprise without ZAKLAD.DBF is passed over.
    fs::remove(rt::Path::toHost("C:\\SYS\\PRZEDS\\A_B\\ZAKLAD.DBF"));
    rt::vars().assign("log", rt::Value(""));
    EXPECT_TRUE(run({"[dbase]", "STATUS=+PRZEDS", "dst_base=OSOBY.DBF|o|przeds", "rek_blok={||log:=log+'x'}", "-"}));
    EXPECT_EQ(rt::varText("log"), "xx");
}

// What would stop a conversion half way through the enterprises, or let
// it convert nothing and the supplement be recorded as installed, refuses
// the script before any change: a table missing in one enterprise, or one
// whose header cannot be read, or that another user has open, or a
// directory in its place; a walk without PRZEDS.DBF, or that finds no
// enterprise to convert while PRZEDS lists some, or would pass over an
// enterprise whose plants the system directory still keeps (the old
// layout, which the tax program refuses); the supplement's own table that its conversion could not open
// as it does, exclusively and for writing.  The message names the table,
// the enterprise, the line and why; the system stays byte for byte.  A
// PRZEDS.DBF that lists no enterprise still converts nothing and succeeds.
TEST_F(Conversion, ATableTheRunCannotConvertIsRefusedBeforeAnyChange) {
    write("C:\\SUPP\\a.exe", "new program");
    rt::writeSavedVariablesFile(rt::Path::toHost("C:\\SYS\\EXE\\wersja.mem"), {{"wersja", rt::Value(5.0)}});
    std::vector<std::string> lines{"[wer]", "u_zm1=EXE\\wersja.mem|wersja|6", "[copy]", "a.exe|EXE\\a.exe"};
    for (const std::string& l : addField(true)) lines.push_back(l);  // its STATUS=+PRZEDS is line 6
    const std::string other = "C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBF";
    const auto system = filesBelow(root_ + "/SYS");
    const std::string newTable = read("C:\\SUPP\\OSOBY_N.DBF");
    auto restore = [&] {
        mutableAgain();
        fs::remove_all(rt::Path::toHost("C:\\SUPP\\OSOBY_N.DBF"));
        write("C:\\SUPP\\OSOBY_N.DBF", newTable);
        fs::remove_all(root_ + "/SYS");
        for (const auto& [file, bytes] : system) {
            fs::create_directories(fs::path(file).parent_path());
            std::ofstream(file, std::ios::binary) << bytes;
        }
    };
    db::AreaGuard keep;
    auto host = [](const std::string& dos) { return rt::Path::toHost(dos); };
    // The plants of an enterprise in the system directory, as the data sets
    // laid out the old way keep them.
    auto plantsInTheSystem = [&](const char* folder) {
        fs::rename(host(std::string("C:\\SYS\\PRZEDS\\") + folder + "\\ZAKLAD.DBF"), host("C:\\SYS\\ZAKLAD.DBF"));
    };
    bool cannotBeMade = false;  // the row's set-up is not possible here
    struct Case {
        const char* name;
        std::function<void()> damage;
        std::vector<std::string> told;         // "" for an installation that succeeds
        std::vector<std::string> script = {};  // another than `lines`
        std::vector<std::string> notTold = {};
    } cases[] = {
        {"a table missing in the second enterprise",
         [&] { fs::remove(rt::Path::toHost(other)); },
         {"Nie ma bazy C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBF: plik lub katalog nie istnieje.",
          "Przedsiębiorstwo A B, linia 8 skryptu (dst_base=OSOBY.DBF|stara|przeds)."}},
        {"its header length past its end",
         [&] {
             std::string bytes = read(other);
             bytes[8] = '\xff';
             bytes[9] = '\x7f';
             write(other, bytes);
         },
         {"Baza C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBF jest uszkodzona", "trzeba ją odtworzyć z kopii zapasowej",
          "Przedsiębiorstwo A B, linia 8"}},
        {"cut within its header",
         [&] { write(other, read(other).substr(0, 40)); },
         {"Baza C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBF jest uszkodzona", "Przedsiębiorstwo A B, linia 8"}},
        {"a number that is no number in its second record",
         [&] {
             std::string bytes = read(other);
             const size_t header = static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
             const size_t record = static_cast<unsigned char>(bytes[10]) | static_cast<unsigned char>(bytes[11]) << 8;
             bytes.replace(header + record + 1, 4, "  X1");
             write(other, bytes);
         },
         {"Baza C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBF jest uszkodzona: rekord 2, pole NR",
          "zawiera \"  X1\", co nie jest liczbą; trzeba ją odtworzyć z kopii zapasowej.",
          "Przedsiębiorstwo A B, linia 8"}},
        {"its memo cut short of the blocks its records point at",
         [&] {
             table(other, {F("NR", 'N', 4), F("NAZWISKO", 'C', 12), F("OPIS", 'M', 10)},
                   {{rt::Value(1.0), rt::Value("Kowal"), rt::Value("pierwsza")}});
             fs::resize_file(rt::Path::toHost("C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBT"), 512);
         },
         {"Baza C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBF jest uszkodzona: rekord 1, pole OPIS",
          "wskazuje blok 1 pliku memo OSOBY.DBT, a plik kończy się przed nim", "Przedsiębiorstwo A B, linia 8"}},
        {"another user has it open",
         [&] { ASSERT_TRUE(db::areas().use(other, "CLERK", db::OpenMode::Shared, -1)); },
         {"Baza C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBF jest używana przez innego użytkownika.",
          "Przedsiębiorstwo A B, linia 8 skryptu",
          "Instalacja potrzebuje jej na wyłączność: należy zakończyć pracę z nią w innych programach",
          "w systemie niczego nie zmieniono."}},
        {"a table the installation may not write",
         [&] { cannotBeMade = !immutable(other); },
         {"Nie można otworzyć bazy C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBF: brak uprawnień do pliku lub katalogu.",
          "Przedsiębiorstwo A B, linia 8 skryptu",
          "Instalacja zapisuje tę bazę: należy nadać plikowi prawo zapisu (albo przenieść system na nośnik, na "
          "którym można zapisywać) i uruchomić instalację ponownie."},
         {},
         {"w innych programach"}},
        {"a number of NULs",
         [&] {
             std::string bytes = read(other);
             const size_t header = static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
             bytes.replace(header + 1, 4, std::string(4, '\0'));
             write(other, bytes);
         },
         {"Baza C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBF jest uszkodzona: rekord 1, pole NR zawiera "
          "\"\\x00\\x00\\x00\\x00\", co nie jest liczbą; trzeba ją odtworzyć z kopii zapasowej."}},
        {"a memo pointer of NULs",
         [&] {
             table(other, {F("NR", 'N', 4), F("NAZWISKO", 'C', 12), F("OPIS", 'M', 10)},
                   {{rt::Value(1.0), rt::Value("Kowal"), rt::Value("pierwsza")}});
             std::string bytes = read(other);
             const size_t header = static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
             bytes.replace(header + 1 + 4 + 12, 10, std::string(10, '\0'));
             write(other, bytes);
         },
         {"rekord 1, pole OPIS zawiera \"\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\", co nie jest numerem "
          "bloku "
          "pliku memo; trzeba ją odtworzyć z kopii zapasowej."}},
        {"a directory in the place of the supplement's table",
         [&] {
             fs::remove(host("C:\\SUPP\\OSOBY_N.DBF"));
             fs::create_directories(host("C:\\SUPP\\OSOBY_N.DBF"));
         },
         {"linia 7: nie można otworzyć pliku źródłowego C:\\SUPP\\OSOBY_N.DBF: w miejscu pliku jest katalog"}},
        {"another user has the enterprises' table open",
         [&] { ASSERT_TRUE(db::areas().use("C:\\SYS\\PRZEDS.DBF", "CLERK", db::OpenMode::Shared, -1)); },
         {"Baza C:\\SYS\\PRZEDS.DBF jest używana przez innego użytkownika.",
          "Tabela przedsiębiorstw C:\\SYS\\PRZEDS.DBF, linia 6 skryptu"}},
        {"no enterprise's folder holds its plants",
         [&] {
             fs::remove(rt::Path::toHost("C:\\SYS\\PRZEDS\\001\\ZAKLAD.DBF"));
             fs::remove(rt::Path::toHost("C:\\SYS\\PRZEDS\\A_B\\ZAKLAD.DBF"));
         },
         {"Żadne przedsiębiorstwo tabeli C:\\SYS\\PRZEDS.DBF (001, A B) nie ma w swoim",
          "folderze pliku ZAKLAD.DBF, więc definicja nie przetworzyłaby żadnej bazy.",
          "Linia 6 skryptu (STATUS=+PRZEDS)."}},
        {"a directory in the place of the table",
         [&] {
             fs::remove(host(other));
             fs::create_directories(host(other));
         },
         {"Nie można otworzyć bazy C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBF: w miejscu pliku jest katalog.",
          "Przedsiębiorstwo A B, linia 8 skryptu (dst_base=OSOBY.DBF|stara|przeds)."}},
        {"a directory in the place of the enterprises' table",
         [&] {
             fs::remove(host("C:\\SYS\\PRZEDS.DBF"));
             fs::create_directories(host("C:\\SYS\\PRZEDS.DBF"));
         },
         {"Nie można otworzyć bazy C:\\SYS\\PRZEDS.DBF: w miejscu pliku jest katalog.",
          "Tabela przedsiębiorstw C:\\SYS\\PRZEDS.DBF, linia 6 skryptu"}},
        {"... for copies into every enterprise",
         [&] {
             fs::remove(host("C:\\SYS\\PRZEDS.DBF"));
             fs::create_directories(host("C:\\SYS\\PRZEDS.DBF"));
         },
         {"Nie można otworzyć bazy C:\\SYS\\PRZEDS.DBF: w miejscu pliku jest katalog.",
          "Tabela przedsiębiorstw C:\\SYS\\PRZEDS.DBF, linia 2 skryptu"},
         {"[copy]", "STATUS=+PRZEDS", "a.exe|a.exe"}},
        {"an enterprise's plants in the system directory",
         [&] { plantsInTheSystem("A_B"); },
         {"Tabela zakładów ZAKLAD.DBF jest w katalogu systemu C:\\SYS\\, a musi być w katalogu przedsiębiorstwa "
          "C:\\SYS\\PRZEDS\\A_B\\: należy skopiować zakłady przedsiębiorstwa A B do "
          "C:\\SYS\\PRZEDS\\A_B\\ZAKLAD.DBF.",
          "Bez tego instalacja pominęłaby przedsiębiorstwo A B, a jego bazy pozostałyby nieprzetworzone.",
          "Linia 6 skryptu (STATUS=+PRZEDS)."}},
        {"every enterprise's",
         [&] {
             plantsInTheSystem("001");
             fs::copy_file(host("C:\\SYS\\ZAKLAD.DBF"), host("C:\\SYS\\PRZEDS\\A_B\\ZAKLAD.DBF"),
                           fs::copy_options::overwrite_existing);
             plantsInTheSystem("A_B");
         },
         {"Tabela zakładów ZAKLAD.DBF jest w katalogu systemu C:\\SYS\\, a musi być w katalogu każdego "
          "przedsiębiorstwa: należy skopiować zakłady przedsiębiorstwa 001 do C:\\SYS\\PRZEDS\\001\\ZAKLAD.DBF, "
          "przedsiębiorstwa A B do C:\\SYS\\PRZEDS\\A_B\\ZAKLAD.DBF.",
          "Bez tego instalacja pominęłaby przedsiębiorstwa 001, A B, a ich bazy pozostałyby nieprzetworzone."}},
        {"plants in the system directory beside every enterprise's own",
         [&] { fs::copy_file(host("C:\\SYS\\PRZEDS\\001\\ZAKLAD.DBF"), host("C:\\SYS\\ZAKLAD.DBF")); },
         {}},
        {"the supplement's table kept from being written",
         [&] { cannotBeMade = !immutable("C:\\SUPP\\OSOBY_N.DBF"); },
         {"Nie można otworzyć bazy C:\\SUPP\\OSOBY_N.DBF: brak uprawnień do pliku lub katalogu.",
          "Przetwarzanie otwiera tę bazę uzupełnienia na wyłączność i zapisuje w niej.",
          "Linia 7 skryptu (src_base=OSOBY_N.DBF|nowa)."}},
        {"another program has the supplement's table open",
         [&] { ASSERT_TRUE(db::areas().use("C:\\SUPP\\OSOBY_N.DBF", "CLERK", db::OpenMode::Shared, -1)); },
         {"Baza C:\\SUPP\\OSOBY_N.DBF jest używana przez innego użytkownika.",
          "Linia 7 skryptu (src_base=OSOBY_N.DBF|nowa)."}},
        {"no PRZEDS.DBF",
         [&] { fs::remove(rt::Path::toHost("C:\\SYS\\PRZEDS.DBF")); },
         {"Nie ma bazy C:\\SYS\\PRZEDS.DBF: plik lub katalog nie istnieje.",
          "Tabela przedsiębiorstw C:\\SYS\\PRZEDS.DBF, linia 6 skryptu (STATUS=+PRZEDS).",
          "Bez tabeli przedsiębiorstw definicja nie przetworzyłaby żadnej bazy."}},
        {"PRZEDS.DBF without an enterprise",
         [&] {
             table("C:\\SYS\\PRZEDS.DBF", {F("PRZEDS", 'C', 3), F("NAZWA", 'C', 20)},
                   {{rt::Value(""), rt::Value("Bez kodu")}});
         },
         {}},
    };
    support::TempDir shots;
    headless_->setScreenFile((shots.path / "screen.txt").string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restore();
        c.damage();
        if (cannotBeMade) {
            std::printf("[  ROW SKIPPED ] %s: the set-up cannot be made here\n", c.name);
            cannotBeMade = false;
            continue;
        }
        const auto before = filesBelow(root_ + "/SYS");
        if (!c.told.empty()) keys(answer("Instalacja zostanie przerwana", "SNAP ENTER"));
        EXPECT_EQ(run(c.script.empty() ? lines : c.script), c.told.empty());
        EXPECT_EQ(notAsked(), kNone);
        if (int clerk = db::areas().areaOf("CLERK")) db::areas().close(clerk);
        const auto after = filesBelow(root_ + "/SYS");
        if (c.told.empty()) {
            EXPECT_EQ(read("C:\\SYS\\EXE\\a.exe"), "new program");
            continue;
        }
        EXPECT_EQ(changed(before, after), std::vector<std::string>{});
        const std::string screen = support::readFile(shots.path / "screen.txt");
        const std::string shot = screen.substr(screen.rfind("=== SNAP"));
        const std::string box = boxText(shot);
        for (const std::string& text : c.told) EXPECT_NE(box.find(text), std::string::npos) << text << "\n" << shot;
        for (const std::string& text : c.notTold) EXPECT_EQ(box.find(text), std::string::npos) << text << "\n" << shot;
    }
}

// A table the run will convert is held from before its first change to its
// end: another user (a child process, as a clerk's program opens it) is
// refused it while the first enterprise is converted, with the table
// engine's usual words, and has it again once the installation is done.
TEST_F(Conversion, TablesToConvertAreHeldFromTheStartToTheEnd) {
    static std::string tried;
    rt::functions().add("INNY_UZYTKOWNIK", [](rt::Args&) -> rt::Value {
        int out[2];
        EXPECT_EQ(::pipe(out), 0);
        pid_t child = ::fork();
        if (child == 0) {
            std::string said;
            for (const char* table : {"C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBF", "C:\\SYS\\PRZEDS.DBF"}) {
                rt::Status st = db::areas().use(table, said.empty() ? "CLERK1" : "CLERK2", db::OpenMode::Shared, -1);
                said += st ? std::string("otwarta;") : st.message() + ";";
            }
            (void)!::write(out[1], said.data(), said.size());
            ::_exit(0);
        }
        ::close(out[1]);
        char buf[512];
        tried.clear();
        for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) tried.append(buf, static_cast<size_t>(n));
        ::close(out[0]);
        ::waitpid(child, nullptr, 0);
        return rt::Value(true);
    });
    auto lines = addField(true);
    lines[5] =
        "base_blok={|| IIF(TRIM(stara->NAZWISKO) == 'Kowal 001', INNY_UZYTKOWNIK(), .t.), DBSELECTAR('nowa'),"
        " _DB_ZAP(), DBSELECTAR('stara')}";
    EXPECT_TRUE(run(lines));
    EXPECT_EQ(tried, rt::fromBackquote("Baza C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBF jest ux`ywana przez innego ux`ytkownika;"
                                       "Baza C:\\SYS\\PRZEDS.DBF jest ux`ywana przez innego ux`ytkownika;"));
    rt::Args none;
    rt::functions().call("INNY_UZYTKOWNIK", none);
    EXPECT_EQ(tried, "otwarta;otwarta;");
    EXPECT_EQ(rows("C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBF").front(), "NR=1;NAZWISKO=Kowal A_B;STAWKA=1.50;");
}

TEST_F(Conversion, TableInUseStopsWithNothingConverted) {
    db::AreaGuard keep;
    ASSERT_TRUE(db::areas().use("C:\\SYS\\PRZEDS\\001\\OSOBY.DBF", "HELD", db::OpenMode::Shared, -1));
    keys(answer("używana przez innego użytkownika", "ENTER"));
    EXPECT_FALSE(run({"[dbase]", "dst_base=PRZEDS\\001\\ZAKLAD.DBF|z", "dst_base=PRZEDS\\001\\OSOBY.DBF|o",
                      "base_blok={||DBSELECTAR('z'), FIELDPUT(1,'zmienione')}", "-"}));
    EXPECT_EQ(notAsked(), kNone);
    db::areas().close(db::areas().areaOf("HELD"));
    EXPECT_EQ(rows("C:\\SYS\\PRZEDS\\001\\ZAKLAD.DBF"), std::vector<std::string>{"NAZWA=001;"});
}

// A table whose working copy the disk does not take (a file-size limit
// below the table's size, above the journal's) stops the conversion with
// the system's reason, the limit named as such; every table stays whole,
// and once there is room the same script converts them.
TEST_F(Conversion, CopyOfATableTheDiskDoesNotTakeSaysWhy) {
    manyRows();
    const auto before = filesBelow(root_ + "/SYS");
    support::TempDir shots;
    headless_->setScreenFile((shots.path / "screen.txt").string());
    keys(answer("Wystąpił problem z utworzeniem kopii roboczej bazy", "SNAP ENTER"));
    support::withFileSizeLimit(1 << 14, [&] { EXPECT_FALSE(run(addField(true))); });
    EXPECT_EQ(notAsked(), kNone);
    const std::string screen = support::readFile(shots.path / "screen.txt");
    EXPECT_NE(screen.find("Wystąpił problem z utworzeniem kopii roboczej bazy:"), std::string::npos) << screen;
    EXPECT_NE(screen.find("C:\\SYS\\PRZEDS\\001\\OSOBY.DBF (przedsiębiorstwo 001)"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Baza pozostała bez zmian."), std::string::npos) << screen;
    EXPECT_EQ(screen.find("otwarciem"), std::string::npos) << screen;
    EXPECT_NE(screen.find("przekroczony dopuszczalny rozmiar pliku"), std::string::npos) << screen;
    auto after = filesBelow(root_ + "/SYS");
    after.erase(root_ + "/SYS/zelvin.lck");  // the lock file stays, as after every installation
    EXPECT_EQ(changed(before, after), std::vector<std::string>{});

    EXPECT_TRUE(run(addField(true)));
    const std::vector<std::string> converted = rows("C:\\SYS\\PRZEDS\\001\\OSOBY.DBF");
    ASSERT_EQ(converted.size(), 3000u);
    EXPECT_EQ(converted.back(), "NR=3000;NAZWISKO=Pracownik;STAWKA=1.50;");
}

// A write the disk refuses inside a conversion (the supplement's new table
// growing past a file-size limit that the table's working copy is below)
// stops it as the copy of a table does: the table and the cause named, not
// a fault of the script, nor the engine's temporary file; not handed to
// the script's error block either, which would let the conversion go on
// writing nothing.  Nothing of the enterprise is put in place.
TEST_F(Conversion, AWriteTheDiskRefusesNamesTheTable) {
    manyRows();
    const auto before = filesBelow(root_ + "/SYS");
    support::TempDir shots;
    headless_->setScreenFile((shots.path / "screen.txt").string());
    for (const char* errorBlock : {"", "ERRORBLOCK({|e| .t.}), "}) {
        SCOPED_TRACE(errorBlock);
        auto lines = addField(false);
        lines[5] = std::string("base_blok={|| ") + errorBlock + "DBSELECTAR('nowa'), _DB_ZAP(), DBSELECTAR('stara')}";
        keys(answer("Wystąpił problem z zapisem bazy", "SNAP ENTER"));
        support::withFileSizeLimit(1 << 16, [&] { EXPECT_FALSE(run(lines)); });
        EXPECT_EQ(notAsked(), kNone);
        const std::string screen = support::readFile(shots.path / "screen.txt");
        const std::string shot = screen.substr(screen.rfind("=== SNAP"));
        EXPECT_NE(shot.find("Wystąpił problem z zapisem bazy: C:\\SUPP\\OSOBY_N.DBF"), std::string::npos) << shot;
        EXPECT_NE(shot.find("przekroczony dopuszczalny rozmiar pliku"), std::string::npos) << shot;
        EXPECT_EQ(shot.find("skrypcie"), std::string::npos) << shot;
        EXPECT_EQ(shot.find(".tmp"), std::string::npos) << shot;
        auto after = filesBelow(root_ + "/SYS");
        after.erase(root_ + "/SYS/zelvin.lck");
        EXPECT_EQ(changed(before, after), std::vector<std::string>{});
    }
}

TEST_F(Conversion, FailingClosureLeavesTheTableAsItWas) {
    keys(answer("dzielenie przez zero", "ENTER"));
    auto before = rows("C:\\SYS\\PRZEDS\\001\\OSOBY.DBF");
    EXPECT_FALSE(run({"[dbase]", "dst_base=PRZEDS\\001\\OSOBY.DBF|o",
                      "rek_blok={|| FIELDPUT(2, 'X'), IIF(NR == 2, 1 / (NR - 2), .t.)}", "-"}));
    EXPECT_EQ(rows("C:\\SYS\\PRZEDS\\001\\OSOBY.DBF"), before);
    EXPECT_FALSE(exists("C:\\SYS\\zelvin.jrn"));
}

// A table the conversion only read stays in place as it was (its copy is
// not put over it); one it changed is replaced by its copy.
TEST_F(Conversion, TableOnlyReadIsNotReplaced) {
    auto inode = [](const char* dos) {
        struct stat st {};
        EXPECT_EQ(::stat(rt::Path::toHost(dos).c_str(), &st), 0) << dos;
        return st.st_ino;
    };
    const auto osoby = inode("C:\\SYS\\PRZEDS\\001\\OSOBY.DBF");
    const auto zaklad = inode("C:\\SYS\\PRZEDS\\001\\ZAKLAD.DBF");
    const std::string zakladBytes = read("C:\\SYS\\PRZEDS\\001\\ZAKLAD.DBF");
    EXPECT_TRUE(run({"[dbase]", "dst_base=PRZEDS\\001\\OSOBY.DBF|o", "dst_base=PRZEDS\\001\\ZAKLAD.DBF|z",
                     "base_blok={|| DBSELECTAR('o'), FIELDPUT(2, 'X'), DBSELECTAR('z')}",
                     "rek_blok={|| log := log + TRIM(NAZWA)}", "-"}));
    EXPECT_EQ(rt::varText("log"), "001");
    EXPECT_EQ(rows("C:\\SYS\\PRZEDS\\001\\OSOBY.DBF"),
              (std::vector<std::string>{"NR=1;NAZWISKO=X;", "NR=2;NAZWISKO=Nowak;"}));
    EXPECT_NE(inode("C:\\SYS\\PRZEDS\\001\\OSOBY.DBF"), osoby);
    EXPECT_EQ(inode("C:\\SYS\\PRZEDS\\001\\ZAKLAD.DBF"), zaklad);
    EXPECT_EQ(read("C:\\SYS\\PRZEDS\\001\\ZAKLAD.DBF"), zakladBytes);
    EXPECT_FALSE(exists("C:\\SYS\\PRZEDS\\001\\ZAKLAD_zlv.DBF"));
    EXPECT_FALSE(exists("C:\\SYS\\PRZEDS\\001\\OSOBY_zlv.DBF"));
    EXPECT_FALSE(exists("C:\\SYS\\zelvin.jrn"));
}

// Killed in the middle of a table: the table is as it was, and the next
// run of the script does the whole conversion.
TEST_F(Conversion, KilledRunIsDoneByTheNextRun) {
    auto before = rows("C:\\SYS\\PRZEDS\\001\\OSOBY.DBF");
    const std::vector<std::string> lines{"[dbase]", "dst_base=PRZEDS\\001\\OSOBY.DBF|o",
                                         "rek_blok={|| FIELDPUT(2, 'X'), IIF(NR == 2, ZABIJ(), .t.)}", "-"};
    ASSERT_TRUE(killedRun(lines));
    EXPECT_EQ(rows("C:\\SYS\\PRZEDS\\001\\OSOBY.DBF"), before);
    EXPECT_TRUE(exists("C:\\SYS\\zelvin.jrn"));
    EXPECT_TRUE(run(lines));
    EXPECT_EQ(rows("C:\\SYS\\PRZEDS\\001\\OSOBY.DBF"),
              (std::vector<std::string>{"NR=1;NAZWISKO=X;", "NR=2;NAZWISKO=X;"}));
    EXPECT_FALSE(exists("C:\\SYS\\zelvin.jrn"));
    EXPECT_FALSE(exists("C:\\SYS\\PRZEDS\\001\\OSOBY_zlv.DBF"));
}

// A killed run whose conversion gave the tables of every enterprise a new
// structure is finished by the next: the check before it holds the
// definition against the tables still to be converted, not against those
// the killed run converted, which no longer have the fields it reads.
TEST_F(Conversion, KilledRunIsFinishedWhateverStructureItLeft) {
    table("C:\\SUPP\\OSOBY_N.DBF", {F("NR", 'N', 4), F("NAZW", 'C', 12)});
    const std::vector<std::string> lines{
        "[dbase]",
        "STATUS=+PRZEDS",
        "src_base=OSOBY_N.DBF|nowa",
        "dst_base=OSOBY.DBF|stara|przeds",
        "base_blok={|| DBSELECTAR('nowa'), _DB_ZAP(), DBSELECTAR('stara')}",
        "rek_blok={|| DBSELECTAR('nowa'), DBAPPEND(), nowa->NR := stara->NR, nowa->NAZW := UPPER(stara->NAZWISKO),"
        " DBSELECTAR('stara')}",
        "kon_copy=OSOBY_N.DBF|OSOBY.DBF",
        "-",
        "[dbase]",
        "dst_base=PRZEDS.DBF|p",
        "rek_blok={|| ZABIJ()}",
        "-"};
    ASSERT_TRUE(killedRun(lines));
    EXPECT_EQ(rows("C:\\SYS\\PRZEDS\\001\\OSOBY.DBF"),
              (std::vector<std::string>{"NR=1;NAZW=KOWAL 001;", "NR=2;NAZW=NOWAK;"}));
    EXPECT_TRUE(run(lines));
    EXPECT_EQ(rows("C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBF"),
              (std::vector<std::string>{"NR=1;NAZW=KOWAL A_B;", "NR=2;NAZW=NOWAK;"}));
    EXPECT_FALSE(exists("C:\\SYS\\zelvin.jrn"));
}

// A hand-over committed by a killed run is finished by the next run, which
// then goes on: its unit is not converted a second time.
TEST_F(Conversion, CommittedHandOverIsFinishedAndNotRepeated) {
    const std::vector<std::string> lines{"[dbase]", "dst_base=PRZEDS\\001\\OSOBY.DBF|o",
                                         "rek_blok={|| FIELDPUT(1, NR + 10)}", "-"};
    table("C:\\SYS\\PRZEDS\\001\\OSOBY_zlv.DBF", {F("NR", 'N', 4), F("NAZWISKO", 'C', 12)},
          {{rt::Value(11.0), rt::Value("Kowal 001")}, {rt::Value(12.0), rt::Value("Nowak")}});
    write("C:\\SYS\\zelvin.jrn", journal(lines, "commit\t1/1/\t1",
                                         {{"C:\\SYS\\PRZEDS\\001\\OSOBY_zlv.DBF", "C:\\SYS\\PRZEDS\\001\\OSOBY.DBF"}}));
    EXPECT_TRUE(run(lines));
    EXPECT_EQ(rows("C:\\SYS\\PRZEDS\\001\\OSOBY.DBF"),
              (std::vector<std::string>{"NR=11;NAZWISKO=Kowal 001;", "NR=12;NAZWISKO=Nowak;"}));
    EXPECT_FALSE(exists("C:\\SYS\\zelvin.jrn"));
}

// Another installer started while one runs on the same system is refused
// at its start; the first goes on undisturbed.
TEST_F(Conversion, SecondInstallerIsRefused) {
    rt::functions().add("DRUGI_PROGRAM", [this](rt::Args&) -> rt::Value {
        return rt::Value(run({"[dbase]", "dst_base=PRZEDS\\001\\OSOBY.DBF|o", "rek_blok={|| FIELDPUT(2, 'Y')}", "-"}));
    });
    keys(answer("trwa już inna instalacja uzupełnienia", "ENTER"));
    EXPECT_TRUE(run({"[dbase]", "dst_base=PRZEDS\\001\\OSOBY.DBF|o",
                     "rek_blok={|| FIELDPUT(2, 'X'), IIF(NR == 1, log := DRUGI_PROGRAM(), .t.)}", "-"}));
    EXPECT_EQ(notAsked(), kNone);  // told
    EXPECT_FALSE(rt::vars().find("log")->asBool());
    EXPECT_EQ(rows("C:\\SYS\\PRZEDS\\001\\OSOBY.DBF"),
              (std::vector<std::string>{"NR=1;NAZWISKO=X;", "NR=2;NAZWISKO=X;"}));
}

// A table with a memo field: its memo file is converted in the copy and put
// in place with it.
TEST_F(Conversion, ConvertsATableWithItsMemo) {
    table("C:\\SYS\\NOTY.DBF", {F("NR", 'N', 4), F("OPIS", 'M', 10)},
          {{rt::Value(1.0), rt::Value("pierwsza")}, {rt::Value(2.0), rt::Value(std::string(600, 'd'))}});
    EXPECT_TRUE(run({"[dbase]", "dst_base=NOTY.DBF|n", "rek_blok={|| FIELDPUT(2, TRIM(FIELDGET(2)) + ' +')}", "-"}));
    db::AreaGuard keep;
    ASSERT_TRUE(db::areas().use("C:\\SYS\\NOTY.DBF", "N", db::OpenMode::Exclusive, -1));
    db::Table& t = db::areas().cur();
    std::vector<std::string> memos;
    for (t.goTop(); !t.eof(); t.skip()) memos.push_back(t.get("OPIS").asText());
    db::areas().close(db::areas().current());
    EXPECT_EQ(memos, (std::vector<std::string>{"pierwsza +", std::string(600, 'd') + " +"}));
    EXPECT_FALSE(exists("C:\\SYS\\NOTY_zlv.DBT"));
}

// A memo file found cut short while the conversion works on its copy (the
// check before the first change read it whole) is damage of the table, not
// a fault of the script: the conversion stops with nothing changed and names
// the table, its enterprise and what to do, never the installer's working
// copy.  A script's error block does not get it: it would go on without the
// records it cannot read, and put the table without them in place.
TEST_F(Conversion, DamagedMemoIsNamedAsTheClerkKnowsIt) {
    const std::vector<db::FieldDef> withMemo{F("NR", 'N', 4), F("NAZWISKO", 'C', 12), F("OPIS", 'M', 10)};
    table("C:\\SUPP\\OSOBY_N.DBF", withMemo);
    table("C:\\SYS\\PRZEDS\\001\\OSOBY.DBF", withMemo,
          {{rt::Value(1.0), rt::Value("Kowal"), rt::Value("pierwsza")},
           {rt::Value(2.0), rt::Value("Nowak"), rt::Value("druga")}});
    // The working copy's memo cut to its header while the conversion runs.
    rt::functions().add("OBETNIJ_MEMO", [](rt::Args&) -> rt::Value {
        fs::resize_file(rt::Path::toHost("C:\\SYS\\PRZEDS\\001\\OSOBY_zlv.DBT"), 512);
        return rt::Value(true);
    });
    const auto before = filesBelow(root_ + "/SYS");
    support::TempDir shots;
    headless_->setScreenFile((shots.path / "screen.txt").string());
    for (const char* errorBlock : {"", "ERRORBLOCK({|e| .t.}), "}) {
        SCOPED_TRACE(errorBlock);
        keys(answer("Plik memo", "SNAP ENTER"));
        EXPECT_FALSE(run({"[dbase]", "STATUS=+PRZEDS", "src_base=OSOBY_N.DBF|nowa", "dst_base=OSOBY.DBF|stara|przeds",
                          std::string("base_blok={|| ") + errorBlock +
                              "OBETNIJ_MEMO(), DBSELECTAR('nowa'), _DB_ZAP(), DBSELECTAR('stara')}",
                          "rek_blok={|| u_zm1:=READ_REKORD(), DBSELECTAR('nowa'), DBAPPEND(), WRITE_REKORD(u_zm1),"
                          " DBSELECTAR('stara')}",
                          "kon_copy=OSOBY_N.DBF|OSOBY.DBF", "kon_copy=OSOBY_N.DBT|OSOBY.DBT", "-"}));
        EXPECT_EQ(notAsked(), kNone);
        const std::string screen = support::readFile(shots.path / "screen.txt");
        fs::remove(shots.path / "screen.txt");
        EXPECT_NE(screen.find("Plik memo C:\\SYS\\PRZEDS\\001\\OSOBY.DBT jest uszkodzony."), std::string::npos)
            << screen;
        EXPECT_NE(screen.find("Tabelę OSOBY przedsiębiorstwa 001 należy odtworzyć z kopii"), std::string::npos)
            << screen;
        EXPECT_EQ(screen.find("Błąd w skrypcie"), std::string::npos) << screen;
        EXPECT_EQ(screen.find("_zlv"), std::string::npos) << screen;
        const auto after = filesBelow(root_ + "/SYS");
        EXPECT_EQ(changed(before, after), std::vector<std::string>{});
    }
}

// A final copy that puts a table with memo fields in place of the table a
// conversion converted must take its memo file along: without it the new
// table would read the old table's memo.  Refused before any change, the
// line and the memo file it would leave named; with the memo's own final
// copy the new table reads the texts the conversion wrote.
TEST_F(Conversion, AFinalCopyOfATableWithMemoFieldsTakesItsMemoAlong) {
    table("C:\\SYS\\OLDT.DBF", {F("NR", 'N', 4), F("M2", 'M', 10)}, {{rt::Value(1.0), rt::Value("memo1")}});
    table("C:\\SUPP\\NEWT.DBF", {F("NR", 'N', 4), F("T1", 'M', 10)});
    std::vector<std::string> lines{
        "[dbase]",
        "src_base=NEWT.DBF|nowa",
        "dst_base=OLDT.DBF|stara",
        "base_blok={|| DBSELECTAR('nowa'), _DB_ZAP(), DBSELECTAR('stara')}",
        "rek_blok={|| u_zm1:=stara->NR, u_zm2:=TRIM(stara->M2), DBSELECTAR('nowa'), DBAPPEND(), FIELDPUT(1, u_zm1),"
        " FIELDPUT(2, u_zm2 + ' tekst1'), DBSELECTAR('stara')}",
        "kon_copy=NEWT.DBF|OLDT.DBF",
        "-"};
    const auto before = filesBelow(root_ + "/SYS");
    support::TempDir shots;
    headless_->setScreenFile((shots.path / "screen.txt").string());
    keys(answer("Skryptu nie można wykonać", "SNAP ENTER"));
    EXPECT_FALSE(run(lines));
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_NE(boxText(support::readFile(shots.path / "screen.txt"))
                  .find("linia 6: baza NEWT.DBF ma pola memo, a definicja nie kopiuje jej pliku memo NEWT.DBT: przy "
                        "bazie OLDT.DBF zostałby plik memo OLDT.DBT bazy, którą zastąpi (potrzebna jest też linia "
                        "kon_copy=NEWT.DBT|OLDT.DBT)"),
              std::string::npos)
        << support::readFile(shots.path / "screen.txt");
    EXPECT_EQ(changed(before, filesBelow(root_ + "/SYS")), std::vector<std::string>{});

    lines.insert(lines.end() - 1, "kon_copy=NEWT.DBT|OLDT.DBT");
    EXPECT_TRUE(run(lines));
    db::AreaGuard keep;
    ASSERT_TRUE(db::areas().use("C:\\SYS\\OLDT.DBF", "READBACK", db::OpenMode::Exclusive, -1));
    EXPECT_EQ(db::areas().cur().get(1).asText(), "memo1 tekst1");
    db::areas().close(db::areas().current());
}

// A hand-over that cannot be finished (a directory where the table was) is
// told, stops the script, and stays in the journal for the next run.
TEST_F(Conversion, HandOverThatCannotBeFinishedStopsTheScript) {
    fs::remove(rt::Path::toHost("C:\\SYS\\PRZEDS\\001\\OSOBY.DBF"));
    fs::create_directories(rt::Path::toHost("C:\\SYS\\PRZEDS\\001\\OSOBY.DBF") + "/in_the_way");
    table("C:\\SYS\\PRZEDS\\001\\OSOBY_zlv.DBF", {F("NR", 'N', 4)}, {{rt::Value(7.0)}});
    const std::vector<std::string> lines{"[koniec]", "ok={|| log := 'ok'}", "blad={|| log := 'blad'}"};
    const std::string before =
        journal(lines, "commit\t1/1/\t1", {{"C:\\SYS\\PRZEDS\\001\\OSOBY_zlv.DBF", "C:\\SYS\\PRZEDS\\001\\OSOBY.DBF"}});
    write("C:\\SYS\\zelvin.jrn", before);
    keys(answer("Nie można zastąpić pliku", "ENTER"));
    bool result = true;
    EXPECT_NO_THROW(result = run(lines));
    EXPECT_FALSE(result);
    EXPECT_EQ(notAsked(), kNone);                     // the message was shown
    EXPECT_EQ(rt::vars().find("log")->asText(), "");  // nothing of the script ran
    EXPECT_EQ(read("C:\\SYS\\zelvin.jrn"), before);
    EXPECT_EQ(rows("C:\\SYS\\PRZEDS\\001\\OSOBY_zlv.DBF"), std::vector<std::string>{"NR=7;"});
}

TEST_F(Conversion, IndexesReopenedByAlias) {
    db::AreaGuard keep;
    ASSERT_TRUE(db::areas().use("C:\\SYS\\PRZEDS\\001\\OSOBY.DBF", "a", db::OpenMode::Exclusive, -1));
    db::areas().cur().createIndex("X1.NTX", "NR");
    db::areas().cur().createIndex("X2.NTX", "NAZWISKO");
    ASSERT_TRUE(db::areas().use("C:\\SYS\\PRZEDS.DBF", "b", db::OpenMode::Exclusive, -1));
    db::areas().cur().createIndex("Y1.NTX", "PRZEDS");
    auto entry = [](const char* alias, const char* file) {
        return rt::Value::array({rt::Value(alias), rt::Value(file), rt::Value("k")});
    };
    installer::openIndexes(rt::Value::array({entry("a", "X1.NTX"), entry("b", "Y1.NTX"), entry("a", "X2.NTX")}));
    EXPECT_EQ(db::areas().current(), db::areas().areaOf("a"));
    EXPECT_EQ(db::areas().find("a")->orderCount(), 2u);
    EXPECT_EQ(db::areas().find("a")->orderName(1), "X1");
    EXPECT_EQ(db::areas().find("b")->orderCount(), 1u);
}

}  // namespace
