// The PIT-8AR runs on the demo data with algorithm rows of our own over
// items of our own, so that every month can be worked out by hand:
//
//   F1 rows 1 ("6015 ", "2615 "):  employee 1 January 500.00, December
//                                  1165.00; employee 2 January 1165.00
//   F2 row 12 ("60155", "26155"):  employee 1 March 1234.56 (kept with grosze)
//   F3 row 26 ("60355", "26355"):  employee 1 June 20.00, employee 2 June 5.00
//   F4 row 27 ("60365", 09 and 10 only): employee 2 February 40.00
//   F5 row 1 as well:              employee 9 (dismissed) January 1000.00
//   F6 no row but in one test (SubtractedInApril): employee 1 April 300.00
//
// Editions 03 to 06 read F1 and F5 as row 1 ("2315 "), F2 as row 6 and F4
// as row 7 (both kept with grosze, "2375 ", "23105"), F3 as row 13
// ("23175"): the same totals as edition 10.
//
// Without the dismissed: the total is January 1665.00, February 40.00 (09
// and 10), March 1234.56, June 25.00, December 1165.00; the 0.3 per cent
// remuneration, rounded from the exact product, January 5 (4.995), March
// 4 (3.70368), December 3 (3.495), the other months 0.
//
// What is not one edition's own is run in the newest edition, the one
// filed for the demo's year (its boxes are those these tests name); an
// edition's own on a year it is filed for.

#include "form_fixture.h"

#include "declaration/dispatch_table.h"
#include "forms/kit/editions.h"
#include "forms/kit/monthly_entry.h"
#include "forms/kit/monthly_sums.h"
#include "forms/pit8ar/pit8ar_run.h"
#include "forms/pit8ar/rows.h"
#include "forms/register_vevevez.h"
#include "rt/text.h"
#include "support/editions.h"

namespace {

namespace fs = std::filesystem;
using formtest::kDiskFile;
using formtest::readFile;
using support::answer;

struct Amount {
    const char* nr;
    const char* kod;
    int month;
    const char* amount;
};
const Amount kAmounts[] = {
    {"    1", "F1", 1, "500.00"},  {"    1", "F1", 12, "1165.00"}, {"    2", "F1", 1, "1165.00"},
    {"    1", "F2", 3, "1234.56"}, {"    1", "F3", 6, "20.00"},    {"    2", "F3", 6, "5.00"},
    {"    2", "F4", 2, "40.00"},   {"    9", "F5", 1, "1000.00"},  {"    1", "F6", 4, "300.00"},
};

class Pit8arTest : public formtest::FormRunTest {
protected:
    static void SetUpTestSuite() {
        makeDataSet("pit8ar");
        {
            formtest::FixtureTable alg("ALGORYTM", true);
            const std::pair<const char*, const char*> rows[] = {
                {"6015   ", "F1"}, {"2615   ", "F1"}, {"6015   ", "F5"}, {"2615   ", "F5"}, {"60155  ", "F2"},
                {"26155  ", "F2"}, {"60355  ", "F3"}, {"26355  ", "F3"}, {"60365  ", "F4"}, {"2315   ", "F1"},
                {"2315   ", "F5"}, {"2375   ", "F2"}, {"23105  ", "F4"}, {"23175  ", "F3"},
            };
            for (const auto& [key, kod] : rows) formtest::algorithmRow(alg, key, kod);
        }
        {
            formtest::FixtureTable items("DANEPLAC", false);
            for (const char* kod : {"F1", "F2", "F3", "F4", "F5", "F6"}) formtest::payrollItem(items, kod, kod);
        }
        {
            // One archive record per employee and item; M01 is December 2022.
            formtest::FixtureTable arch("ARCHIW", false);
            for (size_t i = 0; i < std::size(kAmounts); ++i) {
                const Amount& first = kAmounts[i];
                bool seen = false;
                for (size_t j = 0; j < i; ++j)
                    seen =
                        seen || (std::string(kAmounts[j].nr) == first.nr && std::string(kAmounts[j].kod) == first.kod);
                if (seen) continue;
                formtest::archiveRow(arch, first.nr, first.kod);
                for (const auto& a : kAmounts)
                    if (std::string(a.nr) == first.nr && std::string(a.kod) == first.kod) {
                        char field[16];
                        std::snprintf(field, sizeof field, "M%02d", 13 - a.month);
                        arch.money(field, a.amount);
                    }
            }
        }
    }
    static void TearDownTestSuite() { removeDataSet(); }

