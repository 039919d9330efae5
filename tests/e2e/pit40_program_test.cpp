// The built program on the demo data set, headless, from its menu: the
// text print of the PIT-40 in its newest edition into the disk file, from
// the program's own text templates.  Skipped when the program has not
// been built.

#include "program_run.h"
#include "support/answers.h"
#include "tui/headless.h"

#include "rt/codepage.h"

namespace {

namespace fs = std::filesystem;
using support::answer;

// The run's questions before its pages: the year 2022, no dismissed, a
// filing, the disk file for the device; any notice closed.
std::string toThePages() {
    return answer("Rok uzyskania dochodów", "\"2022\"") + answer("Czy uwzględniać pracowników zwolnionych", "\"N\"") +
           answer("Cel złożenia formularza", "ENTER") + answer("Wybierz urządzenie wydruku", "DOWN ENTER") +
           support::answerNotices();
}

// The menu to the PIT-40's first entry, the newest edition's (the group
// lists its rows newest first), text print / e-declaration.
std::string newestEdition() { return "DOWN DOWN DOWN ENTER ENTER DOWN ENTER "; }

TEST(VevevezProgram, Pit40TextPrintFromTheMenu) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_pit40");
    ASSERT_EQ(p.error(), "");
    // The first employee alone (the range the family's range choice
    // keeps, saved as the parameters are).
    p.saveParameters(
        {{"pl_tabela", rt::Value("SKALA2022")}, {"ky_zakres", rt::Value(3)}, {"ky_tab", rt::Value("    1")}});
    // No item for the difference: told at the start, snapped; pages 1 to
    // 3, not back to the first; the run's end snapped, then back out of
    // the menus (snapped) and leave.
    int status =
        p.run(newestEdition() + "\n" + answer("Nie podłączono składnika płacowego", "SNAP ENTER") + toThePages() +
              answer("Wybierz stronę do wydruku", "ENTER") + answer("Czy wrócić do wydruku pierwszej strony", "\"N\"") +
              answer("- podsumowanie", "SNAP ENTER SNAP ESC ESC ESC") + e2e::leaveAnswer());
    EXPECT_EQ(status, 0) << p.screen();

    const fs::path file = p.root() / "VOVOR" / "PRZEDS" / "0001" / "SPEC" / "WYDRUKI" / "rozlicz.prn";
    ASSERT_TRUE(fs::exists(file)) << p.screen();
    const std::string text = rt::cp852ToUtf8(e2e::readAll(file));
    EXPECT_EQ(text.find("brak pliku wzorcowego"), std::string::npos) << text;
    EXPECT_NE(text.find("ROCZNE OBLICZENIE PODATKU"), std::string::npos) << text;
    EXPECT_NE(text.find("Strona 3/3"), std::string::npos) << text;
    // The demo's first employee: 81 166,67 zł of income, 3 000,00 zł costs.
    EXPECT_NE(text.find("81 166 67       3 000 00"), std::string::npos) << text;
    const std::string screen = p.screen();
    EXPECT_NE(screen.find("Nie podłączono składnika płacowego różnicy rocznego rozliczenia:"), std::string::npos)
        << screen;
    EXPECT_NE(screen.find("'Algorytmy podatkowe/Składnik różnicy rocznej'."), std::string::npos) << screen;
    EXPECT_NE(screen.find("Wydruki tekstowe: 1, plik C:\\VOVOR\\PRZEDS\\0001\\SPEC\\WYDRUKI\\rozlicz.prn"),
              std::string::npos)
        << screen;
    // Printed into the file, not for the printer: nothing to say of one.
    EXPECT_EQ(screen.find("Brak drukarki"), std::string::npos) << screen;
}

// A program whose key script runs out in the middle of a text print (its
// answers have none for the next page) ends with its own status; the half
// print does not take the file's name.
TEST(VevevezProgram, KeysRunningOutInAPrintEndTheProgramCleanly) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_pit40_cut");
    ASSERT_EQ(p.error(), "");
    // To the pages (the run of every employee: Kowalczyk's costs as they
    // are), two of them and no more.
    const std::string costs = answer("Wprowadź koszty uzyskania przychodów", "ENTER");
    const std::string twoPages = answer("Wybierz stronę do wydruku", "ENTER", 2);
    int status = p.runToUnanswered(newestEdition() + "\n" + toThePages() + costs + twoPages,
                                   "Wybierz Wybierz stronę do wydruku");
    EXPECT_EQ(status, tui::kKeysExhaustedStatus) << p.screen();
    const fs::path prints = p.root() / "VOVOR" / "PRZEDS" / "0001" / "SPEC" / "WYDRUKI";
    EXPECT_FALSE(fs::exists(prints / "rozlicz.prn"));
}

}  // namespace
