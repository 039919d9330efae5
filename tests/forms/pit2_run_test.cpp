// The PIT-2 statement on the demo data: one page per included employee,
// the identifier by NIP or PESEL, one employee, and the official form.

#include "pit4_fixture.h"

#include <cstdio>
#include <ctime>
#include <map>

#include "family/screen/text_page_front.h"
#include "rt/text.h"

namespace pit4test {
namespace {

// The statements as the test template prints them: per page, the cells.
std::vector<std::map<int, std::string>> statementsOf(const std::string& print) {
    std::vector<std::map<int, std::string>> pages(1);
    std::istringstream in(print);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '\f') {
            pages.emplace_back();
            line.erase(0, 1);
        }
        size_t eq = line.find("=["), end = line.rfind(']');
        if (eq == std::string::npos || end == std::string::npos) continue;
        pages.back()[std::stoi(
            line.substr(eq - (eq > 1 && std::isdigit(static_cast<unsigned char>(line[eq - 2])) ? 2 : 1), 2))] =
            line.substr(eq + 2, end - eq - 2);
    }
    if (pages.back().empty()) pages.pop_back();
    return pages;
}

class Pit2Statement : public Pit4Test {
protected:
    void SetUp() override {
        Pit4Test::SetUp();
        family::screen::setTextTemplateDir(std::string(TORVELA_SOURCE_DIR) + "/tests/forms/data/pit4");
    }
    std::vector<std::map<int, std::string>> printed() { return statementsOf(readFile(out("WYDRUKI/rozlicz.prn"))); }
    // The employees of MAIN whose status is not 0.
    static int includedEmployees() {
        family::TableSet set("MAIN", "s");
        int n = 0;
        db::Table& t = *db::areas().find("main");
        for (t.goTop(); !t.eof(); t.skip(1))
            if (t.get(t.fieldIndexOrThrow("STATUS")).asNum() != 0) ++n;
        return n;
    }
};

using support::answer;

// The date of filling typed over the computer's date (the field is full
// after the last digit and leaves itself).
const std::string kDateField = "Data wypełnienia deklaracji";
const std::string kDateTyped = answer(kDateField, "\"15.01.2023\"");
// The date, then the device: the disk file.
const std::string kDate = kDateTyped + formtest::kDiskFile;
// The questions of a run with the page chooser, after an official form
// and before a print replaces the one there.
const std::string kPageChooser = "Wybierz stronę do wydruku";
const std::string kNextEmployee = "Czy drukować deklarację dla kolejnego pracownika";
const std::string kPrintThere = "W katalogu wydruków jest już plik";

const std::map<int, std::string>* statementOf(const std::vector<std::map<int, std::string>>& pages,
                                              const std::string& surname) {
    for (const auto& p : pages)
        if (p.count(2) && p.at(2) == surname) return &p;
    return nullptr;
}