    void SetUp() override {
        FormRunTest::SetUp();
        followNewest("PIT-8AR", newest().number);
        formtest::declareEmployerRunParameters();
        rt::vars().declarePrivate("pl_pit8ab", true);
    }

    // The newest edition, the one a clerk files the demo's year on.
    static const forms::pit8ar::Pit8arEdition& newest() { return support::newestEdition(forms::pit8ar::kEditions); }
    static const forms::pit8ar::Pit8arEdition& editionRow(int number) {
        return *forms::findEdition(forms::pit8ar::kEditions, number);
    }
    // The year a test runs edition `number` on: the demo's (2022) where the
    // edition is filed for it (the payroll moved to any other).
    static int yearOf(int number) { return support::yearServed(editionRow(number).years); }

    void run(const forms::pit8ar::Pit8arEdition& e, bool oryginal = false) {
        ran_ = named(forms::pit8ar::kForm, e);
        forms::pit8ar::runPit8ar(e, rt::Value(oryginal));
    }
    void run(int number, bool oryginal = false) { run(editionRow(number), oryginal); }
    // The one declaration written below E:\EDEKLAR; "" when none.
    std::string declaration() const {
        auto files = filesBelow("EDEKLAR");
        return files.size() == 1 ? readFile(out("EDEKLAR/" + files[0])) : std::string();
    }
    // Whether `got`, the last run's `what`, is the expected file `name`
    // (FormRunTest::asExpected).
    ::testing::AssertionResult asExpected(const std::string& what, const std::string& got, const std::string& name,
                                          bool madeWhenMissing = false) const {
        return FormRunTest::asExpected(what, got, "pit8ar", name, madeWhenMissing);
    }
    static bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }
    static std::string box(int n, const char* value) {
        return "<P_" + std::to_string(n) + ">" + value + "</P_" + std::to_string(n) + ">";
    }
};

// The questions after the year answered: the purpose (the keys of its
// choice: a filing), dismissed employees (`dismissed`, the keys of the
// answer: no).
std::string purposeAndDismissed(const char* purpose = "ENTER", const char* dismissed = "\"N\"") {
    return answer("Cel złożenia formularza", purpose) + answer("Czy uwzględniać pracowników zwolnionych", dismissed);
}
// The year offered (the year before the working date) taken.
const std::string kYearOffered = answer("Rok uzyskania dochodów", "ENTER");
// The opening of a filing for the year offered.
const std::string kFiling = kYearOffered + purposeAndDismissed();
// A correction.
const std::string kCorrection = kYearOffered + purposeAndDismissed("DOWN ENTER");
// The window of the remuneration entered by hand (pl_sposob 3).
const std::string kRemuneration = "Wprowadź kwoty wynagr. z tyt.terminowego wpłacania";

// The newest edition's declaration whole, as its expected file
// (kompleks_<edition>.xml) has it.
TEST_F(Pit8arTest, NewestEditionForAllEmployees) {
    keys(kFiling + summary());
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    ASSERT_EQ(filesBelow("EDEKLAR"), std::vector<std::string>{"2022/KOMPLEKSPIT-8AR.xml"});
    const std::string doc = declaration();
    EXPECT_TRUE(formtest::wellFormed(doc));
    EXPECT_TRUE(asExpected("declaration", doc, formtest::newestExpectedName("pit8ar"), true));
    // Every month by hand.
    struct Case {
        int box;
        const char* value;
    } cases[] = {
        {10, "1665"},     {11, "0"},        {21, "1165"},   // row 1, January .. December
        {142, "0.00"},    {144, "1234.56"}, {153, "0.00"},  // row 12, with grosze
        {298, "0"},       {299, "40"},                      // row 27 (25 on the form)
        {382, "0"},       {387, "25"},                      // row 26 (32 on the form)
        {394, "1665.00"}, {395, "40.00"},   {396, "1234.56"}, {399, "25.00"}, {405, "1165.00"},  // the total
        {406, "5"},       {407, "0"},       {408, "4"},       {417, "3"},                        // the remuneration
        {418, "1660.00"}, {419, "40.00"},   {420, "1230.56"}, {423, "25.00"}, {429, "1162.00"},  // payable
    };
    for (const auto& c : cases) EXPECT_TRUE(holds(doc, box(c.box, c.value)));
    EXPECT_TRUE(lacks(doc, "<P_7>"));
    EXPECT_TRUE(lacks(doc, "<P_430>"));
}

