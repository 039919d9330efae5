// The PIT-11 run of the editions with the keys of 25 on the demo data with
// our algorithm rows: box amounts of one employee, the walks, the
// electronic declaration and the official form.  What is not one
// edition's own is run in the newest edition, the one filed for the
// demo's year (its cells are those these tests name).

#include "pit11_fixture.h"

#include <algorithm>

#include "family/screen/print_origin.h"
#include "forms/pit11/page_start.h"
#include "rt/codepage.h"
#include "rt/settings.h"
#include "rt/vars.h"

namespace pit11test {
namespace {

// The questions the tests below answer in more than one place: the
// question after a printed original, the refusal of a year whose amounts
// the payroll does not hold.
const std::string kNextEmployee = "Czy drukować deklarację dla kolejnego pracownika";
const std::string kAmountsYear = "Kwoty pochodzą z roku";
// Single originals, without PDF copies.
const std::string kSingleOriginals = answer(kContinuousPdf, "RIGHT ENTER");

double num(const rt::Array& d, size_t i) { return d[i - 1].isNumber() ? d[i - 1].asNum() : -9999; }
std::string txt(const rt::Array& d, size_t i) { return d[i - 1].isText() ? d[i - 1].asText() : "<not text>"; }

TEST_F(Pit11Test, BoxAmountsOfOneEmployee) {
    // The grosze of the E1.1 advance bring the warning: "no" goes on.
    keys(opening() + kGoOnWithGrosze + summary());
    Seen s = run(newest().number, false, true);
    ASSERT_EQ(s.employees, std::vector<std::string>{"    1"});
    EXPECT_EQ(notAsked(), kNone);
    const rt::Array& d = s.dane[0];
    EXPECT_EQ(s.komunikat[0], 2);
    struct Pair {
        size_t cell;
        double zl, gr;
    } pairs[] = {
        {34, 5000, 55}, {36, 250, 0},  {42, 4750, 55},                // E1.1 and its income net of costs
        {163, 700, 30}, {165, 900, 0}, {167, 0, 0},                   // E5: costs above income give 0
        {69, 100, 0},                                                 // E4 from one sub-position
        {134, 10, 0},   {137, 20, 0},  {140, 0, 0},    {142, 30, 0},  // row F
        {179, 686, 5},  {104, 686, 5}, {185, 450, 4},  {108, 450, 4},
        {106, 0, 0},    {144, 300, 0}, {131, 0, 0},    {112, 0, 0},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE("cell " + std::to_string(p.cell));
        EXPECT_EQ(num(d, p.cell), p.zl);
        EXPECT_EQ(num(d, p.cell + 1), p.gr);
    }
    // The rounded advances of E1 and E8 stand together in box 33.
    EXPECT_EQ(num(d, 46), 520);
    EXPECT_EQ(num(d, 103), 0);
    EXPECT_EQ(txt(d, 133), "Nagroda rzeczowa");
    EXPECT_EQ(txt(d, 136), "Bon towarowy");
    EXPECT_EQ(txt(d, 139), "");
    EXPECT_EQ(txt(d, 147), "Jan");  // row F above 0 brings the authorised person
    EXPECT_EQ(txt(d, 117), "Anna");
    EXPECT_EQ(txt(d, 2), "2022");
    EXPECT_EQ(txt(d, 4), "@1");
    EXPECT_EQ(txt(d, 5), "@1");
    EXPECT_EQ(txt(d, 197), " 1");
    EXPECT_EQ(txt(d, 32), "@1");
    EXPECT_EQ(txt(d, 125), "@1");
    EXPECT_EQ(txt(d, 18), "Kowalski");
    EXPECT_EQ(d.size(), 199u);
}

TEST_F(Pit11Test, ExtraDataWindowAddsForeignContributions) {
    // Employee 1's own social contributions are 686.05, health 450.04; the
    // grosze warning of the amounts is answered "no" first.
    const std::string asked = answer("Czy wypełnić dane dodatkowe", "ENTER");  // yes by default
    const auto contributions = [](const char* keys) {
        return answer("Składki społeczne i zdrowotne zagraniczne", keys);
    };
    struct Case {
        int sposob;
        std::string answers;  // to the question and the window
        double social, health;
    };
    const Case cases[] = {
        {1, "", 0, 0},                                                          // never
        {3, contributions("\"12.34\" \"5\" ENTER"), 12.34, 5},                  // always; full decimals leave the field
        {3, contributions("\"123456.78\" \"10000\" ENTER"), 123456.78, 10000},  // a year's amounts above 9 999,99
        {2, asked + contributions("\"0.5\" ENTER ENTER"), 0.5, 0},              // asked, yes by default
        {2, answer("Czy wypełnić dane dodatkowe", "\"N\""), 0, 0},              // asked, no
        {7, "", 0, 0},                                                          // above 3: never
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pl_sposob " + std::to_string(c.sposob) + ": " + c.answers);
        rt::vars().get("pl_sposob") = c.sposob;
        fs::remove_all(out("EDEKLAR"));  // no declaration of the case before to replace
        keys(opening() + kGoOnWithGrosze + c.answers + summary());
        Seen s = run(newest().number, false, true);
        EXPECT_EQ(notAsked(), kNone);
        ASSERT_EQ(s.dane.size(), 1u);
        const rt::Array& d = s.dane[0];
        auto pairOf = [&](size_t cell) { return num(d, cell) + num(d, cell + 1) / 100; };
        EXPECT_DOUBLE_EQ(pairOf(106), c.social);
        EXPECT_DOUBLE_EQ(pairOf(110), c.health);
        EXPECT_NEAR(pairOf(104), 686.05 + c.social, 1e-9);
        EXPECT_NEAR(pairOf(179), 686.05 + c.social, 1e-9);
        EXPECT_NEAR(pairOf(108), 450.04 + c.health, 1e-9);
    }
}

TEST_F(Pit11Test, WalkOverAllSkipsDismissedUnlessAsked) {
    formtest::ArchivedYear payrollOf2019(2019);
    rt::vars().get("ky_zakres") = 1;
    keys(opening({.year = "2019"}) + summary());
    Seen without = run(25, false, false);
    EXPECT_EQ(notAsked(), kNone);
    keys(opening({.dismissed = true, .year = "2019"}) + summary());
    Seen with = run(25, false, false);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_LT(without.employees.size(), with.employees.size());
    // Status 0 (dismissed) employees are only in the second walk.
    std::vector<std::string> extra;
    for (const auto& e : with.employees)
        if (std::find(without.employees.begin(), without.employees.end(), e) == without.employees.end())
            extra.push_back(e);
    EXPECT_EQ(extra.size(), 3u);
}

TEST_F(Pit11Test, WalkOverKeyList) {
    rt::vars().get("ky_zakres") = 2;
    rt::vars().declarePrivate("lista", rt::Value::array({rt::Value("    3"), rt::Value("99999"), rt::Value("    1")}));
    rt::vars().get("ky_tab") = "lista";
    rt::vars().get("ky_index") = "NR_PRAC";
    formtest::ArchivedYear payrollOf2020(2020);
    keys(opening({.year = "2020"}) + summary());
    Seen s = run(26, false, false);
    EXPECT_EQ(s.employees, (std::vector<std::string>{"    3", "    1"}));
}

// A stop of the run asked for at an employee ends each walk after him: the
// walk of all, the key list and the family's picker (two employees marked).
TEST_F(Pit11Test, AStopAtTheFirstEmployeeEndsEveryWalkAfterHim) {
    formtest::ArchivedYear payrollOf2019(2019);
    rt::vars().declarePrivate("lista", rt::Value::array({rt::Value("    3"), rt::Value("    1")}));
    rt::vars().get("ky_tab") = "lista";
    rt::vars().get("ky_index") = "NR_PRAC";
    const struct {
        int range;
        std::string picking;
    } cases[] = {{1, ""}, {2, ""}, {4, answer("Miejsce zamieszkania", "SPACE SPACE ENTER", 1)}};
    for (const auto& c : cases) {
        SCOPED_TRACE("ky_zakres " + std::to_string(c.range));
        rt::vars().get("ky_zakres") = c.range;
        keys(opening({.year = "2019"}) + c.picking + summary());
        std::vector<std::string> seen;
        forms::pit11::runPit11(*forms::findEdition(forms::pit11::kEditions, 25), rt::Value(false), [&](bool) {
            seen.push_back(currentNr());
            forms::pit11::RunState::current()->stop();
        });
        EXPECT_EQ(seen.size(), 1u);
        EXPECT_EQ(notAsked(), kNone);
    }
}

TEST_F(Pit11Test, PickerStopsOnPrzerwijAfterAnOriginal) {
    rt::vars().get("ky_zakres") = 4;
    // Two employees marked; after the first original "Przerwij" stops the
    // picker, "Powto`rz" before it repeats the same employee.
    formtest::ArchivedYear payrollOf2019(2019);
    const std::string afterTheOriginal = "Czy drukować deklarację dla kolejnego pracownika";
    keys(opening({.year = "2019"}) + answer("Miejsce zamieszkania", "SPACE SPACE ENTER", 1) +
         answer(afterTheOriginal, "RIGHT ENTER", 1) + answer(afterTheOriginal, "RIGHT RIGHT ENTER") + summary());
    Seen s = run(25, true, false);
    EXPECT_EQ(notAsked(), kNone);
    ASSERT_EQ(s.employees.size(), 2u);
    EXPECT_EQ(s.employees[0], s.employees[1]);
}

TEST_F(Pit11Test, ThePickersF4SetsTheOriginOfTheFormItPrintsAndItsKeysAreNamed) {
    rt::vars().get("ky_zakres") = 4;
    struct Confirm {
        bool was = rt::settings().confirm;
        ~Confirm() { rt::settings().confirm = was; }
    } confirm;
    rt::settings().confirm = false;  // a full field leaves itself
    // F4 in the picker of an official-form run: the origin of edition 25's
    // form, 12.5 mm right and 3 mm up; then the picker is left.
    headless_->setScreenFile(out("picker.txt").string());
    formtest::ArchivedYear payrollOf2019(2019);
    keys(opening({.year = "2019"}) + answer("Miejsce zamieszkania", "SNAP F4", 1) +
         answer("Punkt początkowy wydruku", "SNAP \" 12.5\" \" -3.0\"") + answer("Miejsce zamieszkania", "ESC") +
         summary());
    Seen s = run(25, true, false);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(s.employees.empty());
    const family::screen::PrintOrigin o = family::screen::printOrigin("M25");
    EXPECT_DOUBLE_EQ(o.xMm, 12.5);
    EXPECT_DOUBLE_EQ(o.yMm, -3.0);
    const std::string shot = readFile(out("picker.txt"));
    // Every key on one line of 80 columns: Space's move down as an arrow.
    EXPECT_NE(shot.find("\nSpacja-Zaznacz↓ +/- Wszyscy/Nikt F3-ZUS F4-Przesunięcie Enter-Wykonaj Esc-Koniec\n"),
              std::string::npos)
        << shot;
    EXPECT_NE(shot.find("Punkt początkowy wydruku PIT-11 (wzór 25)"), std::string::npos) << shot;
    // The data set is shared by the tests: no shift stays behind.
    ASSERT_TRUE(family::screen::storePrintOrigin("M25", {}));
}

TEST_F(Pit11Test, EscAtTheYearGivesThePdfParameterBack) {
    rt::vars().get("pl_org_pdf") = true;
    keys(kSingleOriginals + answer("Rok uzyskania dochodów", "ESC"));
    Seen s = run(newest().number, true, false);
    EXPECT_TRUE(s.employees.empty());
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(rt::vars().get("pl_org_pdf").asBool());
    EXPECT_EQ(db::areas().areaOf("main"), 0);  // the set is closed
}

// Esc at the purpose asks whether to stop: "yes" ends the run before its
// walk, "no" goes on as a filing.  Either way the run gives back the PDF
// parameter that single originals cleared, and closes its tables.
TEST_F(Pit11Test, EscAtThePurposeAsksToStopAndTheRunGivesThePdfParameterBack) {
    struct Case {
        const char* answer;
        size_t employees;
    };
    for (const Case& c : {Case{"\"T\"", 0}, Case{"\"N\"", 1}}) {
        SCOPED_TRACE(c.answer);
        rt::vars().get("pl_org_pdf") = true;
        // Single originals; Esc at the purpose; the run's end, or any
        // notice on the way where the run stops.
        keys(kSingleOriginals + opening({.purpose = "ESC"}) + answer(kStopAll, c.answer) +
             (c.employees ? summary() : support::answerNotices()));
        Seen s = run(newest().number, true, false);
        EXPECT_EQ(s.employees.size(), c.employees);
        EXPECT_EQ(notAsked(), kNone);
        EXPECT_TRUE(rt::vars().get("pl_org_pdf").asBool());
        EXPECT_EQ(db::areas().areaOf("main"), 0);
    }
}

TEST_F(Pit11Test, ContinuousPdfQuestion) {
    rt::vars().get("pl_org_pdf") = true;
    // Esc is no stop: the run goes on, with PDF copies.
    keys(answer(kContinuousPdf, "ESC") + opening() + summary());
    Seen s = run(newest().number, true, false);
    EXPECT_EQ(s.employees, std::vector<std::string>{"    1"});
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(rt::vars().get("pl_org_pdf").asBool());
    // "Przerwij": nothing more is asked and the tables are closed.
    keys(answer(kContinuousPdf, "RIGHT RIGHT ENTER"));
    s = run(newest().number, true, false);
    EXPECT_TRUE(s.employees.empty());
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(db::areas().areaOf("main"), 0);
    // Without originals the question is not asked at all.
    keys(opening() + summary());
    s = run(newest().number, false, false);
    EXPECT_EQ(s.employees.size(), 1u);
    EXPECT_EQ(notAsked(), kNone);
}

TEST_F(Pit11Test, OwnerWarningAndTheStopQuestionAfterIt) {
    // Enterprise 0001 becomes a legal person in 2019, after a natural owner:
    // the runs for 2019 and 2020 warn that no owner is set for those years.
    // The enterprise is put back as it was afterwards.
    formtest::setOwnership(2019, "0001");
    const fs::path screen = out("screen.txt");
    headless_->setScreenFile(screen.string());
    const auto warning = [](const char* keys) { return answer("Nie określono właściciela na rok", keys); };
    struct Case {
        int edition;
        std::string year;
        std::string answers;  // to the warning and what follows it
        size_t employees;
    };
    const Case cases[] = {
        {25, "2019", warning("SNAP ENTER"), 1},                       // closed with Enter: no stop question
        {25, "2019", warning("ESC") + answer(kStopAll, "\"N\""), 1},  // Esc, then "no": the run goes on
        {25, "2019", warning("ESC") + answer(kStopAll, "\"T\""), 0},  // Esc, then "yes": nothing more is asked
        {26, "2020", warning("ENTER"), 1},                            // 2018 has the owner too: a warning
        {27, "2021", "", 1},                                          // two legal years before: no warning
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year + " / " + c.answers);
        // The payroll of the year asked (the editions serve no other).
        formtest::ArchivedYear payroll(std::stoi(c.year));
        // The warning comes after the information number; a stop leaves the
        // rest of the opening unasked.
        keys(c.answers + (c.employees ? opening({.year = c.year}) + summary() : incomeYear(c.year) + kNumberOffered));
        Seen s = run(c.edition, false, false);
        EXPECT_EQ(s.employees.size(), c.employees);
        EXPECT_EQ(notAsked(), kNone);
    }
    formtest::setOwnership(2000, "9999");
    const std::string shown = readFile(screen);
    EXPECT_NE(shown.find("Nie okre\xC5\x9Blono w\xC5\x82"
                         "a\xC5\x9B"
                         "ciciela na rok       2019"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Ewidencja >> P\xC5\x82"
                         "atnik\xC3\xB3w >> Przedsi\xC4\x99"
                         "biorstwo >> F7 >> CTRL+Insert"),
              std::string::npos);
}

// A plant name of two lines is one name: the lines joined by one blank,
// without the padding of the stored field.
TEST_F(Pit11Test, PayerNameOfTwoLinesIsJoinedByOneBlank) {
    formtest::setPlantSecondLine("Oddzial Polnocny");
    keys(opening() + summary());
    Seen s = run(newest().number, false, false);
    formtest::setPlantSecondLine("");
    ASSERT_EQ(s.dane.size(), 1u);
    EXPECT_EQ(s.dane[0][198].asText(), "Kompleks & Partnerzy Sp. z o.o. - Centrala Oddzial Polnocny");
}

// A year the edition is not filed for is refused at the prompt, with the
// years it serves; Esc then leaves the run before anything is asked.
TEST_F(Pit11Test, IncomeYearOutsideTheEditionIsRefused) {
    const fs::path screen = out("screen.txt");
    headless_->setScreenFile(screen.string());
    // The newest edition is filed for every year from its first.
    const std::string yearBefore = std::to_string(newest().firstYear - 1);
    const std::string newestYears = "PIT-11 wzór nr (" + support::twoDigits(newest().number) +
                                    ") dotyczy dochodów od roku " + std::to_string(newest().firstYear) + ".";
    struct Case {
        int edition;
        const char* year;
        const char* shown;
    } cases[] = {
        {newest().number, "0000", newestYears.c_str()},
        {newest().number, yearBefore.c_str(), newestYears.c_str()},
        {25, "2018", "PIT-11 wzór nr (25) dotyczy dochodów za lata 2019-2020."},
        {26, "2019", "PIT-11 wzór nr (26) dotyczy dochodów za rok 2020."},
        {23, "0000", "Rok 0 nie jest rokiem uzyskania dochodów"},  // years not established: any but 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        // The year refused, the message closed; then Esc.
        keys(answer("Rok uzyskania dochodów", std::string("\"") + c.year + "\"", 1) + answer(c.shown, "SNAP ENTER") +
             answer("Rok uzyskania dochodów", "ESC"));
        Seen s = run(c.edition, false, false);
        EXPECT_TRUE(s.employees.empty());
        EXPECT_EQ(notAsked(), kNone);
        EXPECT_NE(readFile(screen).find(c.shown), std::string::npos) << readFile(screen);
    }
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());
}

