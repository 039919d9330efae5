// A month's PIT-4 DW proof pays what the month owes: its tax collected,
// the payer's remuneration and the amount due are those of the month's
// PIT-4R (the same current keys) and of its PIT-4 (the older keys, where
// the algorithm table maps them alike), and its transfer order pays the
// amount due.  Over every month of the demo's 2022 on its model set, and
// over a December in which every advance of the PIT-4R and every row of
// the PIT-4 has an amount.

#include "pit4_fixture.h"

#include <regex>

#include "forms/pit4r/pit4r_run.h"
#include "support/editions.h"

namespace pit4test {
namespace {

using support::answer;

// What a form says the month owes, in whole złoty as the proof and the
// PIT-4R show it.
struct Owed {
    std::string collected, remuneration, due;
    bool operator==(const Owed&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Owed& o) {
    return os << "collected " << o.collected << ", remuneration " << o.remuneration << ", due " << o.due;
}

// The value of key `key` of an INI text, or of item `item` of an XML one.
std::string iniValue(const std::string& ini, const std::string& key) {
    std::smatch m;
    return std::regex_search(ini, m, std::regex("\r\n" + key + "=([^\r]*)\r\n")) ? m[1].str() : "(none)";
}
std::string xmlItem(const std::string& xml, int item) {
    const std::string tag = "P_" + std::to_string(item);
    std::smatch m;
    return std::regex_search(xml, m, std::regex("<" + tag + ">([^<]*)</" + tag + ">")) ? m[1].str() : "(none)";
}

// A cell of the PIT-4 as the test template prints it (" 60=[  9 285]"),
// blanks dropped.
std::string printedCell(const std::string& print, int cell) {
    std::smatch m;
    if (!std::regex_search(print, m, std::regex("(^|\n) *" + std::to_string(cell) + "=\\[([^\\]]*)\\]")))
        return "(none)";
    std::string v = m[2].str();
    std::erase(v, ' ');
    return v;
}

// The month of 2022 in the month lists (the working date's January 2023
// first, then back): the list of `which` answered with it.
std::string monthOf(int month, const char* which) {
    return support::answerIf("12.2022 grudzień", which, "DOWN*" + std::to_string(13 - month) + " ENTER");
}
// The opening of a monthly run: the month as the settlement's and the
// archive's, dismissed employees taken (as the PIT-4R takes them below),
// no PFRON tax.
std::string opening(int month) {
    return monthOf(month, "Wybierz miesiąc rozliczeniowy") + monthOf(month, "Wybierz miesiąc archiwum") +
           answer("Czy uwzględniać pracowników zwolnionych", "\"T\"") +
           answer("Wprowadź kwotę pobranego podatku", "ENTER") + answer("Liczba podatników zatrudnionych", "ENTER");
}

class MonthsAgree : public Pit4Test {
protected:
    void SetUp() override {
        Pit4Test::SetUp();
        // The transfer order after every proof, its amount as a number.
        rt::vars().get("pl_przelp4") = 2;
        rt::vars().get("pl_przelkw") = 2;
        putMarker();
    }

    // The proof of `month`, sent to the client zone (its cells read back
    // from the export file), and the amount of its transfer order.
    Owed proof(int month, std::string& transferred) {
        fs::remove_all(out("WYDRUKI"));
        keys(opening(month) + answer("Czy przesłać dokument wewnętrzny do strefy klienta", "\"T\"") +
             formtest::kDiskFile + summary());
        run("PIT4DW_1");
        EXPECT_EQ(notAsked(), kNone);
        char folder[64];
        std::snprintf(folder, sizeof folder, "C:\\VOVOR\\PRZEDS\\0001\\EKSPORT\\2022\\%02d", month);
        const std::string ini = readFile(fs::path(rt::Path::toHost(folder)) / "PIT4.ini");
        std::smatch m;
        const std::string order = readFile(out("WYDRUKI/PRZELEW.prn"));
        transferred = std::regex_search(order, m, std::regex("kwota: *([0-9]+)\\.00")) ? m[1].str() : "(none)";
        return {iniValue(ini, "P_50"), iniValue(ini, "P_51"), iniValue(ini, "P_52")};
    }

