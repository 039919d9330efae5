// The built program on the demo data set, headless, from its menu: the
// PIT-8C of edition 07 on the official form with every question answered
// by Enter.  Skipped when the program has not been built.

#include "forms/pit8c/pit8c_edition_table.h"
#include "program_run.h"
#include "support/answers.h"
#include "support/editions.h"

#include "rt/memfile.h"

namespace {

namespace fs = std::filesystem;
using support::answer;

// The menu to a PIT-8C edition's entry (then the official form or the
// e-declaration).
std::string pit8cEdition(int number) {
    return "DOWN DOWN DOWN DOWN ENTER " + support::menuKeysTo(forms::pit8c::kEditions, number) + "ENTER ";
}

TEST(VevevezProgram, Pit8cOfficialFormFromTheMenuWithEnterToEveryQuestion) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_pit8c");
    ASSERT_EQ(p.error(), "");
    // Grabowski is the one person of the demo with other income.  Each of
    // the 19 walked before him (the dismissed are left out) is asked
    // whether to stop (his amounts are all zero); only after Grabowski's
    // printed form, on the Windows printer, whether to go on with the
    // next; then the seven after him; the run's end tells where his form
    // was kept.  Enter to each: the year offered, no dismissed, a filing,
    // do not stop, go on; then back out of the three menus and leave.
    int status =
        p.run(pit8cEdition(7) + "ENTER\n" +  // PIT-8C, edition 07, the official form
              answer("Rok uzyskania dochodów", "ENTER") + answer("Czy uwzględniać pracowników zwolnionych", "ENTER") +
              answer("Cel złożenia formularza", "ENTER") + answer("Wszystkie kwoty zerowe", "ENTER") +
              answer("Czy drukować deklarację dla kolejnego pracownika", "ENTER") +
              answer("- podsumowanie", "ENTER SNAP ESC ESC ESC") + e2e::leaveAnswer());
    EXPECT_EQ(status, 0) << p.screen();
    const fs::path pdf = p.root() / "VOVOR" / "PRZEDS" / "0001" / "SPEC" / "WYDRUKI" / "C07-001.pdf";
    ASSERT_TRUE(fs::exists(pdf)) << p.screen();
    EXPECT_EQ(e2e::readAll(pdf).substr(0, 5), "%PDF-");
}

}  // namespace

namespace {

namespace fs = std::filesystem;
using support::answer;

// The newest edition from the menu as e-declarations: Grabowski, the one
// person of the demo with other income, gets his file with his three
// kinds; every other person has nothing to report and is passed over.
TEST(VevevezProgram, Pit8cNewestEditionDeclarationFromTheMenu) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    const int newest = support::newestEdition(forms::pit8c::kEditions).number;
    SCOPED_TRACE("the newest PIT-8C edition: " + std::to_string(newest));
    e2e::ProgramRun p("vevevez_pit8c_newest");
    ASSERT_EQ(p.error(), "");
    p.saveParameters({{"pl_edekl", rt::Value(3)}, {"pl_edkat", rt::Value("C:\\EDEKLAR")}});
    // The year offered, no dismissed, a filing; the others' amounts all
    // zero: go on; the file's notice closed; then back out of the three
    // menus and leave.
    int status =
        p.run(pit8cEdition(newest) + "DOWN ENTER\n" +  // PIT-8C, the newest edition, the e-declaration
              answer("Rok uzyskania dochodów", "ENTER") + answer("Czy uwzględniać pracowników zwolnionych", "\"N\"") +
              answer("Cel złożenia formularza", "ENTER") + answer("Wszystkie kwoty zerowe", "\"N\"") +
              support::answerNotices() + answer("- podsumowanie", "ENTER SNAP ESC ESC ESC") + e2e::leaveAnswer());
    EXPECT_EQ(status, 0) << p.screen();
    std::vector<fs::path> files;
    for (auto& e : fs::recursive_directory_iterator(p.root() / "EDEKLAR"))
        if (e.is_regular_file()) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u) << p.screen();
    const std::string xml = e2e::readAll(files[0]);
    const std::string number = std::to_string(newest);
    EXPECT_NE(xml.find("kodSystemowy=\"PIT-8C (" + number + ")\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<WariantFormularza>" + number + "</WariantFormularza>"), std::string::npos) << xml;
    for (const char* box : {"<P_24>", "<P_25>", "<P_26>", "<P_27>", "<P_28>", "<P_29>", "<P_30>"})
        EXPECT_NE(xml.find(box), std::string::npos) << box << "\n" << xml;
}

}  // namespace
