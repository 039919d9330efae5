// The outputs of one information: the electronic declaration of the
// newest edition and the official form with its PDF copy.

#include <chrono>

#include "pit11_fixture.h"

#include "document/file_payer.h"

#include <libxml/parser.h>

#include <algorithm>
#include <fstream>

namespace pit11test {
namespace {

using formtest::wellFormed;

// The newest edition's declaration whole, as its expected file
// (kowalski_<edition>.xml) has it.
TEST_F(Pit11Test, DeclarationOfOneEmployeeThroughTheNewestEdition) {
    rt::vars().get("pl_edekl") = 3;
    keys(opening() + kGoOnWithGrosze + summary());
    Seen s = run(newest().number, false, true);
    ASSERT_EQ(s.employees.size(), 1u);
    EXPECT_EQ(notAsked(), kNone);
    auto files = filesBelow("EDEKLAR");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].substr(0, 18), "2022/Kowalski_Jan_");
    std::string doc = readFile(out("EDEKLAR") / files[0]);
    EXPECT_TRUE(wellFormed(doc));
    EXPECT_EQ(doc, formtest::expectedFile("pit11", "kowalski_" + support::twoDigits(newest().number) + ".xml", doc));
}

TEST_F(Pit11Test, DeclarationsOfAllEmployeesUnderTheirLongNames) {
    rt::vars().get("pl_edekl") = 3;
    rt::vars().get("ky_zakres") = 1;
    // Zero forms too, so that every employee gets one; on past every
    // warning or check on the way.
    keys(opening({.zeroForms = true}) + kPastEveryWarning + summary());
    Seen s = run(newest().number, false, true);
    ASSERT_GE(s.employees.size(), 10u);
    auto files = filesBelow("EDEKLAR");
    // Everybody but the employee without tax data; the resident without a
    // PESEL is named by her NIP.
    EXPECT_EQ(files.size() + 1, s.employees.size());
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        // <surname>_<first name>_<identifier>_PIT-11.xml: no short file is
        // left, and no name without its identification.
        EXPECT_EQ(f.substr(0, 5), "2022/");
        EXPECT_EQ(std::count(f.begin(), f.end(), '_'), 3);
        const size_t idEnd = f.rfind('_'), idStart = f.rfind('_', idEnd - 1) + 1;
        EXPECT_EQ(f.substr(idStart, idEnd - idStart).find(' '), std::string::npos);
        EXPECT_EQ(f.substr(f.size() - 11), "_PIT-11.xml");
        EXPECT_TRUE(wellFormed(readFile(out("EDEKLAR") / f)));
    }
    EXPECT_EQ(std::count(files.begin(), files.end(), "2022/Shevchenko_Olena_5261267041_PIT-11.xml"), 1);
    auto kowalski = std::find_if(files.begin(), files.end(),
                                 [](const std::string& f) { return f.rfind("2022/Kowalski_Jan_", 0) == 0; });
    ASSERT_NE(kowalski, files.end());
    EXPECT_EQ(readFile(out("EDEKLAR") / *kowalski),
              expected("kowalski_" + support::twoDigits(newest().number) + ".xml"));
}

TEST_F(Pit11Test, Edition26ExportsThroughItsOwnTemplate) {
    formtest::ArchivedYear payrollOf2020(2020);  // the edition serves 2020 only
    rt::vars().get("pl_edekl") = 3;
    keys(opening({.year = "2020"}) + kGoOnWithGrosze + summary());
    run(26, false, true);
    auto files = filesBelow("EDEKLAR");
    ASSERT_EQ(files.size(), 1u);
    std::string doc = readFile(out("EDEKLAR") / files[0]);
    EXPECT_NE(doc.find("kodSystemowy=\"PIT-11 (26)\""), std::string::npos);
    EXPECT_NE(doc.find("<WariantFormularza>26</WariantFormularza>"), std::string::npos);
}