// The demo's algorithm rows read the year before the working date
// (20.01.2023): any other year is refused at the prompt, naming 2022 and
// the working date that fixes it, whatever the edition's years (an edition
// filed for none of them is told so); 2022 is then taken where the edition
// serves it.  With the payroll moved to 2020 (the working date 20.01.2021)
// edition 25 asks for 2020 in place of 2019, both years it is filed for.
TEST_F(Pit11Test, IncomeYearOtherThanTheAmountsIsRefused) {
    const fs::path screen = out("screen.txt");
    headless_->setScreenFile(screen.string());
    struct Case {
        int edition;
        const char* year;
        const char* last;  // the refusal's last line
        int payroll = support::kDemoYear;
    } cases[] = {
        {25, "2019", "Podaj rok 2020.", 2020},
        {newest().number, "2023", "Podaj rok 2022."},
        {23, "2018", "Podaj rok 2022."},  // years not established
        {26, "2020", "PIT-11 wzór nr (26) dotyczy dochodów za rok 2020."},
        {25, "2019", "PIT-11 wzór nr (25) dotyczy dochodów za lata 2019-2020."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("edition " + std::to_string(c.edition) + ", " + c.year);
        formtest::ArchivedYear payroll(c.payroll);
        const std::string amounts =
            "Kwoty pochodzą z roku " + std::to_string(c.payroll) + ": lata algorytmów podatkowych";
        const std::string working = "liczą się od daty roboczej (20.01." + std::to_string(c.payroll + 1) + ").";
        fs::remove(screen);
        // The year refused, the message closed; then Esc.
        keys(answer("Rok uzyskania dochodów", std::string("\"") + c.year + "\"", 1) +
             answer(kAmountsYear, "SNAP ENTER") + answer("Rok uzyskania dochodów", "ESC"));
        Seen s = run(c.edition, false, false);
        EXPECT_TRUE(s.employees.empty());
        EXPECT_EQ(notAsked(), kNone);
        const std::string shown = readFile(screen);
        for (const std::string& line : {amounts, working, std::string(c.last)})
            EXPECT_NE(shown.find(line), std::string::npos) << shown;
    }
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());
    // Refused, then the amounts' year: the information is made for it.
    keys(answer("Rok uzyskania dochodów", "\"2021\"", 1) + answer(kAmountsYear, "ENTER") + opening() + summary());
    Seen s = run(newest().number, false, false);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(s.employees.size(), 1u);
}

