// The built program on the demo data set, headless, from its menu: the
// PIT-11 of the newest edition (the group's first entry) as electronic
// declarations for all employees.  Skipped when the program has not been
// built.

#include <algorithm>
#include <string>
#include <vector>

#include "db/work_areas.h"
#include "document/file_payer.h"
#include "family/context.h"
#include "family/table_sets.h"
#include "forms/pit11/pit11_edition_table.h"
#include "program_run.h"
#include "support/answers.h"
#include "support/editions.h"

namespace {

namespace fs = std::filesystem;
using e2e::readAll;
using support::answer;

TEST(VevevezProgram, DeclarationsOfAllEmployeesFromTheMenu) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_pit11");
    ASSERT_EQ(p.error(), "");
    const fs::path root = p.root();
    // The saved parameters: e-declarations always, into C:\EDEKLAR.
    p.saveParameters({{"pl_edekl", rt::Value(3)}, {"pl_edkat", rt::Value("C:\\EDEKLAR")}});
    // Its positions below are the newest edition's.
    SCOPED_TRACE("the newest PIT-11 edition: " +
                 std::to_string(support::newestEdition(forms::pit11::kEditions).number));
    // Back in the menu after the run, snapped; out of the three menus.
    int status = p.run(e2e::kPit11FromTheMenu + e2e::pit11ToTheEnd("ENTER SNAP ESC ESC ESC"));
    EXPECT_EQ(status, 0) << p.screen();

    std::vector<std::string> files;
    if (fs::exists(root / "EDEKLAR"))
        for (auto& e : fs::recursive_directory_iterator(root / "EDEKLAR"))
            if (e.is_regular_file()) files.push_back(fs::relative(e.path(), root / "EDEKLAR").generic_string());
    std::sort(files.begin(), files.end());
    // Back in the menu after exactly the questions the run asked.
    const std::string screen = p.screen();
    const std::string snap = screen.substr(0, screen.find("=== EXIT"));
    EXPECT_NE(snap.find("Wydruk tekstowy / e-deklaracja"), std::string::npos) << snap;
    EXPECT_EQ(snap.find("Nazwa:"), std::string::npos) << snap;

    // One declaration per employee with tax data, under the long name (the
    // resident without a PESEL under her NIP); not the dismissed.  With no
    // forms for zero amounts, the four whose income is all exempt under
    // the relief for the young get theirs too.
    EXPECT_EQ(files.size(), 24u);
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        EXPECT_EQ(f.rfind("2022/", 0), 0u);
        EXPECT_EQ(f.substr(f.size() - 11), "_PIT-11.xml");
    }
    const fs::path kowalski = root / "EDEKLAR" / "2022" / "Kowalski_Jan_75031401078_PIT-11.xml";
    ASSERT_TRUE(fs::exists(kowalski));
    const std::string doc = readAll(kowalski);
    EXPECT_NE(doc.find("<etd:PESEL>75031401078</etd:PESEL>"), std::string::npos);
    EXPECT_NE(doc.find("<Rok>2022</Rok>"), std::string::npos);
    const auto young = std::find_if(files.begin(), files.end(),
                                    [](const std::string& f) { return f.rfind("2022/Lewandowska_Julia_", 0) == 0; });
    ASSERT_NE(young, files.end());
    const std::string exempt = readAll(root / "EDEKLAR" / *young);
    EXPECT_NE(exempt.find("<P_92>52800.00</P_92>"), std::string::npos) << exempt;
    EXPECT_NE(exempt.find("<P_93>52800.00</P_93>"), std::string::npos) << exempt;
    const fs::path byNip = root / "EDEKLAR" / "2022" / "Shevchenko_Olena_5261267041_PIT-11.xml";
    ASSERT_TRUE(fs::exists(byNip));
    const std::string nipDoc = readAll(byNip);
    EXPECT_NE(nipDoc.find("<etd:NIP>5261267041</etd:NIP>"), std::string::npos) << nipDoc;
    EXPECT_EQ(nipDoc.find("PESEL"), std::string::npos) << nipDoc;
}

