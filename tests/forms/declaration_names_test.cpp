// An e-declaration is named for its taxpayer, not for his record: two MAIN
// records of one person (one PESEL, two plants), which the walks take as
// two employees, name one file.  Within one run the file is the first
// record's, the second is named in the run's window with why and asks
// nothing; a file of an earlier run is replaced only at the clerk's "Tak",
// asked once a run.  Every per-person form with an e-declaration meets it
// alike: the PIT-11 and the PIT-40 (whose edition's files are only to be
// read) on the demo data set.
//
// One person employed by both enterprises of the demo, the e-declarations
// of both in one folder, names one file too: a file there of the other
// payer's is replaced only at a question that names that payer (the
// PIT-11, the PIT-40 and the PIT-8C, Kowalski given an income of its kind).

#include <chrono>
#include <functional>
#include <optional>

#include "document/file_payer.h"
#include "form_fixture.h"
#include "forms/pit11/pit11_edition_table.h"
#include "forms/pit11/pit11_run.h"
#include "forms/pit40/pit40_edition_table.h"
#include "forms/pit40/pit40_run.h"
#include "forms/pit8c/pit8c_edition_table.h"
#include "forms/pit8c/pit8c_run.h"
#include "support/editions.h"

namespace {

namespace fs = std::filesystem;
using formtest::readFile;
using support::answer;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class DeclarationNames : public formtest::FormRunTest {
protected:
    static void SetUpTestSuite() { makeDataSet("declaration_names"); }
    static void TearDownTestSuite() { removeDataSet(); }
    void SetUp() override {
        FormRunTest::SetUp();
        formtest::declarePersonRunParameters();
        auto& v = rt::vars();
        v.declarePrivate("pl_tabela", "SKALA2022");
        v.declarePrivate("pl_roznica", "");  // no difference written back
        v.declarePrivate("both", rt::Value::array({rt::Value("    1"), rt::Value("    3")}));
        v.get("ky_index") = "NR_PRAC";
    }
};

// The opening questions of a filing for 2022, no dismissed employees.
const char* const kOwnQuestion = "Czy zastąpić istniejące pliki e-deklaracji";
const char* const kOthersQuestion = "Czy zastąpić e-deklarację innego płatnika";

std::string filing() {
    return answer("Rok uzyskania dochodów", "ENTER") + answer("Czy uwzględniać pracowników zwolnionych", "\"N\"") +
           answer("Cel złożenia formularza", "ENTER");
}

TEST_F(DeclarationNames, ADeclarationNeverTakesThePlaceOfAnotherOfTheSameRun) {
    const struct Form {
        const char* name;
        std::function<void()> run;
        std::string questions;  // the run's own besides the filing's
        const char* file;
        const char* counted;  // the window's line of the files written
    } forms[] = {
        {"PIT-11", [] { forms::pit11::runPit11(support::newestEdition(forms::pit11::kEditions), rt::Value(false)); },
         answer("Numer informacji", "ENTER") + answer("Czy tworzyć deklaracje dla zerowych kwot", "\"N\""),
         "2022/Kowalski_Jan_75031401078_PIT-11.xml", "E-deklaracje: 1, plik"},
        {"PIT-40", [] { forms::pit40::runPit40(support::newestEdition(forms::pit40::kEditions), rt::Value(false)); },
         answer("Wybierz urządzenie wydruku", "DOWN ENTER"), "2022/Kowalski_Jan_75031401078_PIT-40.xml",
         "E-deklaracje do wglądu: 1, plik"},
    };
    const formtest::SecondRecordOfKowalski twin("    3");
    const std::string replace = "Czy zastąpić istniejące pliki e-deklaracji";
    const std::vector<std::string> none, replaceNotAsked = {"ON \"" + replace + "\""};
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        fs::remove_all(out("EDEKLAR"));
        // Runs the form over `range` ("both", or one employee's key), the
        // question about an earlier run's file answered `replaceKey` once;
        // what the run's window showed.
        const auto runOver = [&](const char* range, const char* replaceKey) {
            fs::remove_all(out("WYDRUKI"));  // no question about an earlier print
            rt::vars().get("ky_zakres") = std::string(range) == "both" ? 2 : 3;
            rt::vars().get("ky_tab") = range;
            watchScreen();
            keys(filing() + f.questions + answer(replace, replaceKey, 1) + summary("SNAP ENTER"));
            f.run();
            return screens();
        };
        const auto declaration = [&] { return readFile(out("EDEKLAR") / f.file); };
        const std::string second = "3 Kowalski Jan - e-deklaracja: plik o tej nazwie jest już e-deklaracją";
        const std::string firstsOwn = "pracownika 1 Kowalski Jan z tego wykonania";

        // No file before: the first record's is written, the second's is
        // not, and nothing is asked about it.
        std::string shown = runOver("both", "\"T\"");
        EXPECT_EQ(notAsked(), replaceNotAsked);
        ASSERT_EQ(filesBelow("EDEKLAR"), std::vector<std::string>{f.file});
        const std::string first = declaration();
        EXPECT_TRUE(formtest::wellFormed(first));
        EXPECT_TRUE(has(shown, f.counted)) << shown;
        EXPECT_TRUE(has(shown, second)) << shown;
        EXPECT_TRUE(has(shown, firstsOwn)) << shown;

        // The second record alone replaces it at "Tak": his own declaration.
        runOver("    3", "\"T\"");
        EXPECT_EQ(notAsked(), none);
        const std::string secondAlone = declaration();
        ASSERT_NE(secondAlone, first);

        // Both again, "Nie": the earlier run's file stays, for both records.
        shown = runOver("both", "\"N\"");
        EXPECT_EQ(notAsked(), none);
        EXPECT_EQ(declaration(), secondAlone);
        EXPECT_TRUE(has(shown, "E-deklaracji nie zapisano, pozostawiono istniejące pliki: 1")) << shown;
        // Whose the file is, read from it: this payer's, an earlier run's.
        EXPECT_TRUE(has(formtest::unwrapped(shown),
                        "1 Kowalski Jan - e-deklaracja: pozostawiono plik wcześniejszego wykonania"))
            << shown;
        EXPECT_TRUE(has(formtest::unwrapped(shown),
                        "3 Kowalski Jan - e-deklaracja: pozostawiono plik wcześniejszego wykonania"))
            << shown;

        // Both again, "Tak": the first record's replaces it, and the second
        // does not replace the first's.
        shown = runOver("both", "\"T\"");
        EXPECT_EQ(notAsked(), none);
        EXPECT_EQ(filesBelow("EDEKLAR"), std::vector<std::string>{f.file});
        EXPECT_EQ(declaration(), first);
        EXPECT_TRUE(has(shown, f.counted)) << shown;
        EXPECT_TRUE(has(shown, second)) << shown;
        EXPECT_TRUE(has(shown, firstsOwn)) << shown;
    }
}