// An edition without a text print makes only e-declarations: with them
// switched off the clerk is told so and where to switch them on, and the
// run makes nothing and asks nothing more.
TEST_F(Pit11Test, DeclarationsSwitchedOffAreToldAndNothingIsMade) {
    rt::vars().get("pl_edekl") = 1;
    const fs::path screen = out("screen.txt");
    headless_->setScreenFile(screen.string());
    keys(answer("E-deklaracje są wyłączone", "SNAP ENTER"));
    Seen s = run(newest().number, false, false);
    EXPECT_TRUE(s.employees.empty());
    EXPECT_EQ(notAsked(), kNone);
    const std::string shown = readFile(screen);
    EXPECT_NE(shown.find("E-deklaracje są wyłączone"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Parametry >> Parametry wydruku i e-deklaracji, punkt 8"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Plik nie zostanie zapisany"), std::string::npos) << shown;
}

TEST_F(Pit11Test, OriginalsRefusedOnAnLptPrinter) {
    rt::vars().get("p_lpt") = 1;
    rt::vars().get("pl_wyd_org") = true;
    keys(answer("Brak możliwości wydruku deklaracji oryginalnych przy wyborze portu drukarki LPT", "ENTER"));
    Seen s = run(25, true, false);
    EXPECT_TRUE(s.employees.empty());
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(db::areas().areaOf("main"), 0);
}

