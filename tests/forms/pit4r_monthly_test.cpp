// The PIT-4R's monthly arithmetic and summing, without tables: the sum row
// and the advances due, the payer's 0.3 per cent and its rounding, the
// cells they land in, and the summing of one employee's keys with its stop
// on a period longer than a year.

#include <gtest/gtest.h>

#include <map>

#include "forms/pit4r/monthly.h"
#include "forms/pit4r/sums.h"

namespace {

using forms::MonthlyRows;
using forms::pit4r::KeySet;
using namespace forms::pit4r::row;
using rt::Money;

Money zl(const char* s) { return Money::parse(s); }
double cellNum(const rt::Array& d, size_t i) { return d[i - 1].isNumber() ? d[i - 1].asNum() : -9999; }

TEST(Pit4rMonthly, RemunerationIsRoundedFromTheExactProduct) {
    struct Case {
        const char* due;
        int64_t zloty;
    } cases[] = {
        {"1165.00", 3},                       // 3.495: rounding to grosze first would give 4
        {"166500.00", 500},                   // 499.50 goes up
        {"166499.99", 499},                   // 499.49997
        {"166.67", 1},                        // 0.50001
        {"166.66", 0},                        // 0.49998
        {"0.00", 0},        {"-5000.00", 0},  // advances due below 0 give no remuneration
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.due);
        EXPECT_EQ(forms::remuneration(zl(c.due)), Money::fromZloty(c.zloty));
    }
}

TEST(Pit4rMonthly, AdvancesDueAndTheirCells) {
    MonthlyRows m = forms::pit4r::newRows();
    // January: the sum row rounds the unrounded sum (0.40 + 0.40 + 0.40 +
    // 0.40 = 1.60 gives 2, while each cell shows 0).
    m[kRow1][0] = zl("0.40");
    m[kRow2][0] = zl("0.40");
    m[kRow3][0] = zl("0.40");
    m[kRow4][0] = zl("0.40");
    // February: more refunded than withheld: the due and paid cells show 0.
    m[kRow1][1] = zl("100.00");
    m[kRefunded][1] = zl("250.00");
    // May: podat6 has no cell after April but enters the advances due.
    m[kRow1][4] = zl("1000.00");
    m[kCollected][4] = zl("200.00");
    m[kAfterLimit][4] = zl("10.00");
    m[kLimited][4] = zl("5.00");
    m[kPfron][4] = zl("100.00");
    // December: a large month with a remuneration.
    m[kRow1][11] = zl("166500.00");

    rt::Array dane(183, rt::Value(std::string()));
    MonthlyRows older = m;
    const auto& shape = forms::pit4r::allRowsShape();
    forms::computeRowSum(m, shape.sumRow);
    forms::computeRowSum(m, shape.advancesDue);
    EXPECT_TRUE(forms::computeRemuneration(m, kDue, kRemuneration));
    forms::computeRowSum(m, shape.paid);
    forms::rowsIntoCells(m, shape.rowCells, dane);
    forms::rowsIntoCells(m, shape.countCells, dane);
    forms::rowsIntoCells(m, shape.dueCells, dane);

    EXPECT_EQ(cellNum(dane, 23), 0);
    EXPECT_EQ(cellNum(dane, 53), 2);
    EXPECT_EQ(m[kDue][1], zl("-150.00"));  // kept unrounded and negative
    EXPECT_EQ(cellNum(dane, 142), 0);
    EXPECT_EQ(cellNum(dane, 166), 0);
    EXPECT_EQ(m[kDue][4], zl("1105.00"));
    EXPECT_EQ(cellNum(dane, 145), 1105);
    EXPECT_EQ(cellNum(dane, 109), 100);
    EXPECT_EQ(cellNum(dane, 157), 3);  // 0.3 % of 1105
    EXPECT_EQ(cellNum(dane, 169), 1102);
    EXPECT_EQ(cellNum(dane, 152), 166500);
    EXPECT_EQ(cellNum(dane, 164), 500);
    EXPECT_EQ(cellNum(dane, 176), 166000);
    EXPECT_EQ(cellNum(dane, 27), 1000);    // May of row 1
    EXPECT_EQ(cellNum(dane, 40), 166500);  // December of row 1

    // Editions 05 to 07: the sum row leaves rows 3 and 4 out, the advances
    // due do not.
    const auto& firstTwo = forms::pit4r::firstTwoShape();
    forms::computeRowSum(older, firstTwo.sumRow);
    forms::computeRowSum(older, firstTwo.advancesDue);
    EXPECT_EQ(older[kSum][0], zl("0.80"));
    EXPECT_EQ(older[kDue], m[kDue]);
}

using Amounts = std::map<std::string, std::vector<Money>>;

forms::SumOutcome sum(KeySet set, const Amounts& a, MonthlyRows& m, std::vector<std::string>* asked = nullptr) {
    return forms::sumEmployee(
        forms::pit4r::sumSteps(set),
        [&](std::string_view key) {
            if (asked) asked->emplace_back(key);
            auto it = a.find(std::string(key));
            return it == a.end() ? std::vector<Money>() : it->second;
        },
        m);
}

std::vector<Money> months(size_t n, const char* each) { return std::vector<Money>(n, zl(each)); }