// The other payer's file is named as his in the question, "Nie" keeps it
// byte for byte and the window says whose it is; "Tak" puts this payer's
// in its place, and a file this payer wrote before is asked about as
// before, kept as an earlier run's.
TEST_F(DeclarationNames, AnotherPayersDeclarationIsReplacedOnlyAtAQuestionThatNamesHim) {
    const struct Form {
        const char* name;
        std::function<void()> run;
        std::string questions;
        const char* file;
    } forms[] = {
        {"PIT-11", [] { forms::pit11::runPit11(support::newestEdition(forms::pit11::kEditions), rt::Value(false)); },
         answer("Numer informacji", "ENTER") + answer("Czy tworzyć deklaracje dla zerowych kwot", "\"T\""),
         "2022/Kowalski_Jan_75031401078_PIT-11.xml"},
        {"PIT-40", [] { forms::pit40::runPit40(support::newestEdition(forms::pit40::kEditions), rt::Value(false)); },
         answer("Wybierz urządzenie wydruku", "DOWN ENTER"), "2022/Kowalski_Jan_75031401078_PIT-40.xml"},
        {"PIT-8C", [] { forms::pit8c::runPit8c(support::newestEdition(forms::pit8c::kEditions), rt::Value(false)); },
         "", "2022/Kowalski_Jan_75031401078_PIT-8C.xml"},
    };
    const formtest::KowalskiInBoth both;
    // Kowalski's income of another kind, which the PIT-8C informs of, in
    // both enterprises.
    for (bool inSecond : {false, true}) {
        std::optional<formtest::SecondEnterprise> second;
        if (inSecond) second.emplace();
        {
            formtest::FixtureTable alg("ALGORYTM", false);
            formtest::algorithmRow(alg, " 91    ", "K1");
        }
        {
            formtest::FixtureTable items("DANEPLAC", false);
            formtest::payrollItem(items, "K1", "Prawa autorskie");
        }
        formtest::FixtureTable arch("ARCHIW", false);
        formtest::archiveRow(arch, "    1", "K1", "1200.05");
    }
    rt::vars().get("ky_zakres") = 3;
    rt::vars().get("ky_tab") = "    1";
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        fs::remove_all(out("EDEKLAR"));
        // Kowalski's declaration of the enterprise in force, the questions
        // about a file there answered as given; the run's window.
        const auto runFor = [&](const std::string& answers) {
            fs::remove_all(out("WYDRUKI"));
            watchScreen();
            keys(filing() + f.questions + answers + summary("SNAP ENTER"));
            f.run();
            EXPECT_EQ(notAsked(), kNone);
            return screens();
        };
        const auto declaration = [&] { return readFile(out("EDEKLAR") / f.file); };
        const auto payer = [&] { return document::payerOfFile((out("EDEKLAR") / f.file).string()); };

        runFor("");
        const std::string first = declaration();
        ASSERT_TRUE(payer());
        EXPECT_EQ(payer()->nip, "5260250274");

        const formtest::SecondEnterprise second;
        // "Nie": the first enterprise's file stays as it was.
        std::string shown = runFor(answer(kOthersQuestion, "SNAP \"N\""));
        EXPECT_EQ(declaration(), first);
        for (const char* line : {"Czy zastąpić e-deklarację innego płatnika ?", "W katalogu e-deklaracji jest już plik",
                                 "z e-deklaracją innego płatnika, NIP 5260250274:", "Kompleks & Partnerzy Sp. z o.o.",
                                 "Tak: usunie go i zapisze w jego miejsce plik tego płatnika,",
                                 "a także zastąpi kolejne istniejące pliki w tym wykonaniu;",
                                 "Nie: zostawi je, a tych e-deklaracji nie zapisze.",
                                 "E-deklaracji nie zapisano, pozostawiono istniejące pliki: 1",
                                 "1 Kowalski Jan - e-deklaracja: pozostawiono plik innego płatnika, NIP 5260250274"})
            EXPECT_TRUE(has(formtest::unwrapped(shown), line)) << line << "\n" << shown;

        // "Tak": this payer's declaration takes its place.
        shown = runFor(answer(kOthersQuestion, "\"T\""));
        ASSERT_NE(declaration(), first);
        ASSERT_TRUE(payer());
        EXPECT_NE(payer()->nip, "5260250274");
        EXPECT_FALSE(has(shown, "pozostawiono")) << shown;

        // Its own file now: asked as any earlier run's file, "Nie" keeps it
        // as one.
        const std::string own = declaration();
        shown = runFor(answer(kOwnQuestion, "\"N\""));
        EXPECT_EQ(declaration(), own);
        EXPECT_TRUE(has(formtest::unwrapped(shown),
                        "1 Kowalski Jan - e-deklaracja: pozostawiono plik wcześniejszego wykonania"))
            << shown;
    }
}