TEST_F(Pit11Test, OneEmployeeNotFoundProcessesNobody) {
    rt::vars().get("ky_tab") = "77777";
    keys(opening() + summary());
    Seen s = run(newest().number, false, false);
    EXPECT_TRUE(s.employees.empty());
    EXPECT_EQ(notAsked(), kNone);
}

TEST_F(Pit11Test, FailedCheckSkipsTheEmployee) {
    // Employee 2 (Nowak) has no algorithm rows: all-zero with zero forms
    // asked for, and her tax office removed, so the office check fails.
    rt::vars().get("ky_tab") = "    2";
    rt::vars().get("pl_edekl") = 3;
    {
        family::openSet("MAIN_2", "S");
        db::Table* t = db::areas().find("main_2");
        ASSERT_TRUE(t->seek(rt::Value("    2"), false));
        t->rlock();
        std::string saved = t->get(static_cast<size_t>(t->fieldIndex("nr_skarb"))).asText();
        t->put("NR_SKARB", "   ");
        t->commit();
        family::closeSet("MAIN_2");
        // Zero forms "T"; the check's message is closed with ENTER; one
        // employee: no stop question; the run's end names her and why.
        watchScreen();
        keys(opening({.zeroForms = true}) + answer("Nie przypisano urzędu skarbowego podatnika", "ENTER") +
             summary("SNAP ENTER"));
        Seen s = run(newest().number, false, true);
        EXPECT_EQ(s.employees.size(), 1u);
        EXPECT_EQ(notAsked(), kNone);
        const std::string shown = screens();
        EXPECT_NE(shown.find("Nie zapisano żadnego formularza, wydruku ani e-deklaracji."), std::string::npos) << shown;
        EXPECT_NE(shown.find("  2 Nowak Anna - brak wymaganych danych"), std::string::npos) << shown;
        family::openSet("MAIN_2", "S");
        t = db::areas().find("main_2");
        t->seek(rt::Value("    2"), false);
        t->rlock();
        t->put("NR_SKARB", saved);
        t->commit();
        family::closeSet("MAIN_2");
    }
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());
}