TEST_F(Pit8arTest, Edition07ForAllEmployees) {
    // Edition 07's year (2018) is only inferred: the year proposed is the
    // one the amounts come from.
    keys(kFiling + summary());
    run(7);
    EXPECT_EQ(notAsked(), kNone);
    ASSERT_EQ(filesBelow("EDEKLAR"), std::vector<std::string>{"2022/KOMPLEKSPIT-8AR.xml"});
    const std::string doc = declaration();
    EXPECT_TRUE(formtest::wellFormed(doc));
    EXPECT_TRUE(asExpected("declaration", doc, "kompleks_07.xml"));
    struct Case {
        int box;
        const char* value;
    } cases[] = {
        {9, "1665"},   {20, "1165"},     {143, "1234.56"}, {314, "25"},      {321, "1665.00"},
        {322, "0.00"}, {332, "1165.00"},  // no row 27 in this edition
        {333, "5"},    {335, "4"},       {344, "3"},       {345, "1660.00"}, {356, "1162.00"},
    };
    for (const auto& c : cases) EXPECT_TRUE(holds(doc, box(c.box, c.value)));
    EXPECT_TRUE(holds(doc, "<etd:REGON>012345675</etd:REGON>"));
}

// The dismissed are taken at Enter ("Tak" offered first): employee 9's
// January.  At "Nie" the declaration lacks his tax, which the window names.
TEST_F(Pit8arTest, DismissedEmployeesTakenByDefaultAndTheirTaxNamedWhenLeftOut) {
    keys(kYearOffered + purposeAndDismissed("ENTER", "ENTER") + summary());
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(holds(declaration(), box(10, "2665")));

    watchScreen();
    keys(kYearOffered + purposeAndDismissed() + answer("W katalogu e-deklaracji jest już plik", "\"T\"") +
         summary("SNAP ENTER"));
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(holds(declaration(), box(10, "1665")));
    const std::string shown = formtest::unwrapped(screens());
    EXPECT_NE(shown.find("Deklaracja nie obejmuje zryczałtowanego podatku pominiętych pracowników zwolnionych: "
                         "1 000,00 zł."),
              std::string::npos)
        << shown;
}

// One employee, and the employees of a key list named by `ky_tab` (a key
// twice: its employee twice).
TEST_F(Pit8arTest, WalksOfOneEmployeeAndOfAKeyList) {
    rt::vars().get("ky_zakres") = 3;
    rt::vars().get("ky_tab") = "    1";
    keys(kFiling + formtest::kOfTheChosen + summary());
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(holds(declaration(), box(10, "500")));

    rt::vars().get("ky_zakres") = 2;
    rt::vars().get("ky_tab") = "klucze";
    rt::vars().get("ky_index") = "NR_PRAC";
    rt::vars().declarePrivate("klucze", rt::Value::array({rt::Value("    2"), rt::Value("    2"), rt::Value("  999")}));
    // The first run's declaration replaced.
    keys(kFiling + formtest::kOfTheChosen + answer("W katalogu e-deklaracji jest już plik", "\"T\"") + summary());
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(holds(declaration(), box(10, "2330")));
}