// With no forms for zero amounts, an employee paid anything still gets
// his information, in every edition: employee 2 has stipends (box 83) and
// nothing else.
TEST_F(Pit11Test, StipendsAloneKeepTheEmployeeInEveryEdition) {
    rt::vars().get("pl_edekl") = 3;
    rt::vars().get("ky_tab") = "    2";
    const struct {
        int edition;
        const char* box;
    } cases[] = {{25, "P_83"}, {26, "P_83"}, {27, "P_89"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edition);
        fs::remove_all(out("EDEKLAR"));
        // The amounts are of the year typed: the payroll moved to it.
        const int year = yearOf(c.edition);
        formtest::ArchivedYear payroll(year);
        keys(opening({.year = std::to_string(year)}) + summary());
        run(c.edition, false, true);
        EXPECT_EQ(notAsked(), kNone);
        const std::string doc = onlyDeclaration();
        EXPECT_TRUE(has(doc, std::string("<") + c.box + ">300.00</" + c.box + ">")) << doc;
    }
}

// The all-zero test looks at every amount the form carries: any one of
// them keeps the employee.
TEST(Pit11AllZero, AnyAmountOnTheFormKeepsTheEmployee) {
    using forms::pit11::BoxAmounts;
    using rt::Money;
    const Money one = Money::parse("1.00");
    const struct {
        const char* what;
        void (*set)(BoxAmounts&, Money);
        bool none;
    } cases[] = {
        {"nothing", [](BoxAmounts&, Money) {}, true},
        {"income of row E2.1", [](BoxAmounts& a, Money m) { a.income[15] = m; }, false},
        {"costs of row E8", [](BoxAmounts& a, Money m) { a.costs[11] = m; }, false},
        {"exempt income of row E3", [](BoxAmounts& a, Money m) { a.exemptIncome[4] = m; }, false},
        {"advance of row E1.1", [](BoxAmounts& a, Money m) { a.advances[1] = m; }, false},
        {"an advance that rounds to no złoty", [](BoxAmounts& a, Money) { a.advances[1] = Money::parse("0.40"); },
         true},
        {"social contributions", [](BoxAmounts& a, Money m) { a.social = m; }, false},
        {"social contributions of rows E2.1 and E6", [](BoxAmounts& a, Money m) { a.socialUnder26 = m; }, false},
        {"social contributions on exempt income", [](BoxAmounts& a, Money m) { a.socialOnExempt = m; }, false},
        {"health contributions", [](BoxAmounts& a, Money m) { a.health = m; }, false},
        {"health contributions of rows E2.1 and E6", [](BoxAmounts& a, Money m) { a.healthUnder26 = m; }, false},
        {"health contributions on exempt income", [](BoxAmounts& a, Money m) { a.healthOnExempt = m; }, false},
        {"exempt revenue of code 25", [](BoxAmounts& a, Money m) { a.exemptUnderCode25 = m; }, false},
        {"stipends", [](BoxAmounts& a, Money m) { a.exemptStipends = m; }, false},
        {"exempt income from employment (the relief for the young)",
         [](BoxAmounts& a, Money m) { a.exemptEmployment = a.exemptEmploymentAndMandates = m; }, false},
        {"exempt income from mandates",
         [](BoxAmounts& a, Money m) { a.exemptMandates = a.exemptEmploymentAndMandates = m; }, false},
        {"exempt incomes that cancel out",
         [](BoxAmounts& a, Money m) { a.exemptEmployment = m, a.exemptMandates = -m; }, false},
        {"an other income of row F", [](BoxAmounts& a, Money m) { a.rowFAmounts[0] = a.rowFAmounts[3] = m; }, false},
    };
    for (const auto& c : cases) {
        BoxAmounts a;
        c.set(a, one);
        EXPECT_EQ(forms::pit11::carriesNoAmount(a), c.none) << c.what;
    }
}

