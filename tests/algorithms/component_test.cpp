// Year codes, the open month, the number test and one component's value.
#include <gtest/gtest.h>

#include <vector>

#include "algorithms/algorithm_row.h"
#include "algorithms/component_value.h"
#include "algorithms/open_month.h"
#include "memory_sources.h"

namespace algorithms {
namespace {

using testing::bit;
using testing::bits;
using testing::row;

// Checks the arithmetic that turns an algorithm row into money. OpenMonth::after fixes the open
// month from the last archived one, the row gives its first and last month as positions on one
// running count, and a position's distance back from the open month picks the archive element.
// Item rows read an in-memory archive that way, summed or as a monthly vector. Rows whose text is
// a number need no archive: they multiply by the month count, or count once for a single period.
TEST(CzyLiczba, DigitsOnlyAfterTrimming) {
    struct Case {
        const char* text;
        bool number;
    } cases[] = {
        {" 007 ", true}, {"0", true},    {"12345678901", true}, {"", false},    {"   ", false},
        {"-5", false},   {"1.5", false}, {"1 2", false},        {"W01", false}, {"+5", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isDigitsText(c.text), c.number) << '"' << c.text << '"';
}

// The open month follows the last archived one, and yearValue is its year less the working year
// plus one. Archive 6/2026 opens July 2026, so yearValue is 1; 12/2026 rolls over to January 2027
// and gives 2. An open month with yearValue 0 is still accepted, one with -1 is too old.
TEST(OpenMonth, FollowsTheLastArchivedMonth) {
    const int year = 2026;
    struct Case {
        int miesArc, rokArc, month, yearValue;
        bool tooOld;
    } cases[] = {
        {12, 2025, 1, 1, false},                            // December before: January of the working year
        {6, 2026, 7, 1, false},   {12, 2026, 1, 2, false},  // January of the year after
        {1, 2025, 2, 0, false},   {12, 2024, 1, 0, false},  // December two years back opens January of the year before
        {11, 2024, 12, -1, true}, {0, 0, 1, -2025, true},   // no archive at all
    };
    for (const Case& c : cases) {
        OpenMonth o = OpenMonth::after(c.miesArc, c.rokArc, year);
        EXPECT_EQ(o.month, c.month) << c.miesArc << "/" << c.rokArc;
        EXPECT_EQ(o.yearValue, c.yearValue) << c.miesArc << "/" << c.rokArc;
        EXPECT_EQ(o.tooOld(), c.tooOld) << c.miesArc << "/" << c.rokArc;
    }
}

// Positions number the months so that code 0 covers 1 to 12, code 1 covers 13 to 24, and code 2
// lies before both at -11 to 0. Here the ends are 1 - 12 = -11 and 12 + 12 = 24, and both count:
// 24 + 11 + 1 = 36.
TEST(AlgorithmRow, YearCodeTwoIsTwoYearsBack) {
    AlgorithmRow r = row("50511", "+", "01", "W", 1, 2, 12, 1);
    EXPECT_EQ(r.firstPosition(), -11);
    EXPECT_EQ(r.lastPosition(), 24);
    EXPECT_EQ(r.monthCount(), 36);
}

// The calendar years the rows' periods lie in, counted from the working
// year (2023): code 0 the year before, 1 the working year, 2 two years
// back; a reversed period spans the same years; a code the table does not
// use counts no year.
TEST(AlgorithmRow, CalendarYearsOfTheRowsFromTheWorkingYear) {
    EXPECT_EQ(calendarYear(0, 2023), 2022);
    EXPECT_EQ(calendarYear(1, 2023), 2023);
    EXPECT_EQ(calendarYear(2, 2023), 2021);
    EXPECT_EQ(calendarYear(5, 2023), 0);
    struct Case {
        std::vector<AlgorithmRow> rows;
        int first, last;
    } cases[] = {
        {{}, 0, 0},
        {{row("50511", "+", "01", "W", 1, 0, 12, 0)}, 2022, 2022},
        {{row("50511", "+", "01", "W", 1, 0, 12, 0), row("4014", "+", "02", "X", 1, 1, 12, 1)}, 2022, 2023},
        {{row("50511", "+", "01", "W", 12, 2, 11, 0)}, 2021, 2022},
        {{row("50511", "+", "01", "W", 5, 0, 12, 2)}, 2021, 2022},
        {{row("50511", "+", "01", "W", 1, 7, 12, 0)}, 2022, 2022},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty span, where 0 stands for no year. An unused code also
        // yields 0 from calendarYear, so it must be skipped: counted as a year, code 7 in the last
        // case would pull first below 2022.
        YearSpan span;
        for (const auto& r : c.rows) span.add(r, 2023);
        EXPECT_EQ(span.first, c.first) << c.rows.size();
        EXPECT_EQ(span.last, c.last) << c.rows.size();
    }
}

// The first text must begin with the whole of the second. "40111  " fails against "4011   "
// because a 1 stands where a blank is asked for, yet passes against the unpadded "4011". Asterisks
// are no wildcards here.
TEST(KeyMatches, TrailingBlanksArePartOfTheKey) {
    EXPECT_TRUE(keyMatches(" 21    ", " 21  "));
    EXPECT_FALSE(keyMatches(" 211   ", " 21  "));
    EXPECT_TRUE(keyMatches("4011   ", "4011   "));
    EXPECT_FALSE(keyMatches("40111  ", "4011   "));
    EXPECT_TRUE(keyMatches("40111  ", "4011"));
    EXPECT_FALSE(keyMatches("2315   ", "23155"));
    EXPECT_FALSE(keyMatches("*****  ", "50511  "));
}

// One item component over its period, against a vector whose element i is
// 2^(i-1) grosze: the expected sum names the archive indexes taken.
TEST(ItemOverPeriod, TakesTheMonthsInsideTheWindow) {
    const int year = 2026;
    struct Case {
        const char* what;
        int miesArc, rokArc;
        AlgorithmRow r;
        rt::Money expected;
    } cases[] = {
        {"open January: the working year gives January only", 12, 2025, row("50511", "+", "01", "W", 1, 1, 12, 1),
         bit(1)},
        {"open July: the previous January to July", 6, 2026, row("50511", "+", "01", "W", 1, 0, 12, 1), bits(1, 19)},
        {"open January of the next year: months past index 25 add nothing", 12, 2026,
         row("50511", "+", "01", "W", 1, 2, 12, 1), bits(2, 25)},
        {"whole period after the open month", 12, 2025, row("50511", "+", "01", "W", 3, 1, 12, 1), rt::Money()},
        {"whole period before the window", 12, 2026, row("50511", "+", "01", "W", 1, 2, 11, 2), rt::Money()},
        {"minus subtracts", 12, 2026, row("50511", "-", "01", "W", 1, 1, 12, 1), -bits(2, 13)},
        {"a blank sign subtracts", 12, 2026, row("50511", " ", "01", "W", 1, 1, 12, 1), -bits(2, 13)},
        {"a reversed period covers no month", 12, 2026, row("50511", "+", "01", "W", 6, 1, 3, 1), rt::Money()},
    };
    testing::MemoryArchive a;
    a.addItem("00001", "01");
    const ArchiveVector& v = a.vectors["0000101"];
    for (const Case& c : cases) {
        // The open position is 12 * yearValue + month, and a month's archive index is the open
        // position less its own plus one; indexes 1 to 25 count. Open July 2026 is position 19, so
        // row positions 1 to 19 take indexes 19 down to 1 and later months drop out. Open January
        // 2027 is 25, which puts position 24 at index 2.
        OpenMonth o = OpenMonth::after(c.miesArc, c.rokArc, year);
        EXPECT_EQ(itemOverPeriod(c.r, o, &v), c.expected) << c.what;
    }
    // The first case gives bit(1) for this same row and open month, so the zero comes from the
    // missing vector alone.
    EXPECT_EQ(itemOverPeriod(cases[0].r, OpenMonth::after(12, 2025, year), nullptr), rt::Money());
}

// The amount is the number times the month count, with no archive window to cut it. Month 7 of
// code 0 to month 6 of code 1 is positions 7 to 18: 12 months at 100 zloty. A reversed period is
// not clamped to zero, since positions 18 to 15 count 15 - 18 + 1 = -2. The last product needs 64
// bits.
TEST(NumberOverPeriod, NumberTimesMonthsWithoutSign) {
    struct Case {
        AlgorithmRow r;
        int64_t grosze;
    } cases[] = {
        {row("50511", "+", "  ", "100", 7, 0, 6, 1), 1200'00},
        {row("50511", "-", "  ", "100", 7, 0, 6, 1), 1200'00},  // the sign is not applied
        {row("50511", "+", "01", " 007 ", 1, 1, 3, 1), 21'00},  // digits win over the code
        {row("50511", "+", "  ", "5", 6, 1, 3, 1), -10'00},     // reversed: -2 months
        {row("50511", "+", "  ", "5", 6, 1, 5, 1), 0},
        {row("50511", "+", "  ", "99999999999", 1, 2, 12, 1), 99999999999LL * 36 * 100},
    };
    for (const Case& c : cases) EXPECT_EQ(numberOverPeriod(c.r).grosze(), c.grosze) << c.r.sLubL;
}

TEST(ComponentVector, CalendarOrderInsideTheWindow) {
    const int year = 2026;
    testing::MemoryArchive a;
    a.addItem("00001", "01");
    const ArchiveVector& v = a.vectors["0000101"];
    // firstIndex is the higher index, because calendar order walks the archive backwards: element
    // k holds index firstIndex - k.
    auto expectIndexes = [&](const std::vector<rt::Money>& got, int firstIndex, int lastIndex, int sign,
                             const char* what) {
        ASSERT_EQ(got.size(), static_cast<size_t>(firstIndex - lastIndex + 1)) << what;
        for (size_t k = 0; k < got.size(); ++k)
            EXPECT_EQ(got[k], sign > 0 ? bit(firstIndex - static_cast<int>(k)) : -bit(firstIndex - static_cast<int>(k)))
                << what << " element " << k + 1;
    };
    expectIndexes(componentVector(row("4011", "+", "01", "W", 1, 1, 12, 1), OpenMonth::after(12, 2025, year), &v), 1, 1,
                  1, "open January: January only");
    expectIndexes(componentVector(row("4011", "+", "01", "W", 1, 1, 12, 1), OpenMonth::after(12, 2026, year), &v), 13,
                  2, 1, "open January of the next year: twelve months, January first");
    expectIndexes(componentVector(row("4011", "+", "01", "W", 1, 0, 12, 1), OpenMonth::after(6, 2026, year), &v), 19, 1,
                  1, "open July: nineteen months");
    expectIndexes(componentVector(row("4011", "-", "01", "W", 1, 1, 12, 1), OpenMonth::after(12, 2026, year), &v), 13,
                  2, -1, "minus negates every element");
    // Positions -11 to 24 would be indexes 37 down to 2. The cut at 25 leaves 24 elements, so the
    // first one is January of code 0, not the row's own first month.
    expectIndexes(componentVector(row("4011", "+", "01", "W", 1, 2, 12, 1), OpenMonth::after(12, 2026, year), &v), 25,
                  2, 1, "older months than the window are dropped, not zero-filled");
    EXPECT_TRUE(componentVector(row("4011", "+", "01", "W", 6, 1, 3, 1), OpenMonth::after(12, 2026, year), &v).empty());
    EXPECT_TRUE(
        componentVector(row("4011", "+", "01", "W", 1, 1, 12, 1), OpenMonth::after(12, 2026, year), nullptr).empty());

    // A number yields one element with the whole amount, not one per month, and works without a
    // vector: 5 times -2 months is -10.
    auto number = componentVector(row("4011", "+", "  ", "5", 6, 1, 3, 1), OpenMonth::after(12, 2026, year), nullptr);
    ASSERT_EQ(number.size(), 1u);
    EXPECT_EQ(number[0], rt::Money::fromZloty(-10));
}

// Elements are added first to first, and the sum grows to the longer vector but never shrinks.
// Adding {10, 20, 30} to {1, 2} gives 11, 22 and a new 30; {100} then changes the first alone.
TEST(AddAligned, ByPositionNotByMonth) {
    auto z = [](std::initializer_list<int64_t> g) {
        std::vector<rt::Money> v;
        for (int64_t x : g) v.push_back(rt::Money::fromGrosze(x));
        return v;
    };
    std::vector<rt::Money> sum;
    addAligned(sum, {});
    EXPECT_TRUE(sum.empty());
    addAligned(sum, z({1, 2}));
    EXPECT_EQ(sum, z({1, 2}));
    addAligned(sum, z({10, 20, 30}));
    EXPECT_EQ(sum, z({11, 22, 30}));
    addAligned(sum, z({100}));
    EXPECT_EQ(sum, z({111, 22, 30}));
}

// The row spans twelve months and carries a minus, yet 40 is neither multiplied nor negated. It
// counts for a depth from 1 to zaglarch inclusive: 24 of 24 gives 40, while 25 of 24 and 3 of 2
// give zero.
TEST(SinglePeriod, NumberCountsOnceWithinTheArchiveDepth) {
    AlgorithmRow r = row("2315", "-", "  ", "40", 1, 1, 12, 1);
    // Working date March 2026, last archived February 2026: `_mies` 1 is
    // February, the last archived month (depth 1).
    struct Case {
        double mies;
        double zaglarch;
        int64_t zloty;
    } cases[] = {{1, 24, 40}, {0, 24, 0}, {24, 24, 40}, {25, 24, 0}, {-1, 24, 0}, {3, 2, 0}};
    for (const Case& c : cases) {
        double depth = singlePeriodDepth(c.mies, 2, 2026, 2026, 3);
        EXPECT_EQ(numberForSinglePeriod(r, depth, c.zaglarch), rt::Money::fromZloty(c.zloty))
            << "_mies " << c.mies << " zaglarch " << c.zaglarch;
    }
}

}  // namespace
}  // namespace algorithms