TEST_F(Pit8arTest, CorrectionWithItsKind) {
    const auto kind = [](const char* keys) { return answer("Rodzaj korekty", keys); };
    struct Case {
        int edition;
        std::string kind;
        const char* p7;
    } cases[] = {
        {8, kind("DOWN ENTER"), "<P_7>2</P_7>"},           // the kind "tax avoidance"
        {newest().number, kind("ENTER"), "<P_7>1</P_7>"},  // an ordinary correction
        {newest().number, kind("ESC"), nullptr},           // the kind left: none
        {7, "", nullptr},                                  // edition 07 asks no kind
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edition);
        fs::remove_all(out("EDEKLAR"));
        keys(kCorrection + c.kind + summary());
        run(c.edition);
        EXPECT_EQ(notAsked(), kNone);
        const std::string doc = declaration();
        EXPECT_TRUE(holds(doc, formtest::employerPurpose(editionRow(c.edition), "2")));
        if (c.p7) {
            EXPECT_TRUE(holds(doc, std::string("<PozycjeSzczegolowe>\n    ") + c.p7));
        } else {
            EXPECT_TRUE(lacks(doc, "<P_7>"));
        }
    }
}

TEST_F(Pit8arTest, RemunerationEnteredByHand) {
    rt::vars().get("pl_sposob") = 3;
    // January 7 in place of 5; the other months as computed.
    keys(kFiling + answer(kRemuneration, "\"7\" ENTER CTRL-W") + summary());
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    const std::string doc = declaration();
    EXPECT_TRUE(holds(doc, box(406, "7")));
    EXPECT_TRUE(holds(doc, box(418, "1658.00")));
    EXPECT_TRUE(holds(doc, box(408, "4")));
}

TEST_F(Pit8arTest, EscInTheEntryAsksWhetherToStop) {
    rt::vars().get("pl_sposob") = 3;
    // "T" stops: no declaration at all.
    keys(kFiling + answer(kRemuneration, "ESC") + answer("Czy przerwać wydruk deklaracji", "\"T\"") + summary());
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());
    // "N" goes on with the amounts as they stood.
    keys(kFiling + answer(kRemuneration, "\"9\" ENTER ESC") + answer("Czy przerwać wydruk deklaracji", "\"N\"") +
         summary());
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(holds(declaration(), box(406, "9")));
}

// The box of January of the cells from `firstCell` (the remuneration's
// 221, the amount payable's 233) in edition `e`'s declaration.
int januaryBox(const forms::pit8ar::Pit8arEdition& e, size_t firstCell) {
    for (const auto& b : e.boxes)
        if (b.firstCell == firstCell) return b.first;
    return 0;
}

// The payer's remuneration typed for a month is at most the month's tax
// (January's 1665.00): above it the entry says why, naming the month and
// the most, and the month is typed again; the amount to pay is then 0, not
// below.  In every edition.
TEST_F(Pit8arTest, RemunerationAboveTheMonthsTaxIsRefused) {
    rt::vars().get("pl_sposob") = 3;
    watchScreen();
    const std::string refusal = "Wynagrodzenie płatnika za styczeń nie może przekroczyć podatku";
    for (const auto& e : forms::pit8ar::kEditions) {
        SCOPED_TRACE(e.number);
        formtest::ArchivedYear payroll(yearOf(e.number));
        fs::remove_all(out("EDEKLAR"));
        fs::remove_all(out("WYDRUKI"));
        fs::remove(out("screen.txt"));
        keys(kFiling + answer(kRemuneration, "\"99999\" ENTER", 1) + answer(refusal, "SNAP ENTER") +
             answer(kRemuneration, "\"1665\" ENTER CTRL-W") + (e.textPages > 0 ? kDiskFile : "") +
             (e.number == 3 ? formtest::kPlaceholderNotice : "") + summary());
        if (!answered([&] { run(e); })) continue;
        EXPECT_EQ(notAsked(), kNone);
        EXPECT_TRUE(has(formtest::unwrapped(screens()), "pobranego w tym miesiącu (1 665,00 zł): najwyżej 1 665 zł."));
        const std::string doc = declaration();
        EXPECT_TRUE(holds(doc, box(januaryBox(e, 221), "1665")));
        EXPECT_TRUE(holds(doc, box(januaryBox(e, 233), "0.00")));
    }
}

