// The built program on the demo data set, headless: the PIT-4 DW proof
// called by its name from the menu, on an installation with the client
// zone's marker file, sends the proof (the export file and the PDF copy in
// the month's export folder).  Skipped when the program has not been built.

#include "program_run.h"
#include "support/answers.h"

namespace {

namespace fs = std::filesystem;
using support::answer;

TEST(VevevezProgram, Pit4ProofWithItsExportFromTheMenu) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_pit4dw");
    ASSERT_EQ(p.error(), "");
    const fs::path enterprise = p.root() / "VOVOR" / "PRZEDS" / "0001";
    std::ofstream(enterprise / "KLEPOT") << "";
    // The proof by its name: December 2022 and its archive month, no
    // dismissed, no PFRON tax, the count as it is, the export: yes; the
    // run's end, then leave.
    int status = p.run(
        "\"PIT4DW_1\" ENTER\n" + e2e::decemberAnswer() + answer("Czy uwzględniać pracowników zwolnionych", "\"N\"") +
        answer("Wprowadź kwotę pobranego podatku", "ENTER") + answer("Liczba podatników zatrudnionych", "ENTER") +
        answer("Czy przesłać dokument wewnętrzny do strefy klienta", "\"T\"") +
        answer("- podsumowanie", "ENTER SNAP ESC") + e2e::leaveAnswer());
    EXPECT_EQ(status, 0) << p.screen();
    const fs::path folder = enterprise / "EKSPORT" / "2022" / "12";
    const std::string ini = e2e::readAll(folder / "PIT4.ini");
    EXPECT_EQ(ini.rfind("[Deklaracja]\r\nwzor=1\r\n\r\n[Pola]\r\nP_1=526-025-02-74\r\nP_2=12\r\nP_3=2022\r\n", 0), 0u)
        << ini << p.screen();
    EXPECT_NE(ini.find("\r\nP_53=Pierwszy Urz\xC4\x85"
                       "d Skarbowy"),
              std::string::npos)
        << ini;
    EXPECT_EQ(e2e::readAll(folder / "PIT4.PDF").substr(0, 5), "%PDF-");
}

}  // namespace
