// An e-declaration is named for its taxpayer, not for his record: two MAIN
// records of one person (one PESEL, two plants), which the walks take as
// two employees, name one file.  Within one run the file is the first
// record's, the second is named in the run's window with why and asks
// nothing; a file of an earlier run is replaced only at the clerk's "Tak",
// asked once a run.  Every per-person form with an e-declaration meets it
// alike: the PIT-11 and the PIT-40 (whose edition's files are only to be
// read) on the demo data set.

#include <functional>

#include "form_fixture.h"
#include "forms/pit11/pit11_edition_table.h"
#include "forms/pit11/pit11_run.h"
#include "forms/pit40/pit40_edition_table.h"
#include "forms/pit40/pit40_run.h"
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
        EXPECT_TRUE(has(shown, "1 Kowalski Jan - e-deklaracja: pozostawiono istniejący plik")) << shown;
        EXPECT_TRUE(has(shown, "3 Kowalski Jan - e-deklaracja: pozostawiono istniejący plik")) << shown;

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

}  // namespace
