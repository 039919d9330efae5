// The built program on the demo data set, headless, from its menu: the
// PIT-4R of the newest edition (the group's first entry) as the electronic
// declaration of all employees.  Skipped when the program has not been
// built.

#include <gtest/gtest-spi.h>

#include "forms/pit4r/pit4r_edition_table.h"
#include "program_run.h"
#include "support/answers.h"
#include "support/editions.h"
#include "tui/headless.h"

namespace {

namespace fs = std::filesystem;
using support::answer;

// From the menu: PIT-4R, the newest edition (the group's first entry),
// text print / e-declaration.
const std::string kFromTheMenu = "DOWN ENTER ENTER DOWN ENTER\n";
// The run's questions: the year (full: leaves by itself), a filing, no
// dismissed employees; any notice closed.  After the run's end (its
// screen kept) back out of the three menus and leave.
const std::string kDeclaration = answer("Rok uzyskania dochodów", "\"2022\"") +
                                 answer("Cel złożenia formularza", "ENTER") +
                                 answer("Czy uwzględniać pracowników zwolnionych", "\"N\"") +
                                 answer("- podsumowanie", "SNAP ENTER ESC ESC ESC \"T\"") + support::answerNotices();

TEST(VevevezProgram, Pit4rDeclarationFromTheMenu) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_pit4r");
    ASSERT_EQ(p.error(), "");
    p.saveParameters({{"pl_edekl", rt::Value(3)}, {"pl_edkat", rt::Value("C:\\EDEKLAR")}});
    const auto& newest = support::newestEdition(forms::pit4r::kEditions);
    SCOPED_TRACE("the newest PIT-4R edition: " + std::to_string(newest.number));
    int status = p.run(kFromTheMenu + kDeclaration);
    EXPECT_EQ(status, 0) << p.screen();

    const fs::path file = p.root() / "EDEKLAR" / "2022" / "KOMPLEKSPIT-4R.xml";
    ASSERT_TRUE(fs::exists(file)) << p.screen();
    const std::string doc = e2e::readAll(file);
    EXPECT_NE(doc.find("<KodFormularza kodSystemowy=\"PIT-4R (" + std::to_string(newest.number) + ")\""),
              std::string::npos);
    EXPECT_NE(doc.find("<Rok>2022</Rok>"), std::string::npos);
    EXPECT_NE(doc.find("<P_" + std::to_string(newest.items.back().last) + ">"), std::string::npos);  // the last month's
    // The rows as a firm's books hold them (the positions of the newest
    // edition): row 2, the advances of art. 33 to 35, carries October's
    // 1 027 zł of the PIT-4's other columns (a co-operative, the Labour
    // Fund, a stipend, the guaranteed-benefits fund, a pension body's
    // benefits, other sources) and nothing in January; row 3, those of
    // art. 13, October's mandate contracts, supervisory board and
    // management contract; row 4, activation agreements, nothing.
    EXPECT_NE(doc.find("<P_34>0</P_34>"), std::string::npos);     // row 2, January
    EXPECT_NE(doc.find("<P_43>1027</P_43>"), std::string::npos);  // row 2, October
    EXPECT_NE(doc.find("<P_55>1539</P_55>"), std::string::npos);  // row 3, October
    EXPECT_NE(doc.find("<P_58>0</P_58>"), std::string::npos);     // row 4, January
}

// The same declaration from a read-only copy of the data set: the run only
// reads its tables.
TEST(VevevezProgram, Pit4rDeclarationFromAReadOnlyDataSet) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_pit4r_ro");
    ASSERT_EQ(p.error(), "");
    p.saveParameters({{"pl_edekl", rt::Value(3)}, {"pl_edkat", rt::Value("C:\\EDEKLAR")}});
    if (!p.makeReadOnly()) GTEST_SKIP() << "running as root without setpriv";
    const fs::path mainDbf = p.root() / "VOVOR" / "PRZEDS" / "0001" / "MAIN.DBF";
    const std::string mainBefore = e2e::readAll(mainDbf);
    int status = p.run(kFromTheMenu + kDeclaration);
    EXPECT_EQ(status, 0) << p.screen();
    EXPECT_TRUE(fs::exists(p.root() / "EDEKLAR" / "2022" / "KOMPLEKSPIT-4R.xml")) << p.screen();
    EXPECT_EQ(e2e::readAll(mainDbf), mainBefore);
}

// A question the test's answers leave unanswered ends the run (status 4)
// and fails the test by the question's text, with the screen.
TEST(VevevezProgram, AQuestionWithoutAnAnswerIsNamed) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_pit4r_unanswered");
    ASSERT_EQ(p.error(), "");
    p.saveParameters({{"pl_edekl", rt::Value(3)}, {"pl_edkat", rt::Value("C:\\EDEKLAR")}});
    int status = 0;
    EXPECT_NONFATAL_FAILURE(status = p.run(kFromTheMenu + answer("Rok uzyskania dochodów", "\"2022\"")),
                            "asked what the test has no answer for: NO ANSWER: Wybierz Cel złożenia formularza: "
                            "Złożenie informacji Korekta informacji\n");
    EXPECT_EQ(status, tui::kKeysExhaustedStatus);
    EXPECT_NE(p.screen().find("│ ►Złożenie informacji◄▄  Korekta informacji ▄│"), std::string::npos) << p.screen();
}

// An answer no question of the run asked for (left by a question reworded)
// fails the test by its line of the key script, as the in-process
// fixtures' notAsked() tells it; one marked as a run may not ask it does
// not.
TEST(VevevezProgram, AnAnswerNoQuestionAskedIsNamed) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_pit4r_not_asked");
    ASSERT_EQ(p.error(), "");
    p.saveParameters({{"pl_edekl", rt::Value(3)}, {"pl_edkat", rt::Value("C:\\EDEKLAR")}});
    const std::string notAsked = answer("Czy wrócić do wydruku pierwszej strony", "\"N\"");
    int status = -1;
    EXPECT_NONFATAL_FAILURE(status = p.run(kFromTheMenu + kDeclaration + notAsked),
                            "the key script answers what the program did not ask");
    EXPECT_EQ(status, 0) << p.screen();
    const std::vector<int> lines = support::notAskedIn(p.screen());
    ASSERT_EQ(lines.size(), 1u) << p.screen();
    // The script's line of that answer (its lines start with a line end).
    const std::string script = kFromTheMenu + kDeclaration + notAsked;
    EXPECT_EQ(lines[0], std::count(script.begin(), script.end(), '\n')) << script;

    fs::remove_all(p.root() / "EDEKLAR");
    EXPECT_EQ(p.run(kFromTheMenu + kDeclaration + support::optionalAnswers(notAsked)), 0) << p.screen();
    EXPECT_TRUE(support::notAskedIn(p.screen()).empty()) << p.screen();
}

}  // namespace