TEST_F(Pit11Test, OfficialFormsOfEditions26And27WithoutCopy) {
    watchScreen();
    for (int edition : {26, 27}) {
        const int year = yearOf(edition);
        formtest::ArchivedYear payroll(year);
        // The grosze warning; no spooler: the run's end tells where the
        // form was kept (no message of its own after the form).
        keys(opening({.year = std::to_string(year)}) + kGoOnWithGrosze + summary("SNAP ENTER"));
        run(edition, true, true);
        EXPECT_EQ(notAsked(), kNone);
        auto printed = filesBelow("WYDRUKI");
        ASSERT_EQ(printed.size(), 1u) << edition;
        EXPECT_EQ(printed[0].substr(0, 4), "M" + std::to_string(edition) + "-");
        EXPECT_EQ(readFile(out("WYDRUKI") / printed[0]).substr(0, 5), "%PDF-");
        const std::string shown = screens();
        EXPECT_TRUE(has(shown, "Formularze urzędowe (PDF): 1, plik E:\\WYDRUKI\\" + printed[0])) << shown;
        EXPECT_TRUE(has(shown, "Brak drukarki: formularza nie wydrukowano, jest tylko w pliku.")) << shown;
        EXPECT_FALSE(has(shown, "nie został wydrukowany (brak drukarki)")) << shown;
        fs::remove_all(out("WYDRUKI"));
    }
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());  // originals make no declaration
}

// The first page of a text print, USTAW_NR_STRONY, is reached by name (the
// editions' runs and builders are, with every form's rows, in
// registration_test.cpp).
TEST(Pit11Names, TheFirstPageIsReachedByName) {
    rt::Functions f;
    forms::registerVevevez(f);
    EXPECT_TRUE(f.exists("USTAW_NR_STRONY"));
}

TEST_F(Pit11Test, OfficialFormWithItsPdfCopy) {
    formtest::ArchivedYear payrollOf2019(2019);
    rt::vars().get("pl_org_pdf") = true;
    // The continuous-PDF question: "Tak"; the grosze warning; the end.
    keys(answer(kContinuousPdf, "ENTER") + opening({.year = "2019"}) + kGoOnWithGrosze + summary());
    Seen s = run(25, true, true);
    ASSERT_EQ(s.employees.size(), 1u);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(rt::vars().get("pl_wyd_org").asBool());
    auto copies = filesBelow("EDEKLAR");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].substr(0, 22), "2019/PDF/Kowalski_Jan_");
    EXPECT_EQ(copies[0].substr(copies[0].size() - 11), "_PIT-11.pdf");
    std::string pdf = readFile(out("EDEKLAR") / copies[0]);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    auto printed = filesBelow("WYDRUKI");
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].substr(0, 4), "M25-");
    EXPECT_EQ(readFile(out("WYDRUKI") / printed[0]), pdf);  // the copy is the printed file
    EXPECT_TRUE(filesBelow("EDEKLAR/2019").size() == 1u);   // no XML beside the copy
}

// The copy is the printed form's file: a form that could not be written
// (a file stands where the print folder should be) has no copy, though the
// copies' folder is fine, and the window sends the clerk to the form, not
// to the copies' disk.
TEST_F(Pit11Test, ACopyWhoseFormWasNotWrittenNamesItsForm) {
    formtest::ArchivedYear payrollOf2019(2019);
    std::ofstream(out("WYDRUKI")) << "x";
    watchScreen();
    rt::vars().get("pl_org_pdf") = true;
    keys(answer(kContinuousPdf, "ENTER") + opening({.year = "2019"}) + kGoOnWithGrosze +
         answer("Błąd wydruku formularza", "ENTER") + summary("SNAP ENTER"));
    run(25, true, true);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());
    const std::string shown = screens();
    const std::string window = shown.substr(shown.rfind("=== SNAP"));
    // The form's reason under its line and in the employee's entry; the
    // copy's, its form not written, in the same two places.
    const auto count = [&window](const std::string& what) {
        size_t n = 0;
        for (size_t at = window.find(what); at != std::string::npos; at = window.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("część ścieżki nie jest katalogiem"), 2u) << window;
    EXPECT_EQ(count("formularz nie został zapisany"), 2u) << window;
    EXPECT_TRUE(has(window, "Kopia PDF formularza nie została zapisana:")) << window;
    EXPECT_FALSE(has(window, "Kopie PDF formularzy:")) << window;
}