// The same run on a read-only copy of the data set (a mounted backup, a
// permissions mistake): the run only reads its tables, so the declarations
// are made all the same.  As root the program runs as an unprivileged user,
// for whom the permissions hold.
TEST(VevevezProgram, DeclarationsFromAReadOnlyDataSet) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_pit11_ro");
    ASSERT_EQ(p.error(), "");
    const fs::path root = p.root();
    p.saveParameters({{"pl_edekl", rt::Value(3)}, {"pl_edkat", rt::Value("C:\\EDEKLAR")}});
    if (!p.makeReadOnly()) GTEST_SKIP() << "running as root without setpriv";
    const std::string mainBefore = readAll(root / "VOVOR" / "PRZEDS" / "0001" / "MAIN.DBF");

    int status = p.run(e2e::kPit11FromTheMenu + e2e::pit11ToTheEnd("ENTER ESC ESC ESC"));
    EXPECT_EQ(status, 0) << p.screen();
    size_t files = 0;
    if (fs::exists(root / "EDEKLAR" / "2022"))
        for (auto& e : fs::directory_iterator(root / "EDEKLAR" / "2022")) files += e.is_regular_file();
    EXPECT_EQ(files, 24u) << p.screen();
    EXPECT_EQ(readAll(root / "VOVOR" / "PRZEDS" / "0001" / "MAIN.DBF"), mainBefore);
}

// An older edition from the menu's quick entry: PIT-11 edition 22 as
// e-declarations for all employees, the taxpayers abroad and the resident
// without a PESEL included.
TEST(VevevezProgram, Edition22DeclarationsFromTheMenu) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_pit11_22");
    ASSERT_EQ(p.error(), "");
    const fs::path root = p.root();
    p.saveParameters({{"pl_edekl", rt::Value(3)}, {"pl_edkat", rt::Value("C:\\EDEKLAR")}});
    int status = p.run("\"PIT11_22(.F.)\" ENTER\n" + e2e::pit11ToTheEnd("ENTER SNAP ESC"));
    EXPECT_EQ(status, 0) << p.screen();
    std::vector<std::string> files;
    if (fs::exists(root / "EDEKLAR" / "2022"))
        for (auto& e : fs::directory_iterator(root / "EDEKLAR" / "2022")) files.push_back(e.path().filename().string());
    // Michalska, whose income is all a contract of mandate exempt under
    // the youth relief, which this edition has no box for, gets none.
    EXPECT_EQ(files.size(), 23u);
    const fs::path muller = root / "EDEKLAR" / "2022" / "M\xC3\xBCller_Hans_12345678901_PIT-11.xml";
    ASSERT_TRUE(fs::exists(muller));
    const std::string doc = readAll(muller);
    EXPECT_NE(doc.find("kodSystemowy=\"PIT-11 (22)\""), std::string::npos);
    EXPECT_NE(doc.find("<NrId>12345678901</NrId>"), std::string::npos) << doc;
    EXPECT_NE(doc.find("<P_10>2</P_10>"), std::string::npos) << doc;
    EXPECT_TRUE(fs::exists(root / "EDEKLAR" / "2022" / "Shevchenko_Olena_5261267041_PIT-11.xml"));
}

// Edition 17 from the menu: official forms on the employees' income
// periods (no year asked); an employee without a period gets its message
// and no form; no e-declaration.
TEST(VevevezProgram, Edition17OfficialFormsFromTheMenu) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_pit11_17");
    ASSERT_EQ(p.error(), "");
    const fs::path root = p.root();
    p.saveParameters({{"pl_edekl", rt::Value(3)}, {"pl_edkat", rt::Value("C:\\EDEKLAR")}});
    // Every question at its default, "no" to the stop questions (the
    // next-employee question only after a form printed); any notice closed
    // (a missing income period, address, identifier); the run's end; then
    // leave.
    int status =
        p.run("\"PIT11_17(.T.)\" ENTER\n" + answer("deklaracje dla zerowych kwot", "ENTER") +
              answer("Czy uwzględniać pracowników zwolnionych", "ENTER") + answer("Cel złożenia formularza", "ENTER") +
              answer("Czy drukować deklarację dla kolejnego pracownika", "ENTER") + answer("Czy przerwać", "\"N\"") +
              support::answerNotices() + answer("- podsumowanie", "ENTER SNAP ESC") + e2e::leaveAnswer());
    EXPECT_EQ(status, 0) << p.screen();
    const fs::path printed = root / "VOVOR" / "PRZEDS" / "0001" / "SPEC" / "WYDRUKI";
    size_t forms = 0;
    if (fs::exists(printed))
        for (auto& e : fs::directory_iterator(printed))
            if (e.path().filename().string().rfind("M10-", 0) == 0) ++forms;
    // The two whose income is all exempt employment get theirs too, with
    // no forms for zero amounts; Michalska, whose is an exempt contract of
    // mandate, which the form has no box for, none.
    EXPECT_EQ(forms, 18u) << p.screen();
    EXPECT_FALSE(fs::exists(root / "EDEKLAR" / "2022"));
}