// A refused amount left with Esc is not taken: the month keeps what it
// held (February's tax 40.00, its remuneration 0), and Esc asks whether
// to stop.
TEST_F(Pit8arTest, RefusedRemunerationLeftWithEscIsNotTaken) {
    rt::vars().get("pl_sposob") = 3;
    keys(kFiling + answer(kRemuneration, "ENTER \"50\" ENTER", 1) +
         answer("Wynagrodzenie płatnika za luty nie może przekroczyć", "ENTER") + answer(kRemuneration, "ESC") +
         answer("Czy przerwać wydruk deklaracji", "\"N\"") + summary());
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    const std::string doc = declaration();
    EXPECT_TRUE(holds(doc, box(406, "5")));  // January as computed
    EXPECT_TRUE(holds(doc, box(407, "0")));
    EXPECT_TRUE(holds(doc, box(419, "40.00")));
}

// Algorithm rows that subtract: employee 1's item F6 (April 300.00)
// taken off row 1, so that April's total is -300.00; gone with the test.
class SubtractedInApril {
public:
    SubtractedInApril() {
        formtest::FixtureTable alg("ALGORYTM", false);
        for (const char* key : {"6015   ", "2615   ", "2315   "}) {
            formtest::algorithmRow(alg, key, "F6");
            alg->put("ZNAK", "-");
        }
    }
    ~SubtractedInApril() {
        family::closeAllSets();
        formtest::FixtureTable alg("ALGORYTM", false);
        for (alg->goTop(); !alg->eof(); alg->skip(1))
            if (rt::trim(alg->textOr("KOD")) == "F6") alg->deleteRecord();
        alg->pack();
    }
    SubtractedInApril(const SubtractedInApril&) = delete;
    SubtractedInApril& operator=(const SubtractedInApril&) = delete;
};

// A month whose rows subtract more than they add has an amount to pay
// below 0: the declaration is made as it stands, and the end window names
// the month as one the office takes no declaration with; no remuneration
// can be typed for it.
TEST_F(Pit8arTest, MonthBelowZeroIsNamedAtTheEnd) {
    SubtractedInApril april;
    rt::vars().get("pl_sposob") = 3;
    watchScreen();
    keys(kFiling + answer(kRemuneration, "ENTER ENTER ENTER \"1\" ENTER", 1) +
         answer("Wynagrodzenie płatnika za kwiecień nie może przekroczyć", "SNAP ENTER") +
         answer(kRemuneration, "\"0\" CTRL-W") + summary("SNAP ENTER"));
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    const std::string doc = declaration();
    EXPECT_TRUE(holds(doc, box(397, "-300.00")));  // the total
    EXPECT_TRUE(holds(doc, box(409, "0")));
    EXPECT_TRUE(holds(doc, box(421, "-300.00")));  // the amount payable
    const std::string shown = formtest::unwrapped(screens());
    EXPECT_TRUE(has(shown, "pobranego w tym miesiącu (-300,00 zł): najwyżej 0 zł."));
    EXPECT_TRUE(has(shown, "Deklaracji nie można złożyć w tej postaci: kwota do wpłaty jest ujemna"));
    EXPECT_TRUE(has(shown, "za kwiecień: -300,00 zł"));
    EXPECT_FALSE(has(shown, "za styczeń:"));
}

// Without a remuneration typed nothing is refused nor named: the computed
// one never takes more than the tax.
TEST(Pit8arSums, RemunerationWithinTheMonthsTax) {
    forms::Months tax{};
    tax[0] = rt::Money::parse("1665.40");
    tax[3] = rt::Money::parse("-300.00");
    tax[5] = rt::Money::parse("0.99");
    const forms::MonthRefusal refusal = forms::remunerationWithinTax(tax);
    struct Case {
        int month;
        double typed;
        bool refused;
    } cases[] = {{1, 1665, false}, {1, 1666, true}, {4, 0, false},  {4, 1, true},
                 {6, 0, false},    {6, 1, true},    {12, 0, false}, {12, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.month) + ": " + std::to_string(c.typed));
        EXPECT_EQ(!refusal(c.month, c.typed).empty(), c.refused);
    }
    EXPECT_EQ(refusal(1, 99999)[1], "pobranego w tym miesia`cu (1 665,40 zl`): najwyx`ej 1 665 zl`.");
    EXPECT_EQ(refusal(4, 1)[0], "Wynagrodzenie pl`atnika za kwiecien` nie mox`e przekroczyc` podatku");
}