TEST_F(Pit2Statement, AllEmployeesOnePageEach) {
    keys(kDate + summary());
    runPit2();
    EXPECT_EQ(notAsked(), kNone);
    auto pages = printed();
    EXPECT_EQ(static_cast<int>(pages.size()), includedEmployees());
    // No statement of a dismissed employee (status 0).
    EXPECT_EQ(statementOf(pages, rt::fromBackquote("Zielin`ski")), nullptr);

    const auto* kowalski = statementOf(pages, "Kowalski");
    ASSERT_NE(kowalski, nullptr);
    const auto& k = *kowalski;
    EXPECT_EQ(k.at(3), "Jan");
    EXPECT_EQ(k.at(4), "14.03.1975");
    EXPECT_EQ(k.at(5), "75031401078");
    EXPECT_EQ(k.at(15), "Kompleks & Partnerzy Sp. z o.o. - Centrala");
    EXPECT_EQ(k.at(16), "15.01.2023");

    // The identifier of every statement: the NIP with its dashes on the
    // text print when the clerk chose to print it ("Czy na deklaracjach
    // PIT-11 i 2 drukowac` NIP ?") or he has no PESEL (Shevchenko), else
    // the PESEL, also of one who has a NIP (Kowalski); the marking of the
    // statement before does not stay.
    std::map<std::string, bool> nipChosen;
    {
        family::TableSet set("MAIN | MAIN_2", "ss");
        db::Table& m = *db::areas().find("main");
        db::Table& m2 = *db::areas().find("main_2");
        for (m.goTop(); !m.eof(); m.skip(1))
            if (m2.seek(m.get(m.fieldIndexOrThrow("NR_PRAC")), false))
                nipChosen[rt::fromBackquote(rt::trim(m.get(m.fieldIndexOrThrow("NAZWISKO")).asText()))] =
                    m2.get(m2.fieldIndexOrThrow("DRUK_NIP")).asBool();
    }
    EXPECT_FALSE(k.at(1).empty());
    EXPECT_EQ(k.at(18), k.at(5));
    int byNip = 0, byPesel = 0;
    for (const auto& p : pages) {
        SCOPED_TRACE(p.at(2));
        if (!p.at(1).empty() && (nipChosen[p.at(2)] || p.at(5).empty())) {
            ++byNip;
            EXPECT_NE(p.at(1).find('-'), std::string::npos) << p.at(1);
            EXPECT_EQ(p.at(17), "Identyfikator podatkowy NIP podatnika  .");
            EXPECT_EQ(p.at(18), p.at(1));
            EXPECT_EQ(p.at(19), "");
            EXPECT_EQ(p.at(20), std::string(12, '_'));
        } else {
            ++byPesel;
            EXPECT_EQ(p.at(17), "Numer PESEL podatnika                  .");
            EXPECT_EQ(p.at(18), p.at(5));
            EXPECT_EQ(p.at(19), std::string(24, '_'));
            EXPECT_EQ(p.at(20), "");
        }
    }
    EXPECT_GT(byNip, 0);
    EXPECT_GT(byPesel, 0);

    // Each statement in MAIN's order, with his own MAIN_2 record (the walk
    // reads the two tables in batches of employees).
    std::vector<std::pair<std::string, std::string>> expected;
    {
        family::TableSet set("MAIN | MAIN_2", "ss");
        db::Table& m = *db::areas().find("main");
        db::Table& m2 = *db::areas().find("main_2");
        for (m.goTop(); !m.eof(); m.skip(1)) {
            if (m.get(m.fieldIndexOrThrow("STATUS")).asNum() == 0) continue;
            // An employee without a MAIN_2 record has no PESEL.
            const bool found = m2.seek(m.get(m.fieldIndexOrThrow("NR_PRAC")), false);
            expected.emplace_back(rt::fromBackquote(rt::trim(m.get(m.fieldIndexOrThrow("NAZWISKO")).asText())),
                                  found ? rt::trim(m2.get(m2.fieldIndexOrThrow("NR_PESEL")).asText()) : "");
        }
    }
    ASSERT_EQ(expected.size(), pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].at(2), expected[i].first) << i;
        EXPECT_EQ(pages[i].at(5), expected[i].second) << i;
    }
}

// With the page chooser every employee's page is asked for on the way
// (the walk then reads his records one at a time): the same statements.
// A print that will not be written, the print there kept at the clerk's
// "Nie", asks for no page.
TEST_F(Pit2Statement, AllEmployeesWithThePageChooser) {
    keys(kDate + summary());
    runPit2();
    const auto quiet = printed();
    rt::vars().get("pl_pytaj_nr") = true;
    // The print of the run before replaced; for each employee the page,
    // then "N" not to go back to it.
    const int employees = includedEmployees();
    keys(kDate + answer(kPrintThere, "\"T\"") + answer(kPageChooser, "ENTER", employees) +
         answer("Czy wrócić do wydruku pierwszej strony?", "\"N\"", employees) + summary());
    runPit2();
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(printed(), quiet);
    keys(kDate + answer(kPrintThere, "\"N\"") + summary());
    runPit2();
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(printed(), quiet);
}

