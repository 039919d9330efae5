// The built program on the demo data set, headless, from its menu: the
// PIT-8AR declaration of the newest edition (the group's first entry) as
// an e-declaration and as the official form, and from a read-only copy of
// the data.  Skipped when the program has not been built.

#include "forms/pit8ar/pit8ar_edition_table.h"
#include "program_run.h"
#include "support/answers.h"
#include "support/editions.h"

namespace {

namespace fs = std::filesystem;
using support::answer;

const std::string kNewest = "DOWN DOWN ENTER ENTER ";  // PIT-8AR, its newest edition

// The run's questions: the year 2022, a filing, no dismissed; any notice
// closed; its window closed, back out of the menus, leave.
const std::string kDeclaration = answer("Rok uzyskania dochodów", "\"2022\"") +
                                 answer("Cel złożenia formularza", "ENTER") +
                                 answer("Czy uwzględniać pracowników zwolnionych", "\"N\"") + support::answerNotices() +
                                 answer("- podsumowanie", "ENTER ESC ESC ESC") + e2e::leaveAnswer();

const forms::pit8ar::Pit8arEdition& newest() { return support::newestEdition(forms::pit8ar::kEditions); }

TEST(VevevezProgram, Pit8arDeclarationFromTheMenu) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_pit8ar");
    ASSERT_EQ(p.error(), "");
    p.saveParameters({{"pl_edekl", rt::Value(3)}, {"pl_edkat", rt::Value("C:\\EDEKLAR")}});
    SCOPED_TRACE("the newest PIT-8AR edition: " + std::to_string(newest().number));
    int status = p.run(kNewest + "DOWN ENTER\n" + kDeclaration);  // the e-declaration
    EXPECT_EQ(status, 0) << p.screen();
    const fs::path file = p.root() / "EDEKLAR" / "2022" / "KOMPLEKSPIT-8AR.xml";
    ASSERT_TRUE(fs::exists(file)) << p.screen();
    const std::string doc = e2e::readAll(file);
    EXPECT_NE(
        doc.find("<KodFormularza kodSystemowy=\"PT-8AR (" + std::to_string(newest().number) + ")\" kodPodatku=\"PPR\""),
        std::string::npos);
    EXPECT_NE(doc.find("<Rok>2022</Rok>"), std::string::npos);
    // As a firm's books hold it (the boxes of the newest edition): the
    // demo's only flat-rate tax is that of its small contracts (RYCZALT),
    // 57 zł in January, in row 6 (art. 30 ust. 1 pkt 5a) and in the total;
    // every other row is 0.
    EXPECT_NE(doc.find("<P_70>57</P_70>"), std::string::npos);
    EXPECT_NE(doc.find("<P_394>57.00</P_394>"), std::string::npos);
    for (int box : {10, 22, 94, 178, 298, 370, 382})
        EXPECT_NE(doc.find("<P_" + std::to_string(box) + ">0<"), std::string::npos) << box;
    for (int box : {142, 166})  // rows kept with grosze
        EXPECT_NE(doc.find("<P_" + std::to_string(box) + ">0.00<"), std::string::npos) << box;
}

TEST(VevevezProgram, Pit8arOfficialForm) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_pit8ar_o");
    ASSERT_EQ(p.error(), "");
    // The official form; the run's end tells where the form was kept (no
    // spooler).
    int status = p.run(kNewest + "ENTER\n" + kDeclaration);
    EXPECT_EQ(status, 0) << p.screen();
    const fs::path pdf =
        p.root() / "VOVOR" / "PRZEDS" / "0001" / "SPEC" / "WYDRUKI" / (std::string(newest().formCode) + "-001.pdf");
    EXPECT_TRUE(fs::exists(pdf)) << p.screen();
}

// The same declaration from a read-only copy of the data set: the run only
// reads its tables.
TEST(VevevezProgram, Pit8arDeclarationFromAReadOnlyDataSet) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_pit8ar_ro");
    ASSERT_EQ(p.error(), "");
    p.saveParameters({{"pl_edekl", rt::Value(3)}, {"pl_edkat", rt::Value("C:\\EDEKLAR")}});
    if (!p.makeReadOnly()) GTEST_SKIP() << "running as root without setpriv";
    const fs::path mainDbf = p.root() / "VOVOR" / "PRZEDS" / "0001" / "MAIN.DBF";
    const std::string mainBefore = e2e::readAll(mainDbf);
    int status = p.run(kNewest + "DOWN ENTER\n" + kDeclaration);
    EXPECT_EQ(status, 0) << p.screen();
    EXPECT_TRUE(fs::exists(p.root() / "EDEKLAR" / "2022" / "KOMPLEKSPIT-8AR.xml")) << p.screen();
    EXPECT_EQ(e2e::readAll(mainDbf), mainBefore);
}

}  // namespace