// A run whose first question spoke of its own payer's earlier files asks
// again at the first file of another payer's, and one whose first question
// was about another payer's file asks no more: its answer holds for the
// run's own earlier files too.
TEST_F(DeclarationNames, AnotherPayersFileIsAskedAboutUnlessTheFirstQuestionWasAboutOne) {
    const formtest::KowalskiInBoth both;
    const auto pit11 = [] {
        forms::pit11::runPit11(support::newestEdition(forms::pit11::kEditions), rt::Value(false));
    };
    const std::string questions =
        filing() + answer("Numer informacji", "ENTER") + answer("Czy tworzyć deklaracje dla zerowych kwot", "\"T\"");
    const std::string kowalski = "2022/Kowalski_Jan_75031401078_PIT-11.xml";
    const struct {
        const char* order;  // the employees of the second enterprise, in the walk's order
        std::string answers;
        bool ownReplaced;
        const char* shown;  // what the question about Kowalski's file or the window says of it
    } cases[] = {
        // The second question's answer holds for other payers' files alone.
        {"own first", answer(kOwnQuestion, "\"T\"", 1) + answer(kOthersQuestion, "SNAP \"N\"", 1), true,
         "a także zastąpi kolejne pliki innych płatników w tym wykonaniu;"},
        {"another's first", answer(kOthersQuestion, "SNAP \"N\"", 1), false,
         "2 Różański Zbigniew - e-deklaracja: pozostawiono plik wcześniejszego wykonania"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        fs::remove_all(out("EDEKLAR"));
        // Kowalski's declaration of the first enterprise, then Rozanski's
        // of the second.
        rt::vars().get("ky_zakres") = 3;
        rt::vars().get("ky_tab") = "    1";
        keys(questions + summary());
        pit11();
        const std::string first = readFile(out("EDEKLAR") / kowalski);
        const formtest::SecondEnterprise second;
        rt::vars().get("ky_tab") = "    2";
        keys(questions + summary());
        pit11();
        EXPECT_EQ(notAsked(), kNone);
        std::vector<std::string> files = filesBelow("EDEKLAR");
        ASSERT_EQ(files.size(), 2u);
        const std::string ownName = files[0] == kowalski ? files[1] : files[0];
        const fs::path ownFile = out("EDEKLAR") / ownName;
        // Older than the run, so that a replaced file is told by its time.
        fs::last_write_time(ownFile, fs::last_write_time(ownFile) - std::chrono::hours(1));
        const auto before = fs::last_write_time(ownFile);

        rt::vars().get("ky_zakres") = 2;
        const bool ownFirst = std::string(c.order) == "own first";
        rt::vars().declarePrivate("order", ownFirst ? rt::Value::array({rt::Value("    2"), rt::Value("    1")})
                                                    : rt::Value::array({rt::Value("    1"), rt::Value("    2")}));
        rt::vars().get("ky_tab") = "order";
        watchScreen();
        keys(questions + c.answers + summary("SNAP ENTER"));
        pit11();
        EXPECT_EQ(notAsked(), kNone);
        const std::string shown = formtest::unwrapped(screens());
        EXPECT_EQ(readFile(out("EDEKLAR") / kowalski), first);
        EXPECT_TRUE(has(shown, "1 Kowalski Jan - e-deklaracja: pozostawiono plik innego płatnika, NIP 5260250274"))
            << shown;
        EXPECT_EQ(fs::last_write_time(ownFile) != before, c.ownReplaced);
        EXPECT_TRUE(has(shown, c.shown)) << shown;
        rt::vars().get("ky_zakres") = 3;
    }
}

}  // namespace
