// The built program on the demo data set, headless, from its menu: the
// PIT-8C of edition 07 on the official form with every question answered
// by Enter.  Skipped when the program has not been built.

#include "program_run.h"

namespace {

namespace fs = std::filesystem;

TEST(VevevezProgram, Pit8cOfficialFormFromTheMenuWithEnterToEveryQuestion) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_pit8c");
    ASSERT_EQ(p.error(), "");
    // Grabowski is the one person of the demo with other income.  Each of
    // the 19 walked before him (the dismissed are left out) is asked
    // whether to stop (his amounts are all zero) and, on the Windows
    // printer, whether to go on with the next; Grabowski is told where his
    // form was kept; then the seven after him.
    int status = p.run("DOWN DOWN DOWN DOWN ENTER ENTER ENTER\n"  // PIT-8C, edition 07, the official form
                       "ENTER ENTER ENTER\n"                 // the year offered, no dismissed, filing
                       "ENTER*38\n"                          // the 19 persons before Grabowski
                       "ENTER ENTER\n"                       // Grabowski: where his form is, go on
                       "ENTER*14\n"                          // the seven after him
                       "SNAP ESC ESC ESC \"T\"\n");          // back out of the three menus, leave: yes
    EXPECT_EQ(status, 0) << p.screen();
    const fs::path pdf = p.root() / "VOVOR" / "PRZEDS" / "0001" / "SPEC" / "WYDRUKI" / "C07-001.pdf";
    ASSERT_TRUE(fs::exists(pdf)) << p.screen();
    EXPECT_EQ(e2e::readAll(pdf).substr(0, 5), "%PDF-");
}

}  // namespace
