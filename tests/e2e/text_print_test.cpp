// The built program's text prints are written whole or not at all: a run
// stopped at a question that stops it, one ended by a damaged table, and
// a print cut short by the file-size limit (the program ignoring the
// signal of the limit, the screen going to a pipe) each leave the print
// that was there byte for byte, count none and leave nothing beside it.
// No byte of the tables reaches a printer as a command.  Skipped when the
// program has not been built.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "db/work_areas.h"
#include "forms/pit4/pit4_edition_table.h"
#include "forms/pit4r/pit4r_edition_table.h"
#include "forms/pit8ar/pit8ar_edition_table.h"
#include "program_run.h"
#include "rt/codepage.h"
#include "rt/path.h"

namespace {

namespace fs = std::filesystem;
using e2e::readAll;
using e2e::windowText;
using support::answer;

// The run's window snapped and closed, the program left.
const std::string kWindowAndLeave = answer("- podsumowanie", "SNAP ENTER ESC") + e2e::leaveAnswer();

// The prints the forms write, each there before the run as the clerk's
// earlier print; every run answers "T" to replace it.
const char* const kPrints[] = {"PIT-4.prn", "PIT11.prn", "rozlicz.prn"};

struct Case {
    const char* name;
    const char* call;     // from the menu's quick entry
    std::string answers;  // the case's own
    bool damagedArchive;  // employee 6's December pay in ARCHIW is no number
    const char* told;     // in the window
    // The table that fills every row, whose advances carry grosze (the
    // demo's model set has none to warn of).
    bool everyRowFilled = false;
    // The print there asked about (and replaced at "T"): an employer's
    // declaration stopped in its walk opens no device, and asks nothing.
    bool asksToReplace = true;
};

// The page chooser answered `pages` times (those pages printed), then
// given up (Esc) and "Tak" to the question whether to stop.
std::string stopAtPage(int pages) {
    return answer("Wybierz stronę do wydruku", "ENTER", pages) + answer("Wybierz stronę do wydruku", "ESC") +
           answer("Czy przerwać", "\"T\"");
}

TEST(VevevezProgram, AStoppedOrFailedTextPrintLeavesTheEarlierOneAsItWas) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    const std::string stopAtGrosze = answer("wykryto grosze", "\"T\"");
    const Case cases[] = {
        {"PIT-4 (17), T at the grosze warning", "PIT4_17(.F.)", stopAtGrosze, false, "Wykonanie przerwano.", true,
         false},
        {"PIT-4R (05), T at the grosze warning", "PIT4R_05(.F.)", stopAtGrosze, false, "Wykonanie przerwano.", true,
         false},
        // Two pages of each of the first three employees.
        {"PIT-11 (17), T after Esc at the fourth employee's page", "PIT11_17(.F.)", stopAtPage(6), false,
         "Wydruk tekstowy nie został zapisany: C:\\VOVOR\\PRZEDS\\0001\\SPEC\\WYDRUKI\\PIT11.prn wykonanie "
         "przerwano przed końcem wydruku"},
        // The first employee's three pages and the second's first.
        {"PIT-40 (22), T after Esc at the second employee's second page", "PIT40_22(.F.)", stopAtPage(4), false,
         "wykonanie przerwano przed końcem wydruku"},
        {"PIT-2 (06), T after Esc at the third employee's page", "PIT2_06(.F.)", stopAtPage(2), false,
         "wykonanie przerwano przed końcem wydruku"},
        {"PIT-4 (17) ended by the damaged archive", "PIT4_17(.F.)", "", true, "ARCHIW.DBF jest uszkodzona: rekord ",
         false, false},
        {"PIT-40 (22) ended by the damaged archive after five employees' pages", "PIT40_22(.F.)", "", true,
         "ARCHIW.DBF jest uszkodzona: rekord "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::ProgramRun p("vevevez_stopped_print",
                          c.everyRowFilled ? family::DemoAlgorithms::EveryRowFilled : family::DemoAlgorithms::Model);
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
        for (const char* print : kPrints)
            e2e::writeAll(dir / "SPEC" / "WYDRUKI" / print, std::string("earlier ") + print);
        EXPECT_EQ(p.run("\"" + std::string(c.call) + "\" ENTER\n" + c.answers +
                        (c.asksToReplace ? answer("W katalogu wydruków jest już plik", "\"T\"") : std::string()) +
                        e2e::textPrintAnswers() + kWindowAndLeave),
                  0)
            << p.screen();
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
    // The PIT-4's whole print (its two pages) in place of the earlier one,
    // the failure told, the window, leave.
    const int status =
        p.runWithFileSizeLimit("\"PIT4_17(.F.)\" ENTER\n" + answer("W katalogu wydruków jest już plik", "\"T\"") +
                                   e2e::textPrintAnswers() + kWindowAndLeave,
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

// The first employee's record (`nr_prac` "    1") of a table of the
// first enterprise, or the first enterprise's first plant.
bool firstEmployee(db::Table& t) { return t.textOr("NR_PRAC") == "    1"; }
bool firstPlant(db::Table& t) { return t.textOr("PRZEDS") == "0001" && t.textOr("ZAKLAD") == "0001"; }

// Puts `text` into `field` of the record `which` finds in a table of the
// data set (its path below C:\VOVOR), its index files kept in step, as the
// family's programs write.
void putText(const fs::path& root, const std::string& table, const std::vector<std::string>& indexes,
             bool (*which)(db::Table&), const char* field, const std::string& text) {
    rt::paths().mapDrive('C', root.string());
    db::AreaGuard keep;
    auto& areas = db::areas();
    ASSERT_TRUE(areas.use("C:\\VOVOR\\" + table, "TAINT", db::OpenMode::Shared, -1));
    const int area = areas.current();
    db::Table& t = areas.cur();
    const std::string dir = table.substr(0, table.rfind('\\') + 1);
    for (const std::string& ntx : indexes) ASSERT_TRUE(t.addIndex("C:\\VOVOR\\" + dir + ntx));
    bool found = false;
    for (t.goTop(); !t.eof() && !found; t.skip(1)) {
        if (!which(t)) continue;
        ASSERT_TRUE(t.rlock());
        t.put(field, rt::Value(text));
        t.commit();
        t.unlock();
        found = true;
    }
    areas.close(area);
    EXPECT_TRUE(found) << table;
}

// A surname holding ESC (followed by a letter: a command of the family's
// printers), BEL and SOH, a street holding NUL and DEL, in the first
// employee's records and in the first plant's, which every text print
// shows as its payer: each such byte is printed as a blank.  The print
// holds no byte below the blank but its own line and page ends, and no
// DEL; the texts are there with blanks in the bytes' places.
TEST(VevevezProgram, NoByteOfTheTablesBecomesAPrinterCommand) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    // Every print made whole, "Nie" to every question whether to stop
    // (where a print asks one).
    const std::string answers =
        support::optionalAnswers(answer("Czy przerwać", "\"N\"")) + e2e::textPrintAnswers() + kWindowAndLeave;
    struct Print {
        const char* name;
        const char* call;  // from the menu's quick entry
        const char* file;
        bool employee;            // the first employee's form is in it
        bool payerStreet = true;  // the payer's address is in it (not in the PIT-2's)
        bool transfer = false;    // the transfer order after the PIT-4 DW (parameter 10 "Zawsze")
    };
    const Print prints[] = {
        {"PIT-11 (17)", "PIT11_17(.F.)", "PIT11.prn", true},
        {"PIT-11 (18)", "PIT11_18(.F.)", "PIT11.prn", true},
        {"PIT-11 (19)", "PIT11_19(.F.)", "PIT11.prn", true},
        {"PIT-11 (20)", "PIT11_20(.F.)", "PIT11.prn", true},
        {"PIT-11 (21)", "PIT11_21(.F.)", "PIT11.prn", true},
        {"PIT-11 (22)", "PIT11_22(.F.)", "PIT11.prn", true},
        {"PIT-11 (23)", "PIT11_23(.F.)", "PIT11.prn", true},
        {"PIT-11 (24)", "PIT11_24(.F.)", "PIT11.prn", true},
        {"PIT-40 (19)", "PIT40_19(.F.)", "rozlicz.prn", true},
        {"PIT-40 (20)", "PIT40_20(.F.)", "rozlicz.prn", true},
        {"PIT-40 (21)", "PIT40_21(.F.)", "rozlicz.prn", true},
        {"PIT-40 (22)", "PIT40_22(.F.)", "rozlicz.prn", true},
        {"PIT-2 (06)", "PIT2_06(.F.)", "rozlicz.prn", true, false},
        {"PIT-4R (05)", "PIT4R_05(.F.)", "PIT-4.prn", false},
        {"PIT-4R (06)", "PIT4R_06(.F.)", "PIT-4.prn", false},
        {"PIT-8AR (03)", "PIT8AR03(.F.)", "PIT-8AR.prn", false},
        {"PIT-8AR (04)", "PIT8AR04(.F.)", "PIT-8AR.prn", false},
        {"PIT-8AR (05)", "PIT8AR05(.F.)", "PIT-8AR.prn", false},
        {"PIT-8AR (06)", "PIT8AR06(.F.)", "PIT-8AR.prn", false},
        {"PIT-4 (17)", "PIT4_17(.F.)", "PIT-4.prn", false},
        {"PIT-4 DW, the transfer order", "PIT4DW_1(.T.)", "PRZELEW.prn", false, true, true},
    };
    for (const Print& c : prints) {
        SCOPED_TRACE(c.name);
        e2e::ProgramRun p("vevevez_print_bytes");
        ASSERT_EQ(p.error(), "");
        std::vector<rt::SavedVariable> parameters = {
            {"pl_edekl", rt::Value(1)}, {"pl_roznica", rt::Value("40")}, {"pl_tabela", rt::Value("SKALA2022")}};
        if (c.transfer) parameters.push_back({"pl_przelp4", rt::Value(2)});
        p.saveParameters(parameters);
        putText(p.root(), "PRZEDS\\0001\\MAIN.DBF", {"MAIN1.NTX", "MAIN2.NTX", "NR_PSEUDO.NTX"}, firstEmployee,
                "NAZWISKO",
                "Kow\x1b"
                "E\x07\x01"
                "alski");
        putText(p.root(), "PRZEDS\\0001\\MAIN_2.DBF", {"MAIN_2.NTX"}, firstEmployee, "ULICA",
                std::string("Marsz\0al`kowska\x7f", 16));
        putText(p.root(), "PRZEDS\\0001\\ZAKLAD.DBF", {"ZAKLAD.NTX"}, firstPlant, "NAZWA",
                "Kom\x1b"
                "E\x07\x01"
                "pleks & Partnerzy Sp. z o.o. - Centrala");
        putText(p.root(), "PRZEDS\\0001\\ZAKLAD.DBF", {"ZAKLAD.NTX"}, firstPlant, "ULICA",
                std::string("X`el\0azna\x7f", 11));
        EXPECT_EQ(p.run("\"" + std::string(c.call) + "\" ENTER\n" + answers), 0) << p.screen();
        const std::string print = readAll(p.root() / "VOVOR" / "PRZEDS" / "0001" / "SPEC" / "WYDRUKI" / c.file);
        ASSERT_FALSE(print.empty());
        const auto command = std::find_if(print.begin(), print.end(), [](char byte) {
            const auto b = static_cast<unsigned char>(byte);
            return (b < 0x20 && b != '\r' && b != '\n' && b != '\f') || b == 0x7f;
        });
        EXPECT_EQ(command, print.end()) << "byte " << int(static_cast<unsigned char>(*command)) << " after "
                                        << rt::cp852ToUtf8(std::string(
                                               command - std::min<ptrdiff_t>(40, command - print.begin()), command));
        std::vector<std::string> shown = {"Kom E  pleks"};
        if (c.payerStreet) shown.push_back(rt::fromBackquote("X`el azna"));
        if (c.employee) {
            shown.push_back("Kow E  alski");
            shown.push_back(rt::fromBackquote("Marsz al`kowska"));
        }
        for (const std::string& text : shown)
            EXPECT_NE(print.find(text), std::string::npos) << text << "\n" << rt::cp852ToUtf8(print);
    }
}

// The pages of a text print by their feet ("Strona 2/4"), in order: each
// page's number and of how many pages its form is.
std::vector<std::pair<int, int>> pagesOf(const std::string& print) {
    std::vector<std::pair<int, int>> pages;
    for (size_t from = 0; from < print.size();) {
        size_t end = print.find('\f', from);
        if (end == std::string::npos) end = print.size();
        const std::string page = print.substr(from, end - from);
        from = end + 1;
        int k = 0, n = 0;
        const size_t foot = page.rfind("Strona ");
        if (foot != std::string::npos && std::sscanf(page.c_str() + foot, "Strona %d/%d", &k, &n) == 2)
            pages.emplace_back(k, n);
    }
    return pages;
}

// An employer's declaration's text print (every one with a page chooser:
// the PIT-4R's, the PIT-8AR's and the PIT-4's rows that print one) cut
// short at the chooser, given up after the first page and before the last:
// the print holds the pages before the cut, and the run's window says
// which pages it lacks.
TEST(VevevezProgram, ADeclarationsPrintCutShortAtItsPageChooserSaysWhichPagesItLacks) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    struct Print {
        std::string run;
        const char* file;
    };
    std::vector<Print> prints;
    for (const auto& e : forms::pit4r::kEditions)
        if (e.textPrint) prints.push_back({e.runName, "PIT-4.prn"});
    for (const auto& e : forms::pit8ar::kEditions)
        if (e.textPages > 0) prints.push_back({e.runName, "PIT-8AR.prn"});
    for (const auto& e : forms::pit4::kMonthlyEditions)
        if (e.output == forms::pit4::MonthlyOutput::Declaration) prints.push_back({e.runName, "PIT-4.prn"});
    ASSERT_EQ(prints.size(), 7u);
    std::vector<rt::SavedVariable> parameters = e2e::formRunParameters();
    parameters.push_back({"pl_pytaj_nr", rt::Value(true)});
    const char* const chooser = "Wybierz stronę do wydruku";
    for (const Print& c : prints) {
        SCOPED_TRACE(c.run);
        // The form's pages, from the first page's foot.
        int pages = 0;
        // Given up after `printed` pages: the print holds them, the window
        // says the print lacks the rest.
        const auto cutAfter = [&](int printed) {
            SCOPED_TRACE("given up after " + std::to_string(printed) + " pages");
            e2e::ProgramRun p("vevevez_declaration_cut");
            ASSERT_EQ(p.error(), "");
            p.saveParameters(parameters);
            EXPECT_EQ(p.run("\"" + c.run + "(.F.)\" ENTER\n" + answer(chooser, "ENTER", printed) +
                            answer(chooser, "ESC", 1) + e2e::textPrintAnswers() + kWindowAndLeave),
                      0)
                << p.screen();
            const std::vector<std::pair<int, int>> got =
                pagesOf(readAll(p.root() / "VOVOR" / "PRZEDS" / "0001" / "SPEC" / "WYDRUKI" / c.file));
            ASSERT_FALSE(got.empty());
            pages = got.front().second;
            std::vector<std::pair<int, int>> want;
            for (int k = 1; k <= printed; ++k) want.emplace_back(k, pages);
            EXPECT_EQ(got, want);
            std::string lacking = printed + 1 == pages ? " strony " + std::to_string(pages) : " stron";
            for (int k = printed + 1; k <= pages && printed + 1 < pages; ++k)
                lacking += (k == printed + 1 ? " " : k == pages ? " i " : ", ") + std::to_string(k);
            const std::string screen = p.screen();
            const std::string window = windowText(screen.substr(screen.rfind("=== SNAP")));
            EXPECT_NE(window.find("Wydruki tekstowe: 1, plik"), std::string::npos) << window;
            EXPECT_NE(window.find("Wydruk deklaracji: zrezygnowano z wydruku" + lacking + "."), std::string::npos)
                << window;
            EXPECT_EQ(window.find("Wykonanie przerwano."), std::string::npos) << window;
        };
        cutAfter(1);
        ASSERT_GT(pages, 1);
        if (pages > 2) cutAfter(pages - 1);
    }
}

}  // namespace
