#pragma once
// The PIT-11 tests' set-up: the demo data set whose algorithm table is
// replaced by a few rows over payroll items of our own for employee 1
// (Kowalski), so that his boxes have amounts we can work out by hand; the
// run's parameters.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/run_files.h"
#include "form_fixture.h"
#include "forms/kit/editions.h"
#include "forms/kit/form_output.h"
#include "forms/pit11/employee_routine.h"
#include "forms/pit11/pit11_edition_table.h"
#include "forms/pit11/pit11_run.h"
#include "support/editions.h"

namespace pit11test {

namespace fs = std::filesystem;

using formtest::readFile;
using support::answer;

// An expected document of tests/forms/data/pit11.
inline std::string expected(const std::string& name) { return formtest::expectedFile("pit11", name); }

// The pages of a text print (form feeds between them).
inline std::vector<std::string> pages(const std::string& prn) {
    std::vector<std::string> v;
    size_t from = 0;
    for (size_t at; (at = prn.find('\f', from)) != std::string::npos; from = at + 1)
        v.push_back(prn.substr(from, at - from));
    if (from < prn.size() && prn.find_first_not_of("\r\n", from) != std::string::npos) v.push_back(prn.substr(from));
    return v;
}

inline bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

using formtest::putEmployeeField;

// One payroll item of the fixture: its code, the algorithm key it feeds and
// its December 2022 amount for employee 1.
struct FixtureItem {
    const char* kod;
    const char* name;
    const char* key;
    const char* amount;
};

// The algorithm rows of the fixture (signs "+", period December 2022).
inline const std::vector<FixtureItem>& fixtureItems() {
    static const std::vector<FixtureItem> items = {
        {"Q1", "Pensja testowa", "50511  ", "5000.55"},    // E1.1 income
        {"Q2", "Koszty testowe", "50512  ", "250.00"},     // E1.1 costs
        {"Q3", "Zaliczka testowa", "50514  ", "400.40"},   // E1.1 advance, grosze
        {"Q4", "Zaliczka inna", "50614  ", "120.00"},      // E8 advance
        {"Q5", "Zlecenie", "50571  ", "700.30"},           // E5 income
        {"Q6", "Koszty zlecenia", "50572  ", "900.00"},    // E5 costs above income
        {"Q7", "Nagroda rzeczowa", "50621  ", "10.00"},    // row F
        {"Q8", "Bon towarowy", "50621  ", "20.00"},        // row F
        {"Q9", "Skladka spoleczna", "50516  ", "686.05"},  // social contributions
        {"QA", "Skladka zdrowotna", "50519  ", "450.04"},  // health contributions
        {"QB", "Stypendium", "50631  ", "300.00"},         // box 83
        {"QC", "Umowa o dzielo", "5056671", "100.00"},     // E4, sub-position 67
    };
    return items;
}

// The rows of the five-character keys of editions 23 and 24, for employee
// 1 as well.
inline const std::vector<FixtureItem>& fixtureItems23() {
    static const std::vector<FixtureItem> items = {
        {"S1", "Pensja 23", " 21  ", "4000.50"},        // row 1 income
        {"S2", "Koszty 23", " 22  ", "250.00"},         // row 1 costs
        {"S3", "Zaliczka 23", " 24  ", "300.40"},       // row 1 advance, grosze
        {"S4", "Dzialalnosc 23", "1861 ", "600.00"},    // row 7 income (art. 13 pkt 6)
        {"S5", "Zaliczka dz. 23", "18104", "50.00"},    // row 7 advance (art. 13 pkt 8)
        {"S6", "Spoleczne 23", " 26  ", "548.47"},      // social contributions
        {"S7", "Zdrowotne 23", " 29  ", "310.66"},      // health contributions
        {"S8", "Prawa autorskie", "201  ", "1000.00"},  // row 9 income
        {"S9", "Koszty autorskie", "202  ", "500.00"},  // row 9 costs
        {"SA", "Nagroda 24", " 91  ", "80.00"},         // edition 24, row F
        {"SB", "Karta 24", " 91  ", "20.25"},           // edition 24, row F
    };
    return items;
}

// The run's opening questions answered, each by its text: the income year
// (typed in full, the field leaves by itself; 2022 is one that the newest
// edition serves, 2019 edition 25's, 2020 edition 26's), the information
// number offered (1), dismissed employees, zero forms, e-declarations
// without a print, the purpose (the keys of its choice: a filing).  What
// an edition or a run does not ask is left out, so that every answer is
// asked for.
struct Opening {
    bool dismissed = false;
    std::string year = "2022";                   // "": no year asked (edition 17's income period)
    bool infoNumber = true;                      // asked from edition 25 on
    std::optional<bool> zeroForms = false;       // nullopt: not asked (a run of 19 to 21 that prints nothing)
    std::optional<bool> xmlOnly = std::nullopt;  // asked in a text run of editions 19 to 24
    const char* purpose = "ENTER";
};
inline std::string yesNo(bool yes) { return yes ? "\"T\"" : "\"N\""; }
inline std::string incomeYear(const std::string& year) { return answer("Rok uzyskania dochodów", "\"" + year + "\""); }
inline const std::string kNumberOffered = answer("Numer informacji", "ENTER");
inline std::string opening(const Opening& o = {}) {
    std::string a = o.year.empty() ? "" : incomeYear(o.year);
    if (o.infoNumber) a += kNumberOffered;
    a += answer("Czy uwzględniać pracowników zwolnionych", yesNo(o.dismissed));
    if (o.zeroForms) a += answer("deklaracje dla zerowych kwot", yesNo(*o.zeroForms));
    if (o.xmlOnly) a += answer("Czy same E-deklaracje bez wydruku?", yesNo(*o.xmlOnly));
    return a + answer("Cel złożenia formularza", o.purpose);
}
// Go on past the grosze in employee 1's advances (the E1.1 advance, 400.40).
inline const std::string kGoOnWithGrosze = answer("grosze w zaliczkach", "\"N\"");
// The question whether to stop the whole run (after Esc, a stop key or a
// failed check).
inline const std::string kStopAll = "Czy przerwać wydruk deklaracji dla wszystkich pracowników";
// A walk of every employee of the demo goes on past every warning: the
// grosze, the costs the form cannot mark, each stop question; the checks'
// notices are closed by the run's summary().
inline const std::string kPastEveryWarning =
    kGoOnWithGrosze + answer("wydatków faktycznie poniesionych", "\"N\"") + answer(kStopAll, "\"N\"");
// The continuous-PDF question of a run of originals with pl_org_pdf set.
inline const std::string kContinuousPdf = "Czy kontynuować ciągły wydruk oryginałów do plików PDF?";

class Pit11Test : public formtest::FormRunTest {
protected:
    static void SetUpTestSuite() {
        makeDataSet("pit11");
        installFixture();
    }
    static void TearDownTestSuite() { removeDataSet(); }