// A PDF copy is named for its person, not for his form: two MAIN records
// of one person (employee 3 made Jan Kowalski with employee 1's PESEL, as
// one man in two plants) name one file.  Within a run the second copy is
// not written (his form is printed) and he is named with why; a later run
// replaces the copy only at the clerk's "Tak", asked once: "Nie" keeps it
// byte for byte and the window says so.
TEST_F(Pit11Test, APdfCopyNeverTakesAnothersPlaceUnasked) {
    const formtest::SecondRecordOfKowalski twin("    3");
    watchScreen();
    rt::vars().get("pl_org_pdf") = true;
    // The continuous copies ("Tak"), the opening with zero forms (employee
    // 3 has no amounts of the fixture's), Kowalski's grosze warning.
    const std::string copiesAndZeroForms = answer(kContinuousPdf, "ENTER") + opening({.zeroForms = true});
    rt::vars().get("ky_zakres") = 2;
    rt::vars().declarePrivate("both", rt::Value::array({rt::Value("    1"), rt::Value("    3")}));
    rt::vars().get("ky_tab") = "both";
    rt::vars().get("ky_index") = "NR_PRAC";
    keys(copiesAndZeroForms + kGoOnWithGrosze + summary("SNAP ENTER"));
    run(newest().number, true, true);
    EXPECT_EQ(notAsked(), kNone);
    const std::vector<std::string> copies = filesBelow("EDEKLAR");
    ASSERT_EQ(copies, (std::vector<std::string>{"2022/PDF/Kowalski_Jan_75031401078_PIT-11.pdf"}));
    const std::string first = readFile(out("EDEKLAR") / copies[0]);
    EXPECT_EQ(filesBelow("WYDRUKI"), (std::vector<std::string>{"M27-001.pdf", "M27-002.pdf"}));
    EXPECT_EQ(first, readFile(out("WYDRUKI/M27-001.pdf")));  // the first record's form
    std::string shown = screens();
    EXPECT_TRUE(has(shown, "Kopie PDF formularzy: 1, plik")) << shown;
    EXPECT_TRUE(has(shown, "3 Kowalski Jan - kopia PDF: plik o tej nazwie jest już kopią formularza")) << shown;
    EXPECT_TRUE(has(shown, "pracownika 1 Kowalski Jan z tego wykonania")) << shown;

    // Employee 3 alone, twice: the copy there is the first run's.
    rt::vars().get("ky_zakres") = 3;
    rt::vars().get("ky_tab") = "    3";
    const struct {
        const char* answer;
        const char* printed;
        bool replaced;
    } again[] = {{"\"N\"", "M27-003.pdf", false}, {"\"T\"", "M27-004.pdf", true}};
    for (const auto& a : again) {
        SCOPED_TRACE(a.answer);
        watchScreen();
        keys(copiesAndZeroForms + answer("W katalogu kopii PDF jest już plik", std::string("SNAP ") + a.answer) +
             summary("SNAP ENTER"));
        run(newest().number, true, true);
        EXPECT_EQ(notAsked(), kNone);
        shown = screens();
        EXPECT_TRUE(has(shown, "Czy zastąpić istniejące kopie PDF formularzy ?")) << shown;
        EXPECT_TRUE(has(shown, "W katalogu kopii PDF jest już plik")) << shown;
        EXPECT_TRUE(has(shown, "Kowalski_Jan_75031401078_PIT-11.pdf")) << shown;
        EXPECT_EQ(filesBelow("EDEKLAR"), copies);
        const std::string now = readFile(out("EDEKLAR") / copies[0]);
        const std::string printed = readFile(out("WYDRUKI") / a.printed);
        ASSERT_FALSE(printed.empty());
        if (a.replaced) {
            EXPECT_EQ(now, printed);
            EXPECT_NE(now, first);
            EXPECT_TRUE(has(shown, "Kopie PDF formularzy: 1, plik")) << shown;
        } else {
            EXPECT_EQ(now, first);
            EXPECT_TRUE(has(shown, "Kopii PDF nie zapisano, pozostawiono istniejące pliki: 1")) << shown;
            EXPECT_TRUE(has(shown, "3 Kowalski Jan - kopia PDF: pozostawiono plik wcześniejszego wykonania")) << shown;
            EXPECT_FALSE(has(shown, "Kopie PDF formularzy:")) << shown;
        }
    }
}