TEST_F(Pit8arTest, NoRemunerationWithoutItsParameter) {
    rt::vars().get("pl_pit8ab") = false;
    rt::vars().get("pl_sposob") = 3;  // no entry is offered either
    keys(kFiling + summary());
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    const std::string doc = declaration();
    EXPECT_TRUE(holds(doc, box(406, "0")));
    EXPECT_TRUE(holds(doc, box(418, "1665.00")));
}

TEST_F(Pit8arTest, MonthsOf2020OnlyInEdition10) {
    rt::vars().get("pl_03_2020") = 1;
    rt::vars().get("pl_12_2020") = 1;
    for (int number : {9, 10}) {
        SCOPED_TRACE(number);
        // The year offered is the payroll's: moved to one the edition is
        // filed for.
        formtest::ArchivedYear payroll(yearOf(number));
        fs::remove_all(out("EDEKLAR"));
        keys(kFiling + summary());
        run(number);
        EXPECT_EQ(notAsked(), kNone);
        const std::string doc = declaration();
        EXPECT_TRUE(holds(doc, "<P_430>1</P_430>", number == 10));
        EXPECT_TRUE(holds(doc, "<P_435>1</P_435>", number == 10));
        EXPECT_TRUE(lacks(doc, "<P_431>"));
    }
}