TEST_F(Pit2Statement, OneEmployeeAndOneThatIsNot) {
    rt::vars().get("ky_zakres") = 3;
    rt::vars().get("ky_tab") = "    2";
    keys(kDate + summary());
    runPit2();
    EXPECT_EQ(notAsked(), kNone);
    auto pages = printed();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].at(2), "Nowak");

    // A number MAIN does not hold: nothing is printed, and the print of
    // the run before (the clerk let it be replaced) stays as it was.
    rt::vars().get("ky_tab") = "  999";
    keys(kDate + answer(kPrintThere, "\"T\"") + summary());
    runPit2();
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(printed(), pages);
}

TEST_F(Pit2Statement, UnderThePickerTheTextPrintHasItsDevice) {
    rt::vars().get("ky_zakres") = 4;
    // The date and the device; employees 1 and 2 picked; Esc ends the
    // picking.
    keys(kDate + answer("Miejsce zamieszkania", "SPACE SPACE ENTER", 1) + answer("Miejsce zamieszkania", "ESC") +
         summary());
    runPit2();
    EXPECT_EQ(notAsked(), kNone);
    auto pages = printed();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].at(2), "Kowalski");
    EXPECT_EQ(pages[1].at(2), "Nowak");
}

TEST_F(Pit2Statement, ThePageChooserGivenUpSkipsOrStops) {
    rt::vars().get("pl_pytaj_nr") = true;
    rt::vars().get("ky_zakres") = 2;
    rt::vars().get("ky_tab") = "klucze";
    rt::vars().get("ky_index") = "NR_PRAC";
    rt::vars().declarePrivate("klucze", rt::Value::array({rt::Value("    1"), rt::Value("    2")}));
    // Employee 1: Esc at the page, "N" not to stop: no page of his.
    // Employee 2: the page, "T" to print it again, the page, "N".
    const std::string again = "Czy wrócić do wydruku pierwszej strony?";
    keys(kDate + answer(kPageChooser, "ESC", 1) + answer("Czy przerwać wydruk deklaracji dla wszystkich", "\"N\"") +
         answer(kPageChooser, "ENTER", 2) + answer(again, "\"T\"", 1) + answer(again, "\"N\"") + summary());
    runPit2();
    EXPECT_EQ(notAsked(), kNone);
    auto pages = printed();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].at(2), "Nowak");
    EXPECT_EQ(pages[1].at(2), "Nowak");
    // Esc, then "T": the whole run stops, nobody is printed (the print of
    // the run before, let be replaced, stays as it was); its end names
    // whom it stopped at and whom it did not reach.
    watchScreen();
    keys(kDate + answer(kPrintThere, "\"T\"") + answer(kPageChooser, "ESC") +
         answer("Czy przerwać wydruk deklaracji dla wszystkich", "\"T\"") + summary("SNAP ENTER"));
    runPit2();
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(printed(), pages);
    const std::string shown = screens();
    EXPECT_NE(shown.find("PIT-2 (wzór 06) - podsumowanie"), std::string::npos) << shown;
    EXPECT_NE(shown.find("  1 Kowalski Jan - wykonanie przerwane"), std::string::npos) << shown;
    EXPECT_NE(shown.find("  2 Nowak Anna - wykonanie przerwano, zanim do niego doszło"), std::string::npos) << shown;
}

TEST_F(Pit2Statement, TheDateOfferedIsTheComputersAndTheScreenSaysSo) {
    // The statement is filled in today: the computer's date is offered,
    // not the working date (20.01.2023 in the demo), and the status line
    // tells where it comes from.
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char today[48];  // room for any number the fields may hold
    std::snprintf(today, sizeof today, "%02d.%02d.%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
    headless_->setScreenFile(out("date.txt").string());
    keys(answer(kDateField, "SNAP ESC"));
    runPit2();
    const std::string shot = readFile(out("date.txt"));
    EXPECT_NE(shot.find(std::string("Data wypełnienia deklaracji:  ") + today), std::string::npos) << shot;
    EXPECT_NE(shot.find("Proponowana data z zegara komputera.  Enter-Zatwierdź  Esc-Rezygnacja"), std::string::npos)
        << shot;
}

TEST_F(Pit2Statement, EscAtTheDatePrintsNothing) {
    keys(answer(kDateField, "ESC"));
    runPit2();
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(filesBelow("WYDRUKI").empty());
    EXPECT_EQ(db::areas().find("main"), nullptr);  // the table set is closed
}

TEST_F(Pit2Statement, TheOfficialFormKeepsThePrintingFlag) {
    rt::vars().get("ky_zakres") = 3;
    rt::vars().get("ky_tab") = "    1";
    // The date; the run's end (which tells where the form was kept).
    keys(kDateTyped + summary());
    runPit2(true);
    EXPECT_EQ(notAsked(), kNone);
    auto files = filesBelow("WYDRUKI");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].substr(0, 3), "B6-");
    EXPECT_FALSE(rt::vars().get("pl_wyd_org").asBool());
}