// A copy written there while the run works (by another run: its time is
// after this run began) is no earlier run's copy: it is not asked about,
// and it stays, the window naming the employee whose copy was not written.
TEST_F(Pit11Test, APdfCopyAnotherRunWritesMeanwhileStays) {
    rt::vars().get("pl_org_pdf") = true;
    rt::vars().get("ky_zakres") = 3;
    rt::vars().get("ky_tab") = "    1";
    const fs::path copy = out("EDEKLAR") / "2022/PDF/Kowalski_Jan_75031401078_PIT-11.pdf";
    fs::create_directories(copy.parent_path());
    std::ofstream(copy) << "inny";
    fs::last_write_time(copy, fs::file_time_type::clock::now() + std::chrono::hours(1));
    watchScreen();
    keys(answer(kContinuousPdf, "ENTER") + opening({.zeroForms = true}) + kGoOnWithGrosze + summary("SNAP ENTER"));
    run(newest().number, true, true);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(readFile(copy), "inny");
    const std::string shown = screens();
    EXPECT_FALSE(has(shown, "Czy zastąpić")) << shown;
    EXPECT_FALSE(has(shown, "Kopie PDF formularzy:")) << shown;
    EXPECT_TRUE(has(shown, "1 Kowalski Jan - kopia PDF: plik zapisał w międzyczasie inny program lub")) << shown;
    // Named among the files not written, as one found at its write is.
    EXPECT_TRUE(has(shown, "Kopia PDF formularza nie została zapisana:")) << shown;
    EXPECT_EQ(filesBelow("WYDRUKI").size(), 1u);  // his form is printed
}

// One person employed by both enterprises of the demo has one PDF copy's
// name in their folder: the copy names its payer, and a copy there of the
// other payer's is replaced only at a question that names him.
TEST_F(Pit11Test, AnotherPayersPdfCopyIsReplacedOnlyAtAQuestionThatNamesHim) {
    const formtest::KowalskiInBoth both;
    rt::vars().get("pl_org_pdf") = true;
    rt::vars().get("ky_zakres") = 3;
    rt::vars().get("ky_tab") = "    1";
    const std::string copiesAndZeroForms = answer(kContinuousPdf, "ENTER") + opening({.zeroForms = true});
    const fs::path copy = out("EDEKLAR") / "2022/PDF/Kowalski_Jan_75031401078_PIT-11.pdf";
    keys(copiesAndZeroForms + kGoOnWithGrosze + summary());
    run(newest().number, true, true);
    EXPECT_EQ(notAsked(), kNone);
    const std::string first = readFile(copy);
    ASSERT_TRUE(document::payerOfFile(copy.string()));
    EXPECT_EQ(document::payerOfFile(copy.string())->nip, "5260250274");

    const formtest::SecondEnterprise second;
    for (const char* key : {"\"N\"", "\"T\""}) {
        SCOPED_TRACE(key);
        watchScreen();
        keys(copiesAndZeroForms + support::optionalAnswers(kGoOnWithGrosze) +
             answer("Czy zastąpić kopię formularza innego płatnika", std::string("SNAP ") + key) +
             summary("SNAP ENTER"));
        run(newest().number, true, true);
        EXPECT_EQ(notAsked(), kNone);
        std::string shown = screens();
        for (const char* line : {"W katalogu kopii PDF jest już plik", "Kowalski_Jan_75031401078_PIT-11.pdf",
                                 "z kopią formularza innego płatnika, NIP 5260250274:",
                                 "Tak: usunie go i zapisze w jego miejsce plik tego płatnika,"})
            EXPECT_TRUE(has(shown, line)) << line << "\n" << shown;
        if (std::string(key) == "\"N\"") {
            EXPECT_EQ(readFile(copy), first);
            EXPECT_TRUE(has(shown, "Kopii PDF nie zapisano, pozostawiono istniejące pliki: 1")) << shown;
            EXPECT_TRUE(has(formtest::unwrapped(shown), "kopia PDF: pozostawiono plik innego płatnika, NIP 5260250274"))
                << shown;
        } else {
            EXPECT_NE(readFile(copy), first);
            ASSERT_TRUE(document::payerOfFile(copy.string()));
            EXPECT_NE(document::payerOfFile(copy.string())->nip, "5260250274");
            // The owner who pays, by his names.
            EXPECT_FALSE(document::payerOfFile(copy.string())->name.empty());
            EXPECT_TRUE(has(shown, "Kopie PDF formularzy: 1, plik")) << shown;
        }
    }
}

}  // namespace
}  // namespace pit11test
