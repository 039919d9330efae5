// The built program on the demo data set, headless, from its menu: the
// PIT-40 of edition 22 as the text print of all employees, printed to a
// file from the program's own text templates.  Skipped when the program
// has not been built.

#include "program_run.h"

namespace {

namespace fs = std::filesystem;

TEST(VevevezProgram, Pit40TextPrintFromTheMenu) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_pit40");
    ASSERT_EQ(p.error(), "");
    p.saveParameters({{"pl_edekl", rt::Value(1)}, {"pl_sposob", rt::Value(1)}, {"pl_pytaj_nr", rt::Value(false)},
                      {"pl_tabela", rt::Value("SKALA2022")}});
    int status = p.run("DOWN DOWN ENTER ENTER DOWN ENTER\n"  // PIT-40, edition 22, text print / e-declaration
                       "ENTER ENTER ENTER\n"                 // the year offered (2022), no dismissed, filing
                       "RIGHT ENTER\n"                       // to a file
                       "ENTER\n"                             // Kowalczyk's season tickets: none
                       "ENTER ENTER ENTER ENTER\n"           // Jankowski's three messages, go on
                       "SNAP ESC ESC ESC \"T\"\n");          // back out of the three menus, leave: yes
    EXPECT_EQ(status, 0) << p.screen();

    const fs::path file = p.root() / "VOVOR" / "PRZEDS" / "0001" / "SPEC" / "WYDRUKI" / "rozlicz.prn";
    ASSERT_TRUE(fs::exists(file)) << p.screen();
    const std::string print = e2e::readAll(file);
    EXPECT_EQ(print.find("brak pliku wzorcowego"), std::string::npos);
    EXPECT_NE(print.find("PIT-40(22)"), std::string::npos);
    EXPECT_NE(print.find("Kowalski"), std::string::npos);
}

}  // namespace