// Box 1 of the official form: the identifier the clerk chose, box by box,
// a NIP without its dashes.  Kowalski has a NIP but is not to be named by
// it; Mazur is.
TEST_F(Pit2Statement, TheOfficialFormsIdentifierIsTheOneChosen) {
    if (!fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "no pdftotext";
    struct Case {
        const char* nr;
        const char* boxes;
        const char* notShown;
    };
    const Case cases[] = {{"    1", "7 5 0 3 1 4 0 1 0 7 8", "5 2 6 0 0 7 9 1 9 4"},
                          {"   21", "5 2 6 1 6 6 2 9 9 0", "6 6 1 2 1 2 0 2 1 9 8"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nr);
        fs::remove_all(out("WYDRUKI"));
        rt::vars().get("ky_zakres") = 3;
        rt::vars().get("ky_tab") = c.nr;
        keys(kDateTyped + summary());
        runPit2(true);
        EXPECT_EQ(notAsked(), kNone);
        auto files = filesBelow("WYDRUKI");
        ASSERT_EQ(files.size(), 1u);
        std::string text;
        if (FILE* p = popen(
                ("/usr/bin/pdftotext -layout '" + out("WYDRUKI/" + files[0]).string() + "' - 2>/dev/null").c_str(),
                "r")) {
            char buf[4096];
            for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
            pclose(p);
        }
        EXPECT_NE(text.find(c.boxes), std::string::npos) << text;
        EXPECT_EQ(text.find(c.notShown), std::string::npos) << text;
    }
}

TEST_F(Pit2Statement, AfterEachOfficialFormTheNextTheSameAgainOrStop) {
    rt::vars().get("ky_zakres") = 2;
    rt::vars().get("ky_tab") = "klucze";
    rt::vars().get("ky_index") = "NR_PRAC";
    rt::vars().declarePrivate("klucze", rt::Value::array({rt::Value("    1"), rt::Value("    2")}));
    // The date; after employee 1's form "Powtórz": his form again;
    // "Przerwij": employee 2 is not printed; the run's end.
    keys(kDateTyped + answer(kNextEmployee, "RIGHT ENTER", 1) + answer(kNextEmployee, "RIGHT RIGHT ENTER") + summary());
    runPit2(true);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(filesBelow("WYDRUKI").size(), 2u);
}

// Under the picker the question's stop stops the picker: the second
// employee picked gets no form, and nothing is offered again.
TEST_F(Pit2Statement, UnderThePickerTheQuestionsStopEndsThePicking) {
    rt::vars().get("ky_zakres") = 4;
    // The date; employees 1 and 2 picked; after employee 1's form
    // "Przerwij".  A picker offered again would find no answer.
    keys(kDateTyped + answer("Miejsce zamieszkania", "SPACE SPACE ENTER", 1) +
         answer(kNextEmployee, "RIGHT RIGHT ENTER") + summary());
    runPit2(true);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(filesBelow("WYDRUKI").size(), 1u);
}

TEST_F(Pit2Statement, AnOfficialFormOnATextPrinterIsRefused) {
    rt::vars().get("p_lpt") = 1;
    keys(answer("Brak możliwości wydruku deklaracji oryginalnych", "ENTER"));  // the three lines
    runPit2(true);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(filesBelow("WYDRUKI").empty());
}

}  // namespace
}  // namespace pit4test
