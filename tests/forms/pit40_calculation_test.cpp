// The annual calculation on exact amounts, on the statutory 2021 and 2022
// scales as the family's function tables first hold them.

#include <gtest/gtest.h>

#include <string>

#include "family/tax_scale.h"
#include "forms/kit/annual_calculation.h"

namespace {

using forms::annual::AnnualInput;
using forms::annual::calculateAnnual;
using rt::Money;

// Amounts are passed as decimal text, so an expected value such as 4832.60 is never written as a
// binary fraction.
Money m(const char* s) { return Money::parse(s); }

// Looks a scale up by its exact name. The result points into what statutoryTables() returns, so it
// is usable only while that container lives. An unknown name gives nullptr, which the case loop
// turns into a failure.
const family::TaxTable* scale(const std::string& name) {
    for (const auto& t : family::statutoryTables())
        if (t.name == name) return &t;
    return nullptr;
}

// One row of the table: the input, then the expected results in the order the calculation reaches
// them. The rows are brace-initialised by position, so a member moved or inserted here shifts the
// values of every row.
struct Case {
    const char* what;
    const char* table;  // "" for none chosen
    AnnualInput in;
    const char* totalNetIncome;
    const char* base;
    const char* taxOnBase;
    const char* healthDeducted;
    const char* taxDue;
    const char* difference;
    // Whether the clerk is to be warned of grosze in the advances; a separate expectation, because
    // the difference uses rounded advances and cannot show it.
    bool grosze;
};

// Fills only index 0, the form's row 1; a case sets further rows and deductions on the returned
// copy.
AnnualInput row1(const char* income, const char* costs, const char* advance) {
    AnnualInput in;
    in.income[0] = m(income);
    in.costs[0] = m(costs);
    in.advances[0] = m(advance);
    return in;
}

TEST(Pit40Calculation, TableOfCases) {
    std::vector<Case> cases;
    {
        AnnualInput in = row1("60000.00", "3000.00", "5000.40");
        in.social = m("8224.80");
        // 57000 - 8224.80 = 48775.20, so the base is 48775. The tax is 12% less 3600, that is
        // 2253, and the advance counts as 5000, which leaves -2747.
        cases.push_back({"overpayment, 2022; advance grosze warned and rounded", "SKALA2022", in, "57000.00",
                         "48775.00", "2253.00", "0.00", "2253.00", "-2747.00", true});
    }
    {
        AnnualInput in = row1("40000.00", "3000.00", "2500.00");
        in.social = m("5484.00");
        in.health = m("2000.00");
        // 17% of 31516 is 5357.72, less a reduction of 525.12. After the health contributions
        // 2832.60 remains, rounded to 2833 before the 2500 is taken off.
        cases.push_back({"payment due, 2021 sliding reduction", "SKALA2021", in, "37000.00", "31516.00", "4832.60",
                         "2000.00", "2833.00", "333.00", false});
    }
    {
        AnnualInput in;
        in.income[2] = m("35000.00");
        in.skladki = m("100.00");
        in.health = m("800.00");
        in.foreignHealth = m("100.00");
        // The tax of 600 and the added 100 make 700, which limits the 900 of health contributions.
        cases.push_back({"health (foreign included) capped by the tax with skladki", "SKALA2022", in, "35000.00",
                         "35000.00", "600.00", "700.00", "0.00", "0.00", false});
    }
    {
        // Rows 1 and 2 at a loss count as 0; a loss in row 7 reduces the
        // income.  Advances are rounded row by row: 100.49 + 200.49 gives
        // 300, not the 301 of rounding their sum.
        AnnualInput in = row1("2000.00", "3000.00", "0.00");
        in.income[2] = m("10000.00");
        in.advances[2] = m("100.49");
        in.income[6] = m("1000.00");
        in.costs[6] = m("1500.00");
        in.advances[6] = m("200.49");
        cases.push_back({"costs above income, a negative row, advances per row", "SKALA2021", in, "9500.00", "9500.00",
                         "505.46", "0.00", "505.00", "205.00", true});
    }
    {
        AnnualInput in = row1("30000.00", "3000.00", "4000.00");
        in.seasonTicketCosts = m("1500.50");
        // 30000 - 1500.50 = 28499.50; the 3000 of ordinary costs is ignored, not added.
        cases.push_back({"cost option 5: season tickets replace row 1 costs; base rounded half up", "SKALA2021", in,
                         "28499.50", "28500.00", "4319.88", "0.00", "4320.00", "320.00", false});
    }
    {
        AnnualInput in = row1("50000.00", "3000.00", "940.00");
        in.social = m("4000.00");
        in.foreignSocial = m("2000.00");
        in.dokszt = m("500.00");
        in.otherFromIncome = m("1000.40");
        in.otherFromTax = m("200.30");
        // The deductions come to 7500.40, so 39499.60 becomes a base of 39500. From the tax, 1140
        // - 200.30 = 939.70 rounds to 940.
        cases.push_back({"deductions from income and from tax; advances equal to the tax due", "SKALA2022", in,
                         "47000.00", "39500.00", "1140.00", "0.00", "940.00", "0.00", false});
    }
    {
        AnnualInput in = row1("20000.00", "3000.00", "300.00");
        in.otherFromTax = m("5000.00");
        cases.push_back({"tax due never below 0", "SKALA2022", in, "17000.00", "17000.00", "0.00", "0.00", "0.00",
                         "-300.00", false});
    }
    {
        AnnualInput in = row1("1000.00", "3000.00", "0.00");
        in.advances[5] = m("12.00");
        in.row6AdvanceParts[1] = m("12.30");
        in.row6AdvanceParts[2] = m("-0.30");
        // The parts sum to a whole 12.00, so only a look at each part finds the grosze in 12.30.
        cases.push_back({"no base: no table needed; grosze in one row-6 key", "", in, "0.00", "0.00", "0.00", "0.00",
                         "0.00", "-12.00", true});
    }
    {
        AnnualInput in = row1("1000.00", "0.00", "0.00");
        in.advances[2] = m("-5.40");  // a negative amount's grosze are not warned about
        // -5.40 rounds to -5, and subtracting it raises the difference to 5.
        cases.push_back(
            {"negative advance", "SKALA2022", in, "1000.00", "1000.00", "0.00", "0.00", "0.00", "5.00", false});
    }

    {
        // The older editions' years: 18% less the reducing amount of the
        // 13 000 to 85 528 band (556.02); the tax due rounded half up.
        AnnualInput in = row1("60000.00", "1335.00", "7000.00");
        in.social = m("8000.00");
        cases.push_back({"payment due on the 2018 scale", "SKALA2018", in, "58665.00", "50665.00", "8563.68", "0.00",
                         "8564.00", "1564.00", false});
    }
    // The PIT-8C's chain on no income and no advances: the tax due is what
    // MAIN_2 adds to the tax less the health contributions capped at it.
    {
        AnnualInput in;
        in.skladki = m("100.40");
        in.health = m("30.00");
        // 100.40 - 30.00 = 70.40, due as 70.
        cases.push_back({"no income: added amount above the health contributions", "SKALA2022", in, "0.00", "0.00",
                         "0.00", "30.00", "70.00", "70.00", false});
    }
    {
        AnnualInput in;
        in.skladki = m("100.00");
        in.health = m("150.00");
        cases.push_back({"no income: health contributions capped at the added amount", "SKALA2022", in, "0.00", "0.00",
                         "0.00", "100.00", "0.00", "0.00", false});
    }
    {
        AnnualInput in;
        in.social = m("-500.00");
        // Subtracting -500 from an income of 0 gives the base of 500.
        cases.push_back({"no income: negative social contributions make a base, within the free amount", "SKALA2022",
                         in, "0.00", "500.00", "0.00", "0.00", "0.00", "0.00", false});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty name passes no table at all, which is valid only for a case whose base is 0.
        const family::TaxTable* t = *c.table ? scale(c.table) : nullptr;
        if (*c.table) {
            // Stops the whole test, not just this case, since the results would mean nothing
            // without the scale.
            ASSERT_NE(t, nullptr) << c.table;
        }
        auto r = calculateAnnual(c.in, t);
        EXPECT_EQ(r.totalNetIncome, m(c.totalNetIncome));
        EXPECT_EQ(r.base, m(c.base));
        EXPECT_EQ(r.taxOnBase, m(c.taxOnBase));
        EXPECT_EQ(r.healthDeducted, m(c.healthDeducted));
        EXPECT_EQ(r.taxDue, m(c.taxDue));
        EXPECT_EQ(r.difference, m(c.difference));
        EXPECT_EQ(r.groszeInAdvances, c.grosze);
        // Holds for the case without a table too: with no base the tax is known to be 0.
        EXPECT_TRUE(r.taxDetermined);
        // The two halves of the difference, each whole złoty.
        EXPECT_EQ(r.toPay - r.overpaid, r.difference);
        EXPECT_TRUE(r.toPay >= Money() && r.overpaid >= Money());
        EXPECT_EQ(r.difference.groszePart(), 0);
    }
}

// A base of 47000 with no scale leaves the tax at 0, so the whole advance of 4000 looks like a
// refund. The amounts alone do not reveal this; a caller has to check taxDetermined before using
// the difference.
TEST(Pit40Calculation, ABaseWithoutATableLeavesTheTaxUnknown) {
    AnnualInput in = row1("50000.00", "3000.00", "4000.00");
    auto r = calculateAnnual(in, nullptr);
    EXPECT_FALSE(r.taxDetermined);
    EXPECT_EQ(r.taxDue, Money());
    EXPECT_EQ(r.difference, m("-4000.00"));  // what must never reach the payroll
}

}  // namespace