// A year the edition is not filed for is refused with the years it
// serves; Esc keeps the year proposed.
TEST_F(Pit8arTest, IncomeYearOutsideTheEditionIsRefused) {
    const fs::path screen = out("screen.txt");
    headless_->setScreenFile(screen.string());
    // A year before the newest edition's; another year than the amounts'
    // (2022, fixed by the working date), also where the edition's year is
    // only inferred (07 for 2018, 09 for 2020) and so refuses nothing
    // itself.  Esc then goes on with the year offered, the amounts' year.
    const auto& e = newest();
    struct Case {
        int edition;
        std::string year;
        std::string shown;
    } cases[] = {
        {e.number, std::to_string(e.years.first - 1),
         "Deklaracja PIT-8AR (wzór " + support::twoDigits(e.number) + ") dotyczy dochodów od roku " +
             std::to_string(e.years.first) + "."},
        {9, "2020", "Kwoty pochodzą z roku 2022: lata algorytmów podatkowych"},
        {7, "2018", "liczą się od daty roboczej (20.01.2023)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edition);
        fs::remove_all(out("EDEKLAR"));
        // The year typed, refused; then Esc.
        keys(answer("Rok uzyskania dochodów", "\"" + c.year + "\"", 1) + answer(c.shown, "SNAP ENTER") +
             answer("Rok uzyskania dochodów", "ESC") + purposeAndDismissed() + summary());
        run(c.edition);
        EXPECT_EQ(notAsked(), kNone);
        EXPECT_NE(readFile(screen).find(c.shown), std::string::npos);
        EXPECT_EQ(filesBelow("EDEKLAR"), std::vector<std::string>{"2022/KOMPLEKSPIT-8AR.xml"});
    }
}

// The stop message names the row as the edition's form numbers it.
TEST(Pit8arSums, APeriodLongerThanAYearNamesTheRow) {
    struct Case {
        int edition;
        size_t row;  // 0-based
        int named;
    } cases[] = {{10, 24, 31}, {10, 26, 25}, {10, 27, 26}, {9, 0, 1}, {7, 24, 25}, {8, 7, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        const auto& e = *forms::findEdition(forms::pit8ar::kEditions, c.edition);
        const std::string longKey = forms::pit8ar::boxKey(e, c.row);
        forms::MonthlyRows m = forms::pit8ar::newRows();
        std::vector<std::string> asked;
        auto o = forms::sumEmployee(
            forms::pit8ar::sumSteps(e),
            [&](std::string_view key) {
                asked.emplace_back(key);
                return std::vector<rt::Money>(key == longKey ? 13 : 1, rt::Money::fromZloty(1));
            },
            m);
        EXPECT_TRUE(o.tooLong);
        EXPECT_EQ(o.row, c.named);
        EXPECT_EQ(asked.size(), c.row + 1);  // the rows after it are not asked
        EXPECT_EQ(m[0][0], c.row == 0 ? rt::Money() : rt::Money::fromZloty(1));
    }
    EXPECT_EQ(forms::tooLongMessage(forms::pit8ar::kRowWord, 8, "(podatek)")[1],
              " dla rubryki 8 przekracza 12 miesie`cy.");
    // The key of a one-digit box ends in a blank, so that it does not take
    // the rows of a two-digit box.
    EXPECT_EQ(forms::pit8ar::boxKey(*forms::findEdition(forms::pit8ar::kEditions, 10), 0), "6015 ");
    EXPECT_EQ(forms::pit8ar::boxKey(*forms::findEdition(forms::pit8ar::kEditions, 7), 11), "26155");
}

using formtest::printPages;

// Editions 03 to 06: the text print into the disk file, then the
// declaration; every month by hand.
TEST_F(Pit8arTest, Editions03To06ForAllEmployees) {
    struct Box {
        int box;
        const char* value;
    };
    const std::vector<Box> e0304 = {
        {9, "1665"},      {20, "1165"},     {71, "1234.56"},  {69, "0.00"},     {82, "40.00"},
        {158, "25"},      {165, "1665.00"}, {166, "40.00"},   {167, "1234.56"}, {170, "25.00"},
        {176, "1165.00"}, {177, "5"},       {178, "0"},       {179, "4"},       {188, "3"},
        {189, "1660.00"}, {190, "40.00"},   {191, "1230.56"}, {194, "25.00"},   {200, "1162.00"},
    };
    const std::vector<Box> e0506 = {
        {9, "1665"},      {20, "1165"},   {57, "0"},        {68, "0"},      {69, "0"},        {83, "1234.56"},
        {94, "40.00"},    {170, "25"},    {177, "1665.00"}, {178, "40.00"}, {179, "1234.56"}, {182, "25.00"},
        {188, "1165.00"}, {189, "5"},     {191, "4"},       {200, "3"},     {201, "1660.00"}, {202, "40.00"},
        {203, "1230.56"}, {206, "25.00"}, {212, "1162.00"},
    };
    for (int edition : {3, 4, 5, 6}) {
        SCOPED_TRACE(edition);
        fs::remove_all(out("EDEKLAR"));
        fs::remove_all(out("WYDRUKI"));
        // The year offered, a filing, no dismissed; the disk file as the
        // device; edition 03, whose shape is not established, says before
        // its file that it cannot be filed.
        keys(kFiling + kDiskFile + (edition == 3 ? formtest::kPlaceholderNotice : "") + summary());
        run(edition);
        EXPECT_EQ(notAsked(), kNone);
        const std::string doc = declaration();
        EXPECT_TRUE(formtest::wellFormed(doc));
        for (const auto& b : edition <= 4 ? e0304 : e0506) EXPECT_TRUE(holds(doc, box(b.box, b.value)));
        EXPECT_TRUE(holds(doc, "<P_212>", edition >= 5));
        EXPECT_TRUE(lacks(doc, "<Zalaczniki>"));
        const auto p = printPages(readFile(out("WYDRUKI/PIT-8AR.prn")));
        ASSERT_EQ(p.size(), 4u);
        if (edition == 3) {
            EXPECT_TRUE(asExpected("declaration", doc, "kompleks_03.xml"));
            EXPECT_TRUE(asExpected("page 1", p[0], "kompleks_03_page1.txt"));
        }
        if (edition == 5) {
            EXPECT_TRUE(asExpected("page 4", p[3], "kompleks_05_page4.txt"));
        }
    }
}

// A correction's justification is printed after the pages and filed as
// the attachment, in editions 03 to 05; edition 06 asks none.
TEST_F(Pit8arTest, CorrectionWithItsJustification) {
    for (int edition : {5, 6}) {
        SCOPED_TRACE(edition);
        fs::remove_all(out("EDEKLAR"));
        fs::remove_all(out("WYDRUKI"));
        const std::string justification =
            answer("Uzasadnienie przyczyn korekty", "\"Bledna kwota\" ENTER \"w marcu\" CTRL-W");
        keys(kCorrection + (edition == 5 ? justification : "") + kDiskFile + summary());
        run(edition);
        EXPECT_EQ(notAsked(), kNone);
        const std::string doc = declaration();
        EXPECT_TRUE(holds(doc, formtest::employerPurpose(editionRow(edition), "2")));
        EXPECT_TRUE(holds(doc, "<Zalaczniki>\n    <P_13>Bledna kwota w marcu </P_13>\n  </Zalaczniki>", edition == 5));
        const auto p = printPages(readFile(out("WYDRUKI/PIT-8AR.prn")));
        ASSERT_EQ(p.size(), edition == 5 ? 5u : 4u);
        if (edition == 5) {
            EXPECT_TRUE(has(p[4], " Bledna kwota   "));
        }
    }
}

TEST_F(Pit8arTest, Edition03OfficialForm) {
    keys(kFiling + summary());  // the end, which tells where the form was kept (no spooler)
    run(3, true);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());
    EXPECT_EQ(filesBelow("WYDRUKI"), std::vector<std::string>{"O3-001.pdf"});
}

// Every edition is registered with the writer, with the template of its
// run's name.
TEST(Pit8arEditions, EveryEditionIsRegisteredWithTheWriter) {
    rt::Functions f;
    forms::registerVevevez(f);
    for (const auto& e : forms::pit8ar::kEditions) {
        SCOPED_TRACE(e.number);
        const auto* row = declaration::registeredDeclaration("PIT-8AR", e.number);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->templateName, e.runName);
    }
}