// A taxpayer without a tax office is told so in his edition's own words:
// editions 17 to 19 do not name the taxpayer, the later ones do.
TEST_F(Pit11Test, TheMissingOfficeIsToldInEachEditionsWords) {
    rt::vars().get("pl_edekl") = 3;
    // Kowalski without his office, with the income period edition 17
    // prints, whatever the runs do.
    struct Kept {
        rt::Value office = putEmployeeField("MAIN_2", "    1", "NR_SKARB", rt::Value("   "));
        rt::Value from = putEmployeeField("MAIN_2", "    1", "DATA_R", rt::Value(rt::Date::fromYmd(2022, 1, 1)));
        rt::Value to = putEmployeeField("MAIN_2", "    1", "DATA_Z", rt::Value(rt::Date::fromYmd(2022, 12, 31)));
        ~Kept() {
            putEmployeeField("MAIN_2", "    1", "NR_SKARB", office);
            putEmployeeField("MAIN_2", "    1", "DATA_R", from);
            putEmployeeField("MAIN_2", "    1", "DATA_Z", to);
        }
    } kept;
    watchScreen();
    for (const auto& ed : forms::pit11::kEditions) {
        SCOPED_TRACE(ed.number);
        const int year = yearOf(ed.number);
        formtest::ArchivedYear payroll(year);
        const size_t before = screens().size();
        // What only some editions ask (the year, the number, the zero
        // forms, the files alone, the device) is answered where asked.
        keys(support::optionalAnswers(
                 incomeYear(std::to_string(year)) + kNumberOffered + answer("deklaracje dla zerowych kwot", "\"T\"") +
                 answer("Czy same E-deklaracje bez wydruku?", "\"T\"") + formtest::kDiskFile + kGoOnWithGrosze) +
             answer("Czy uwzględniać pracowników zwolnionych", "\"N\"") + answer("Cel złożenia formularza", "ENTER") +
             answer("Nie przypisano urzędu skarbowego", "SNAP ENTER") + summary());
        Seen s = run(ed.number, false, true);
        EXPECT_EQ(s.employees, std::vector<std::string>{"    1"});
        EXPECT_EQ(notAsked(), kNone);
        const std::string shown = screens().substr(before);
        const bool oldest = ed.number <= 19;
        EXPECT_EQ(has(shown, "Nie przypisano urzędu skarbowego."), oldest) << shown;
        EXPECT_EQ(has(shown, "Nie przypisano urzędu skarbowego podatnika."), !oldest) << shown;
    }
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());
}