    // The PIT-4 of `month`, through the template that prints every cell:
    // the tax collected and the amount due kept with their grosze.
    Owed declaration(int month) {
        fs::remove_all(out("WYDRUKI"));
        family::screen::setTextTemplateDir(std::string(TORVELA_SOURCE_DIR) + "/tests/forms/data/pit4");
        keys(opening(month) + formtest::kDiskFile + summary());
        run("PIT4_17");
        EXPECT_EQ(notAsked(), kNone);
        // The transfer orders' templates are beside the prints' own.
        family::screen::setTextTemplateDir(std::string(TORVELA_SOURCE_DIR) + "/data/text");
        const std::string print = readFile(out("WYDRUKI/PIT-4.prn"));
        EXPECT_EQ(printedCell(print, 61), "0");
        EXPECT_EQ(printedCell(print, 64), "0");
        return {printedCell(print, 60), printedCell(print, 62), printedCell(print, 63)};
    }

    // The twelve months of the PIT-4R of 2022 in the edition filed for it:
    // its advances due, the remuneration and the amounts paid.
    std::vector<Owed> annual() {
        const auto& e = support::newestEdition(forms::pit4r::kEditions);
        keys(answer("Rok uzyskania dochodów", "\"2022\"") + answer("Cel złożenia formularza", "ENTER") +
             answer("Czy uwzględniać pracowników zwolnionych", "\"T\"") + summary());
        answered([&] { forms::pit4r::runPit4r(e, rt::Value(false)); });
        const std::string xml = readFile(out("EDEKLAR/2022/KOMPLEKSPIT-4R.xml"));
        // The item the edition writes a cell as.
        auto itemOf = [&e](size_t cell) {
            for (const auto& run : e.items)
                if (static_cast<int>(cell) - run.offset >= run.first && static_cast<int>(cell) - run.offset <= run.last)
                    return static_cast<int>(cell) - run.offset;
            ADD_FAILURE() << "no item of cell " << cell;
            return 0;
        };
        std::vector<Owed> months;
        for (size_t m = 0; m < 12; ++m)
            months.push_back(
                {xmlItem(xml, itemOf(141 + m)), xmlItem(xml, itemOf(153 + m)), xmlItem(xml, itemOf(165 + m))});
        return months;
    }

