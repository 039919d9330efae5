// The built program's text prints are written whole or not at all: a run
// stopped at a question that stops it, one ended by a damaged table, and
// a print cut short by the file-size limit (the program ignoring the
// signal of the limit, the screen going to a pipe) each leave the print
// that was there byte for byte, count none and leave nothing beside it.
// Skipped when the program has not been built.

#include <string>
#include <vector>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using e2e::readAll;
using e2e::windowText;

// The prints the forms write, each there before the run as the clerk's
// earlier print; every run answers "T" to replace it.
const char* const kPrints[] = {"PIT-4.prn", "PIT11.prn", "rozlicz.prn"};

struct Case {
    const char* name;
    const char* keys;       // from the menu to the run's window
    bool damagedArchive;    // employee 6's December pay in ARCHIW is no number
    const char* told;       // in the window
    // The table that fills every row, whose advances carry grosze (the
    // demo's model set has none to warn of).
    bool everyRowFilled = false;
};

TEST(VevevezProgram, AStoppedOrFailedTextPrintLeavesTheEarlierOneAsItWas) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    const Case cases[] = {
        {"PIT-4 (17), T at the grosze warning",
         "\"PIT4_17(.F.)\" ENTER DOWN ENTER DOWN ENTER ENTER ENTER RIGHT ENTER \"T\" \"T\"", false,
         "Wykonanie przerwano.", true},
        {"PIT-4R (05), T at the grosze warning", "\"PIT4R_05(.F.)\" ENTER \"2022\" ENTER ENTER RIGHT ENTER \"T\" \"T\"",
         false, "Wykonanie przerwano.", true},
        {"PIT-11 (17), T after Esc at the fourth employee's page",
         "\"PIT11_17(.F.)\" ENTER ENTER ENTER ENTER RIGHT ENTER \"T\" ENTER*9 ESC \"T\"", false,
         "Wydruk tekstowy nie został zapisany: C:\\VOVOR\\PRZEDS\\0001\\SPEC\\WYDRUKI\\PIT11.prn wykonanie "
         "przerwano przed końcem wydruku"},
        {"PIT-40 (22), T after Esc at the second employee's second page",
         "\"PIT40_22(.F.)\" ENTER \"2022\" ENTER ENTER RIGHT ENTER \"T\" ENTER*7 ESC \"T\"", false,
         "wykonanie przerwano przed końcem wydruku"},
        {"PIT-2 (06), T after Esc at the third employee's page",
         "\"PIT2_06(.F.)\" ENTER \"20012023\" RIGHT ENTER \"T\" ENTER*4 ESC \"T\"", false,
         "wykonanie przerwano przed końcem wydruku"},
        {"PIT-4 (17) ended by the damaged archive",
         "\"PIT4_17(.F.)\" ENTER DOWN ENTER DOWN ENTER ENTER ENTER RIGHT ENTER \"T\"", true,
         "ARCHIW.DBF jest uszkodzona: rekord "},
        {"PIT-40 (22) ended by the damaged archive after five employees' pages",
         "\"PIT40_22(.F.)\" ENTER \"2022\" ENTER ENTER RIGHT ENTER \"T\" ENTER*22", true,
         "ARCHIW.DBF jest uszkodzona: rekord "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::ProgramRun p("vevevez_stopped_print", c.everyRowFilled ? family::DemoAlgorithms::EveryRowFilled
                                                                    : family::DemoAlgorithms::Model);
        ASSERT_EQ(p.error(), "");
        p.saveParameters(e2e::formRunParameters());
        const fs::path dir = p.root() / "VOVOR" / "PRZEDS" / "0001";
        std::string told = c.told;
        if (c.damagedArchive) {
            const uint32_t record = e2e::damageArchive(p.root());
            ASSERT_NE(record, 0u);
            told += std::to_string(record);
        }
        fs::create_directories(dir / "SPEC" / "WYDRUKI");
        for (const char* print : kPrints) e2e::writeAll(dir / "SPEC" / "WYDRUKI" / print, std::string("earlier ") + print);
        EXPECT_EQ(p.run(std::string(c.keys) + " SNAP ENTER ESC \"T\"\n"), 0) << p.screen();
        const std::string screen = p.screen();
        const std::string snap = screen.substr(screen.rfind("=== SNAP"));
        EXPECT_NE(snap.find("podsumowanie"), std::string::npos) << screen;
        const std::string window = windowText(snap);
        EXPECT_NE(window.find(told), std::string::npos) << window;
        EXPECT_NE(window.find("Wykonanie przerwano."), std::string::npos) << window;
        EXPECT_EQ(window.find("Wydruki tekstowe"), std::string::npos) << window;
        for (const char* print : kPrints)
            EXPECT_EQ(readAll(dir / "SPEC" / "WYDRUKI" / print), std::string("earlier ") + print) << print;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "SPEC" / "WYDRUKI"), fs::directory_iterator()),
                  static_cast<std::ptrdiff_t>(std::size(kPrints)));
    }
}

// A write past the file-size limit fails as on a full disk: the program
// goes on to its window, which names the print not written and why, and
// ends by itself.
TEST(VevevezProgram, AFileSizeLimitNeverEndsTheProgram) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_file_size");
    ASSERT_EQ(p.error(), "");
    const fs::path prints = p.root() / "VOVOR" / "PRZEDS" / "0001" / "SPEC" / "WYDRUKI";
    fs::create_directories(prints);
    e2e::writeAll(prints / "PIT-4.prn", "earlier PIT-4.prn");
    // The PIT-4's whole print (its two pages), the failure told, the
    // window, leave.
    const int status = p.runWithFileSizeLimit(
        "\"PIT4_17(.F.)\" ENTER DOWN ENTER DOWN ENTER ENTER ENTER RIGHT ENTER \"T\" \"N\" ENTER ENTER ENTER ENTER\n"
        "ENTER SNAP ENTER ESC \"T\"\n",
        1);
    const std::string screen = p.screen();
    EXPECT_EQ(status, 0) << screen;
    const std::string window = windowText(screen.substr(0, screen.find("=== EXIT")));
    EXPECT_NE(window.find("Wydruk tekstowy nie został zapisany: C:\\VOVOR\\PRZEDS\\0001\\SPEC\\WYDRUKI\\PIT-4.prn "
                          "przekroczony dopuszczalny rozmiar pliku"),
              std::string::npos)
        << screen;
    EXPECT_EQ(readAll(prints / "PIT-4.prn"), "earlier PIT-4.prn");
    EXPECT_EQ(std::distance(fs::directory_iterator(prints), fs::directory_iterator()), 1);
}

}  // namespace