// The run's end says what it wrote and whom it passed over: on the
// fixture only Kowalski, Nowak (stipends) and employee 3 have amounts, so
// theirs are the declarations and every other employee taken is passed
// over with all amounts zero, and the dismissed ones the answer left out
// are named too; the list is longer than the window and scrolls.
TEST_F(Pit11Test, TheRunsEndNamesItsFileAndEveryEmployeePassedOver) {
    rt::vars().get("ky_zakres") = 1;
    watchScreen();
    keys(opening() + kGoOnWithGrosze + summary("SNAP PGDN PGDN SNAP ENTER"));
    run(newest().number, false, true);
    EXPECT_EQ(notAsked(), kNone);
    const std::string shown = screens();
    EXPECT_NE(shown.find("PIT-11 (wzór " + support::twoDigits(newest().number) + ") - podsumowanie"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("E-deklaracje: 3, katalog E:\\EDEKLAR\\2022\\ "), std::string::npos) << shown;
    // The run's first and last file, to tell them from an earlier run's.
    EXPECT_NE(shown.find("  pliki od Kowalski_Jan_75031401078_PIT-11.xml"), std::string::npos) << shown;
    EXPECT_NE(shown.find("        do Wiśniewska_Magdalena_90073001211_PIT-11.xml"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Formularze urzędowe"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Pominięci pracownicy: "), std::string::npos) << shown;
    EXPECT_NE(shown.find("  4 Wójcik Piotr - wszystkie kwoty zerowe"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Kowalski Jan -"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Nowak Anna -"), std::string::npos) << shown;
    // Scrolled to its end: the rows shown and how many there are.
    EXPECT_NE(shown.find("Strzałki, PgUp, PgDn - przewijanie; Enter - koniec"), std::string::npos) << shown;
    EXPECT_NE(shown.find("  30 Olszewska Natalia - wszystkie kwoty zerowe"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Pominięci pracownicy zwolnieni (odpowiedź na pytanie: Nie): 3 "), std::string::npos) << shown;
    EXPECT_NE(shown.find("  9 Zieliński Marek "), std::string::npos) << shown;
    EXPECT_NE(shown.find("(16-34/34)"), std::string::npos) << shown;
}

// Originals whose files cannot be had (a file stands where the print
// folder should be, which refuses root too): each failure names the form's
// file by its DOS name, and the run's end counts no form, as the disk
// holds none, and names every employee left without his with why.  The
// question after a form is asked as after one printed: the forms are drawn
// beside the walk, and what becomes of them is known only at its end.
TEST_F(Pit11Test, OriginalsThatCannotBeWrittenAreNotCountedAndTheirEmployeesNamed) {
    rt::vars().get("ky_zakres") = 1;
    std::ofstream(out("WYDRUKI")) << "x";
    watchScreen();
    // The grosze warning, the questions after the employees ("Tak"), the
    // three failures told at the walk's end, the window scrolled to its end.
    keys(opening() + kGoOnWithGrosze + answer(kNextEmployee, "ENTER") +
         answer("Błąd wydruku formularza", "SNAP ENTER", 3) + summary("SNAP PGDN PGDN SNAP ENTER"));
    run(newest().number, true, true);
    EXPECT_EQ(notAsked(), kNone);
    const std::string shown = screens();
    EXPECT_NE(shown.find("E:\\WYDRUKI\\" + std::string(newest().formCode) + "-001.pdf"), std::string::npos) << shown;
    EXPECT_NE(shown.find("część ścieżki nie jest katalogiem"), std::string::npos) << shown;
    EXPECT_EQ(shown.find(out("WYDRUKI").string()), std::string::npos) << shown;  // never the host's path
    EXPECT_EQ(shown.find("Formularze urzędowe (PDF):"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Nie zapisano żadnego formularza, wydruku ani e-deklaracji."), std::string::npos) << shown;
    EXPECT_NE(shown.find("Nie zapisano formularzy urzędowych: 3"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Pracownicy bez zapisanego pliku: 3"), std::string::npos) << shown;
    EXPECT_NE(shown.find("  1 Kowalski Jan - formularz: część ścieżki nie jest katalogiem"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("  2 Nowak Anna - formularz: część ścieżki nie jest katalogiem"), std::string::npos) << shown;
}

// "Po zapytaniu" answered no: the employee is left without his declaration
// at the clerk's word, and the run's end names him so.
TEST_F(Pit11Test, AnEmployeeWhoseDeclarationTheClerkDeclinedIsNamed) {
    rt::vars().get("pl_edekl") = 2;
    watchScreen();
    keys(opening() + kGoOnWithGrosze + answer("Utworzyć E-deklaracje?", "\"N\"") + summary("SNAP ENTER"));
    run(newest().number, false, true);
    EXPECT_EQ(notAsked(), kNone);
    const std::string shown = screens();
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());
    EXPECT_NE(shown.find("Pracownicy bez zapisanego pliku: 1"), std::string::npos) << shown;
    EXPECT_NE(shown.find("  1 Kowalski Jan - e-deklaracja: nie utworzono (odpowiedź na pytanie: Nie)"),
              std::string::npos)
        << shown;
}

// On the Windows printer the question after an original comes after every
// employee the walk takes, also one for whom no form was printed (his
// amounts all zero), and names him: "Powto`rz" there runs his routine
// again, as the clerk may want once his data are mended.
TEST_F(Pit11Test, TheNextEmployeeQuestionComesAfterEveryEmployeeTaken) {
    rt::vars().get("ky_zakres") = 1;
    watchScreen();
    // Kowalski's grosze warning; "Powto`rz" after the first employee whose
    // amounts are all zero (Olszewska), "Tak" after every other; the end.
    keys(opening() + kGoOnWithGrosze + support::answerIf(kNextEmployee, "Natalia Olszewska", "SNAP RIGHT ENTER", 1) +
         answer(kNextEmployee, "SNAP ENTER") + summary());
    Seen s = run(newest().number, true, true);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_GT(s.employees.size(), 10u);
    EXPECT_EQ(filesBelow("WYDRUKI").size(), 3u);
    const std::string shown = screens();
    // One question for each time an employee was taken, Olszewska twice.
    size_t asked = 0;
    for (size_t at = shown.find("Czy drukować deklarację dla kolejnego pracownika"); at != std::string::npos;
         at = shown.find("Czy drukować deklarację dla kolejnego pracownika", at + 1))
        ++asked;
    EXPECT_EQ(asked, s.employees.size()) << shown;
    EXPECT_EQ(std::count(s.employees.begin(), s.employees.end(), "   30"), 2) << shown;
    EXPECT_NE(shown.find("Poprzednio drukowana deklaracja dla pracownika:"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Jan Kowalski. Status:"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Natalia Olszewska. Status:"), std::string::npos) << shown;
}

TEST(Pit11PageStart, ByParameterAndCounter) {
    struct Case {
        double strony, counter;
        int first;
    } cases[] = {{1, 0, 1}, {1, 1, 1}, {1, 2, 0}, {2, 2, 1}, {3, 0, 2}, {0, 0, 1}, {4, 2, 0}};
    for (const auto& c : cases) EXPECT_EQ(forms::pit11::firstPage(c.strony, c.counter), c.first);
}

// The employee window lays the name out by the characters shown: the
// number stays in its column at the window's border and the row does not
// run past it, whatever Polish letters the name holds.
TEST_F(Pit11Test, EmployeeWindowRowFitsWithPolishLetters) {
    formtest::renameEmployee("X`o`l`kiewska-S`cibor", "Grax`yna");
    rt::vars().get("pl_sposob") = 2;
    const fs::path screen = out("window.txt");
    headless_->setScreenFile(screen.string());
    keys(opening() + kGoOnWithGrosze + answer("Czy wypełnić dane dodatkowe", "SNAP \"N\"") + summary());
    run(newest().number, false, true);
    EXPECT_EQ(notAsked(), kNone);
    formtest::renameEmployee("Kowalski", "Jan");
    std::istringstream in(readFile(screen));
    std::string line;
    std::vector<std::string> rows;
    while (std::getline(in, line)) rows.push_back(line);
    ASSERT_GT(rows.size(), 9u);
    // Row 8 of the screen (after the snap's header line), as characters.
    std::vector<std::string> chars = formtest::screenChars(rows[9]);
    ASSERT_GT(chars.size(), 65u) << rows[9];
    std::string shown;
    for (size_t c = 18; c < 65; ++c) shown += chars[c];
    // The question box covers the middle of the row.
    EXPECT_EQ(shown.rfind("Graży", 0), 0u) << rows[9];
    EXPECT_EQ(shown.substr(shown.size() - 5), "    1") << rows[9];
    EXPECT_EQ(chars[65], "│") << rows[9];
}

}  // namespace
}  // namespace pit11test
