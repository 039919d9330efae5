// The built program on the demo data set, headless: the PIT-4 DW proof
// called by its name from the menu, on an installation with the client
// zone's marker file, sends the proof (the export file and the PDF copy in
// the month's export folder).  Skipped when the program has not been built.

#include "program_run.h"

namespace {

namespace fs = std::filesystem;

TEST(VevevezProgram, Pit4ProofWithItsExportFromTheMenu) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_pit4dw");
    ASSERT_EQ(p.error(), "");
    const fs::path enterprise = p.root() / "VOVOR" / "PRZEDS" / "0001";
    std::ofstream(enterprise / "KLEPOT") << "";
    int status = p.run("\"PIT4DW_1\" ENTER\n"             // the proof by its name
                       "DOWN ENTER DOWN ENTER\n"          // December 2022, its archive month
                       "ENTER ENTER\n"                    // no dismissed, no PFRON tax
                       "\"N\"\n"                          // grosze in the demo's amounts: go on
                       "ENTER \"T\" ENTER\n"              // the count, the export: yes, the run's end
                       "SNAP ESC \"T\"\n");               // leave: yes
    EXPECT_EQ(status, 0) << p.screen();
    const fs::path folder = enterprise / "EKSPORT" / "2022" / "12";
    const std::string ini = e2e::readAll(folder / "PIT4.ini");
    EXPECT_EQ(ini.rfind("[Deklaracja]\r\nwzor=1\r\n\r\n[Pola]\r\nP_1=526-025-02-74\r\nP_2=12\r\nP_3=2022\r\n", 0), 0u)
        << ini << p.screen();
    EXPECT_NE(ini.find("\r\nP_53=Pierwszy Urz\xC4\x85" "d Skarbowy"), std::string::npos) << ini;
    EXPECT_EQ(e2e::readAll(folder / "PIT4.PDF").substr(0, 5), "%PDF-");
}

}  // namespace