    void SetUp() override {
        FormRunTest::SetUp();
        followNewest("PIT-11", newest().number);
        formtest::declarePersonRunParameters();
    }

    // The newest edition, the one a clerk files the demo's year on: the
    // tests of what is not an older edition's own run it.
    static const forms::pit11::Pit11Edition& newest() { return support::newestEdition(forms::pit11::kEditions); }
    // The year a test runs edition `number` on: the demo's (2022) where the
    // edition is filed for it (the payroll moved to any other).
    static int yearOf(int number) {
        return support::yearServed(forms::findEdition(forms::pit11::kEditions, number)->years());
    }

    // Runs the edition with a routine that records each employee and keeps
    // a copy of `dane` after the edition's own routine (when `real`).
    struct Seen {
        std::vector<std::string> employees;
        std::vector<rt::Array> dane;
        std::vector<double> komunikat;
    };
    Seen run(int edition, bool oryginal, bool real) {
        Seen seen;
        int printed = 0;
        const auto* ed = forms::findEdition(forms::pit11::kEditions, edition);
        forms::pit11::runPit11(*ed, rt::Value(oryginal), [&](bool korekta) {
            seen.employees.push_back(currentNr());
            if (real) forms::pit11::employeeInformation(*ed, korekta);
            // The stand-in prints an original as the edition's routine
            // would, for the run's window to count.
            else if (oryginal)
                document::noteWritten(document::FileKind::OfficialForm,
                                      "M" + currentNr() + "-" + std::to_string(++printed));
            seen.dane.push_back(rt::vars().get("dane").asArray());
            // The run's stop as a number: 1 stopped, 2 a warning let pass.
            const forms::pit11::RunState& state = *forms::pit11::RunState::current();
            seen.komunikat.push_back(state.stopped() ? 1 : state.warningPassed() ? 2 : 0);
            return true;
        });
        return seen;
    }
    // The one e-declaration below EDEKLAR; "" unless there is exactly one.
    std::string onlyDeclaration() {
        auto files = filesBelow("EDEKLAR");
        return files.size() == 1 ? readFile(out("EDEKLAR") / files[0]) : std::string();
    }
    // Each detailed position named with the value it must have in `doc`.
    struct Position {
        const char* element;
        const char* value;
    };
    static void expectPositions(const std::string& doc, std::initializer_list<Position> positions) {
        for (const auto& p : positions)
            EXPECT_TRUE(has(doc, std::string("<") + p.element + ">" + p.value + "</" + p.element + ">")) << p.element;
    }
    static std::string currentNr() {
        db::Table* t = db::areas().find("main");
        int i = t->fieldIndex("nr_prac");
        return t->get(static_cast<size_t>(i)).asText();
    }

    static void installFixture();
};

}  // namespace pit11test