TEST(Pit4rSums, APeriodLongerThanAYearStopsAtItsStep) {
    struct Case {
        KeySet set;
        const char* key;
        bool stops;
        int row;
        bool zalicz2Added;  // the steps before the stop stay added
    } cases[] = {
        {KeySet::Current, "4054   ", true, 4, true},
        {KeySet::Current, "4074   ", true, 2, false},  // the row-2 check comes at step 3
        {KeySet::Current, "4011   ", true, 1, false},
        {KeySet::Current, "4034   ", true, 10, true},
        {KeySet::Editions05to07, " 94  ", true, 2, false},
        {KeySet::Edition08, " 94  ", false, 0, true},  // edition 08 does not read it
        {KeySet::Edition08, " 164 ", true, 6, true},
        {KeySet::Edition08, " 1124", true, 4, false},
        {KeySet::Editions05to07, " 194 ", true, 7, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const bool current = c.set == KeySet::Current;
        Amounts a;
        a[current ? "4014   " : " 24  "] = months(12, "100.00");
        a[current ? "4024   " : " 1124"] = months(12, "50.00");
        a[c.key] = months(13, "1.00");
        MonthlyRows m = forms::pit4r::newRows();
        auto o = sum(c.set, a, m);
        EXPECT_EQ(o.tooLong, c.stops);
        EXPECT_EQ(o.row, c.row);
        EXPECT_EQ(m[kRow1][0], c.row == 1 ? Money() : zl("100.00"));
        EXPECT_EQ(m[kRow2][0], c.zalicz2Added ? zl("50.00") : Money());
        EXPECT_EQ(m[kLimited][0], Money());
        if (c.stops) {
            EXPECT_FALSE(o.grosze);
        }
    }
    EXPECT_EQ(forms::tooLongMessage(forms::pit4r::kRowWord, 1, "(podatek)")[0],
              "Okres pobierania danych (podatek) w Algorytmach podatkowych");
    EXPECT_EQ(forms::tooLongMessage(forms::pit4r::kRowWord, 10, nullptr)[1],
              " dla wiersza 10 przekracza 12 miesie`cy.");
}

TEST(Pit4rSums, TaxpayersGroszeAndTargets) {
    MonthlyRows m = forms::pit4r::newRows();
    Amounts a;
    // Income alone in January, income and advance in February, the advance
    // alone in March: one taxpayer in each month; grosze in income only
    // raise nothing.
    a["4011   "] = {zl("3000.55"), zl("3000.00")};
    a["4014   "] = {Money(), zl("300.00"), zl("30.00")};
    a["4024   "] = months(5, "10.00");  // five months: January to May
    a["4084   "] = {zl("7.00")};
    a["4034   "] = {zl("9.00")};
    a["4044   "] = {zl("11.00")};
    std::vector<std::string> asked;
    auto o = sum(KeySet::Current, a, m, &asked);
    EXPECT_FALSE(o.tooLong);
    EXPECT_FALSE(o.grosze);
    const forms::Months& taxpayers = m[kTaxpayers];
    EXPECT_EQ((std::vector<Money>{taxpayers[0], taxpayers[1], taxpayers[2], taxpayers[3]}),
              (std::vector<Money>{zl("1"), zl("1"), zl("1"), Money()}));
    EXPECT_EQ(m[kRow2][4], zl("10.00"));
    EXPECT_EQ(m[kRow2][5], Money());
    EXPECT_EQ(m[kRefunded][0], zl("7.00"));
    EXPECT_EQ(m[kRow3][0], zl("9.00"));
    EXPECT_EQ(m[kRow4][0], zl("11.00"));
    EXPECT_EQ(asked.size(), 10u);

    // An advance with grosze raises the question.
    MonthlyRows m2 = forms::pit4r::newRows();
    EXPECT_TRUE(sum(KeySet::Current, {{"4054   ", {zl("123.45")}}}, m2).grosze);
    // Once the question was answered the amounts are summed the same, and
    // grosze are not looked for.
    MonthlyRows answered = forms::pit4r::newRows();
    auto o2 = forms::sumEmployee(
        forms::pit4r::sumSteps(KeySet::Current),
        [](std::string_view key) { return key == "4054   " ? std::vector<Money>{zl("123.45")} : std::vector<Money>(); },
        answered, false);
    EXPECT_FALSE(o2.grosze);
    ASSERT_EQ(answered.size(), m2.size());
    for (size_t r = 0; r < m2.size(); ++r) EXPECT_EQ(answered[r], m2[r]) << "row " << r;

    // Older editions: the row-7 keys are tested on their monthly sum.
    MonthlyRows m3 = forms::pit4r::newRows();
    asked.clear();
    auto o3 = sum(KeySet::Editions05to07, {{" 184 ", {zl("100.50")}}, {" 194 ", {zl("20.50")}}}, m3, &asked);
    EXPECT_FALSE(o3.grosze);
    EXPECT_EQ(m3[kRefunded][0], zl("121.00"));
    EXPECT_EQ(asked.size(), 17u);
    MonthlyRows m4 = forms::pit4r::newRows();
    asked.clear();
    EXPECT_TRUE(sum(KeySet::Edition08, {{" 184 ", {zl("100.50")}}}, m4, &asked).grosze);
    EXPECT_EQ(asked.size(), 13u);
}

}  // namespace
