// The monthly declaration's arithmetic on its own: who is counted, when
// grosze are asked about, and the tax collected of each edition.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "forms/kit/editions.h"
#include "forms/pit4/pit4_edition_table.h"
#include "forms/pit4/pit4_monthly_sums.h"

namespace {

using forms::pit4::ColumnSums;
using rt::Money;

// An employee's amounts by key; keys not listed are 0.
forms::pit4::AmountOf amounts(std::map<std::string, const char*> byKey) {
    return [byKey](std::string_view key) {
        auto it = byKey.find(std::string(key));
        return it == byKey.end() ? Money() : Money::parse(it->second);
    };
}

const forms::pit4::MonthlyEdition& edition(const char* name) {
    return *forms::findEditionBy(forms::pit4::kMonthlyEditions, name, &forms::pit4::MonthlyEdition::runName);
}

TEST(Pit4Sums, CountsAndTheGroszeTest) {
    struct Case {
        const char* what;
        const char* edition;
        std::map<std::string, const char*> first, second;
        bool groszeFirst, groszeSecond;
        int countColumn1;
    } cases[] = {
        {"income with grosze is never asked about", "PIT4_17", {{" 21  ", "100.50"}}, {}, false, false, 1},
        {"an advance with grosze is", "PIT4_17", {{" 24  ", "100.50"}}, {}, true, false, 1},
        {"an advance without income counts", "PIT4_17", {{" 24  ", "10.00"}}, {{" 21  ", "5.00"}}, false, false, 2},
        // The running total keeps the grosze: the second employee meets them
        // although his own amounts are whole.
        {"the limited advances' total", "PIT4_17", {{" 114 ", "0.40"}}, {{" 24  ", "1.00"}}, true, true, 1},
        {"the annual settlement is kept with grosze on the PIT-4", "PIT4_17", {{" 164 ", "0.40"}}, {}, false, false, 0},
        {"but not on the proof", "PIT4DW_1", {{" 164 ", "0.40"}}, {}, true, true, 0},
        {"a negative advance's grosze are not", "PIT4_17", {{" 24  ", "-3.50"}}, {}, false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto& e = edition(c.edition);
        ColumnSums s;
        EXPECT_EQ(forms::pit4::addEmployee(s, forms::pit4::olderKeys(), e.groszeWatched, amounts(c.first)),
                  c.groszeFirst);
        EXPECT_EQ(forms::pit4::addEmployee(s, forms::pit4::olderKeys(), e.groszeWatched, amounts(c.second)),
                  c.groszeSecond);
        EXPECT_EQ(s.taxpayers[0], c.countColumn1);
    }
}

// From 2020 the proof reads the PIT-4R's keys: employment in the first
// column, the advances of art. 33 to 35 in the second and those of
// activation agreements in the last, each counting its taxpayers; the
// older keys and the columns between add nothing.
TEST(Pit4Sums, TheCurrentKeysFillTheColumnsOfThePit4rsAdvances) {
    ColumnSums s;
    const auto& e = edition("PIT4DW_1");
    forms::pit4::addEmployee(s, forms::pit4::currentKeys(), e.groszeWatched,
                             amounts({{"4011  ", "100.00"},
                                      {"4014   ", "10.00"},
                                      {"4024   ", "30.00"},
                                      {"4044   ", "4.00"},
                                      {" 41  ", "50.00"},
                                      {" 94  ", "6.00"},
                                      {"4054   ", "1.00"},
                                      {"4034   ", "2.00"}}));
    EXPECT_EQ(s.income[0], Money::parse("100.00"));
    EXPECT_EQ(s.advances[0], Money::parse("10.00"));
    EXPECT_EQ(s.advances[1], Money::parse("30.00"));
    EXPECT_EQ(s.advances[7], Money::parse("4.00"));
    EXPECT_EQ(s.taxpayers, (std::array<int, 8>{1, 1, 0, 0, 0, 0, 0, 1}));
    for (size_t c = 1; c < 8; ++c) EXPECT_EQ(s.income[c], Money()) << "column " << c + 1;  // no income keys
    for (size_t c = 2; c < 7; ++c) EXPECT_EQ(s.advances[c], Money()) << "column " << c + 1;
    EXPECT_EQ(s.additional[0], Money::parse("1.00"));
    EXPECT_EQ(s.additional[4], Money());
    EXPECT_EQ(s.additional[5], Money::parse("2.00"));
}

TEST(Pit4Sums, TheTaxCollectedOfEachEdition) {
    ColumnSums s;
    s.advances[0] = Money::parse("100.40");  // 100
    s.advances[1] = Money::parse("50.50");   // 51
    s.additional = {Money::parse("10.60"), Money::parse("5.40"), Money::parse("2.55"),
                    Money::parse("1.45"),  Money::parse("0.70"), Money::parse("3.50")};
    const Money pfron = Money::parse("4.50");  // 5
    // PIT-4: 151 - 11 + 5 + 2.55 - 1.45 - 0.70 - 5 + 4 = 144.40.
    EXPECT_EQ(forms::pit4::collectedTax(edition("PIT4_17"), s, pfron), Money::parse("144.40"));
    // The proof rounds every amount: 151 - 11 + 5 + 3 - 1 - 1 - 5 + 4 = 145.
    EXPECT_EQ(forms::pit4::collectedTax(edition("PIT4DW_1"), s, pfron), Money::parse("145.00"));
    // More deducted than collected: nothing.
    s.additional[0] = Money::parse("500.00");
    EXPECT_EQ(forms::pit4::collectedTax(edition("PIT4_17"), s, pfron), Money());
}

// The PFRON amount is shown in whole złoty in a box of as many digits as
// the edition's picture: nine nines with grosze round past it (to
// 1 000 000 000 on the PIT-4) and are refused with the box and its
// largest amount; what rounds into it is taken.
TEST(Pit4Sums, APfronAmountTheBoxCannotHoldIsRefused) {
    struct Case {
        const char* edition;
        const char* amount;
        bool refused;
    } cases[] = {
        {"PIT4_17", "0", false},           {"PIT4_17", "999999999.49", false}, {"PIT4_17", "999999999.50", true},
        {"PIT4_17", "999999999.99", true}, {"PIT4DW_1", "999999999", false},   {"PIT4DW_1", "1000000000", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!forms::pit4::pfronRefusal(edition(c.edition), Money::parse(c.amount)).empty(), c.refused)
            << c.edition << " " << c.amount;
    EXPECT_EQ(forms::pit4::pfronRefusal(edition("PIT4_17"), Money::parse("999999999.99")),
              (std::vector<std::string>{"Kwota 1 000 000 000 zl` (po zaokra`gleniu do pel`nych zl`otych)",
                                        "nie mies`ci sie` w polu 49 formularza: najwyx`ej 999 999 999 zl`."}));
    EXPECT_EQ(forms::pit4::pfronRefusal(edition("PIT4DW_1"), Money::parse("1000000000"))[1],
              "nie mies`ci sie` w polu 43 formularza: najwyx`ej 999 999 999 zl`.");
}

}  // namespace