// One person employed by both enterprises of the demo, their e-declarations
// in one folder: the second enterprise's employee 1 made Jan Kowalski with
// his PESEL, the first's employee 1.  The first enterprise's run writes
// his declaration; the second's (PRZEDS=0002 in VOVOR.INI) asks about it
// naming its payer: "Nie" keeps it byte for byte and the window says whose
// it is, "Tak" puts the second payer's in its place.
TEST(VevevezProgram, OnePersonInBothEnterprisesAndOneDeclarationsFolder) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_two_payers");
    ASSERT_EQ(p.error(), "");
    const fs::path root = p.root();
    const std::vector<rt::SavedVariable> parameters{{"pl_edekl", rt::Value(3)}, {"pl_edkat", rt::Value("C:\\EDEKLAR")}};
    p.saveParameters(parameters);
    rt::writeSavedVariablesFile((root / "VOVOR" / "PRZEDS" / "0002" / "SPEC" / "vevevez.plt").string(), parameters);
    {
        // As the payroll would keep him there.
        family::WorkingContext ctx = family::currentContext();
        for (std::string* s : {&ctx.przeds, &ctx.enterpriseDir, &ctx.specDir}) s->replace(s->find("0001"), 4, "0002");
        family::applyContext(ctx);
        for (const auto& [table, field, value] :
             {std::tuple{"MAIN", "NAZWISKO", "Kowalski"}, std::tuple{"MAIN", "IMIE", "Jan"},
              std::tuple{"MAIN_2", "NR_PESEL", "75031401078"}}) {
            ASSERT_TRUE(family::openSet(table, "S"));
            db::Table* t = db::areas().find(table);
            ASSERT_TRUE(t && t->seek(rt::Value("    1"), false));
            ASSERT_TRUE(t->rlock());
            t->put(field, rt::Value(value));
            t->commit();
            t->unlock();
            family::closeSet(table);
        }
        db::areas().closeAll();
    }
    const fs::path file = root / "EDEKLAR" / "2022" / "Kowalski_Jan_75031401078_PIT-11.xml";
    ASSERT_EQ(p.run(e2e::kPit11FromTheMenu + e2e::pit11ToTheEnd("ENTER ESC ESC ESC")), 0) << p.screen();
    const std::string first = readAll(file);
    ASSERT_NE(first.find("<NIP>5260250274</NIP>"), std::string::npos);

    const fs::path ini = root / "SYS_TOR" / "VOVOR.INI";
    std::string config = readAll(ini);
    ASSERT_NE(config.find("PRZEDS=0001"), std::string::npos);
    config.replace(config.find("PRZEDS=0001"), 11, "PRZEDS=0002");
    e2e::writeAll(ini, config);
    const struct {
        const char* answer;
        bool replaced;
    } answers[] = {{"\"N\"", false}, {"\"T\"", true}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.answer);
        ASSERT_EQ(p.run(e2e::kPit11FromTheMenu +
                        answer("Czy zastąpić e-deklarację innego płatnika", std::string("SNAP ") + a.answer) +
                        e2e::pit11ToTheEnd("SNAP ENTER ESC ESC ESC")),
                  0)
            << p.screen();
        const std::string shown = e2e::windowText(p.screen());
        for (const char* line : {"Czy zastąpić e-deklarację innego płatnika ?", "Kowalski_Jan_75031401078_PIT-11.xml",
                                 "z e-deklaracją innego płatnika, NIP 5260250274:", "Kompleks & Partnerzy Sp. z o.o.",
                                 "Tak: usunie go i zapisze w jego miejsce plik tego płatnika,"})
            EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << p.screen();
        const std::string now = readAll(file);
        const std::optional<document::FilePayer> payer = document::readDeclarationPayer(now);
        ASSERT_TRUE(payer);
        if (a.replaced) {
            EXPECT_NE(payer->nip, "5260250274");
            EXPECT_NE(now.find("<etd:PESEL>75031401078</etd:PESEL>"), std::string::npos);
            EXPECT_EQ(shown.find("pozostawiono plik innego"), std::string::npos) << p.screen();
        } else {
            EXPECT_EQ(now, first);
            EXPECT_NE(shown.find("1 Kowalski Jan - e-deklaracja: pozostawiono plik innego płatnika, NIP 5260250274"),
                      std::string::npos)
                << p.screen();
        }
    }
}

}  // namespace