// A plant name of two lines is one name: the lines joined by one blank,
// and in edition 07 the REGON after it.
TEST_F(Pit8arTest, PayerNameOfTwoLines) {
    formtest::setPlantSecondLine("Oddzial Polnocny");
    keys(kFiling + summary());
    run(7);
    formtest::setPlantSecondLine("");
    EXPECT_EQ(notAsked(), kNone);
    const std::string doc = declaration();
    EXPECT_TRUE(holds(doc, ">Kompleks &amp; Partnerzy Sp. z o.o. - Centrala Oddzial Polnocny</"))
        << doc.substr(0, 1200);
    EXPECT_TRUE(holds(doc, "<etd:REGON>012345675</etd:REGON>"));
}

// The demo's second enterprise belongs to a natural person: the payer is
// its owner (the first name before the surname, as the schema orders
// them), the NIP the plant's, the office the owner's.
TEST_F(Pit8arTest, NaturalPersonPayerOfTheSecondEnterprise) {
    family::WorkingContext ctx = family::currentContext();
    for (std::string* s : {&ctx.przeds, &ctx.enterpriseDir, &ctx.specDir}) s->replace(s->find("0001"), 4, "0002");
    family::applyContext(ctx);
    keys(kFiling + summary());
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    ASSERT_EQ(filesBelow("EDEKLAR"), std::vector<std::string>{"2022/PIEKARNIAPIT-8AR.xml"});
    const std::string doc = declaration();
    EXPECT_TRUE(holds(doc, formtest::secondEnterprisesOwner(newest())));
    EXPECT_TRUE(holds(doc, "<KodUrzedu>3021</KodUrzedu>"));
}

TEST_F(Pit8arTest, OfficialFormOnly) {
    keys(kFiling + summary());  // the end, which tells where the form was kept (no spooler)
    run(newest(), true);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());
    EXPECT_EQ(filesBelow("WYDRUKI"), std::vector<std::string>{std::string(newest().formCode) + "-001.pdf"});
    EXPECT_FALSE(rt::vars().get("pl_wyd_org").asBool());
}

}  // namespace