    // The month's three forms, and the proof's transfer order.
    void expectAgreement(int month, const Owed& pit4r) {
        SCOPED_TRACE("month " + std::to_string(month));
        std::string transferred;
        const Owed dw = proof(month, transferred);
        EXPECT_EQ(dw, pit4r);
        EXPECT_EQ(dw, declaration(month));
        EXPECT_EQ(transferred, dw.due);
    }
};

// ---- the demo's months ----------------------------------------------------------

class DemoMonthsAgree : public MonthsAgree {
protected:
    static void SetUpTestSuite() { makeDataSet("pit4months"); }
};

// October holds the one payment of every other source (the advances of
// art. 33 to 35: co-operative membership, the Labour Fund, the
// guaranteed-benefits fund, a pension body's benefits, a scholarship,
// other sources) beside those of employment and of art. 13; December
// last year's overpayment refunded in cash.
TEST_F(DemoMonthsAgree, EveryMonthOfTheDemoPaysWhatItsDeclarationsSay) {
    const std::vector<Owed> year = annual();
    ASSERT_EQ(year.size(), 12u);
    EXPECT_EQ(year[9], (Owed{"9285", "28", "9257"}));
    EXPECT_EQ(year[11], (Owed{"9039", "27", "9012"}));
    for (int month = 1; month <= 12; ++month) expectAgreement(month, year[static_cast<size_t>(month - 1)]);
}

// ---- every advance of the PIT-4R and every row of the PIT-4 ---------------------

// Items of our own, each feeding the PIT-4's key and the current key of
// the same advance: the older columns 2 to 8 are the PIT-4R's advances of
// art. 33 to 35, and of activation agreements (which the older sets had
// no column for, so the PIT-4 counts them as other income); the
// overpayment set off and that refunded in cash are one key of the
// PIT-4R.  Whole złoty, so that no form rounds otherwise than another.
struct KindItem {
    const char* kod;
    const char* older;
    const char* current;
};
const KindItem kKinds[] = {
    {"A1", " 21  ", "4011   "}, {"B1", " 24  ", "4014   "},  // employment
    {"A2", " 41  ", nullptr},   {"B2", " 44  ", "4024   "},  // co-operative membership
    {"A3", " 91  ", nullptr},   {"B3", " 94  ", "4024   "},  // art. 20 ust. 1
    {"A4", "101  ", nullptr},   {"B4", "104  ", "4024   "},  // foreign pensions
    {"A5", "111  ", nullptr},   {"B5", "114  ", "4024   "},  // a pension body's benefits
    {"A6", "161  ", nullptr},   {"B6", "164  ", "4024   "},  // pay of detained persons
    {"A7", "151  ", nullptr},   {"B7", "154  ", "4024   "},  // the Labour Fund and the FGŚP
    {"A8", "221  ", nullptr},   {"B8", "224  ", "4024   "},  // other income
    {"B9", "224  ", "4044   "},                              // activation agreements
    {"D1", " 114 ", "4054   "},                              // limited under art. 32 ust. 2
    {"D2", " 134 ", "4064   "},                              // due from that limitation
    {"D3", " 164 ", "4074   "},                              // collected from last year's settlement
    {"D4", " 184 ", "4084   "},                              // last year's overpayment set off
    {"D5", " 194 ", "4084   "},                              // ... and refunded in cash
    {"D6", " 1104", "4034   "},                              // art. 13 pkt 2 and 4 to 9
};
// December 2022 of employees 1 and 2.
struct KindAmount {
    const char* nr;
    const char* kod;
    const char* amount;
};
const KindAmount kDecember[] = {
    {"    1", "A1", "6000.00"}, {"    2", "A1", "4000.00"}, {"    1", "B1", "600.00"}, {"    2", "B1", "400.00"},
    {"    1", "A2", "1500.00"}, {"    1", "B2", "180.00"},  {"    1", "B3", "80.00"},  {"    1", "A4", "900.00"},
    {"    1", "B4", "90.00"},   {"    1", "A5", "700.00"},  {"    1", "B5", "70.00"},  {"    2", "A6", "600.00"},
    {"    2", "B6", "60.00"},   {"    2", "A7", "2400.00"}, {"    2", "B7", "288.00"}, {"    2", "A8", "1200.00"},
    {"    2", "B8", "115.00"},  {"    2", "B9", "50.00"},   {"    1", "D1", "40.00"},  {"    1", "D2", "20.00"},
    {"    1", "D3", "60.00"},   {"    2", "D4", "30.00"},   {"    2", "D5", "25.00"},  {"    2", "D6", "120.00"},
};

class EveryKindAgrees : public MonthsAgree {
protected:
    static void SetUpTestSuite() {
        makeDataSet("pit4kinds");
        {
            formtest::FixtureTable alg("ALGORYTM", true);
            for (const auto& k : kKinds) {
                formtest::algorithmRow(alg, k.older, k.kod);
                if (k.current) formtest::algorithmRow(alg, k.current, k.kod);
            }
        }
        {
            formtest::FixtureTable items("DANEPLAC", false);
            for (const auto& k : kKinds) formtest::payrollItem(items, k.kod, k.kod);
        }
        formtest::FixtureTable arch("ARCHIW", false);
        for (const auto& a : kDecember) formtest::archiveRow(arch, a.nr, a.kod, a.amount);
    }
};

// The advances: employment 1 000, art. 33 to 35 180 + 80 + 90 + 70 + 60 +
// 288 + 115 = 883, activation agreements 50, art. 13 120; the limited 40
// taken off, 20 due from the limitation and 60 of last year's settlement
// added, 30 + 25 of overpayments taken off: 2 038 collected, 6 for the
// payer, 2 032 due.
TEST_F(EveryKindAgrees, ADecemberOfEveryAdvancePaysWhatItsDeclarationsSay) {
    const std::vector<Owed> year = annual();
    ASSERT_EQ(year.size(), 12u);
    EXPECT_EQ(year[11], (Owed{"2038", "6", "2032"}));
    expectAgreement(12, year[11]);
}

}  // namespace
}  // namespace pit4test
