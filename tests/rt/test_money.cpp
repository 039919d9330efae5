/*
 * Pins down the arithmetic of an amount kept as a signed 64-bit count of grosze, 100 to the złoty.
 * Most tests run a table of inputs and exact results, then probe the limits of int64_t, where a
 * result that does not fit must throw rt::Error instead of wrapping. One rounding rule runs
 * through parsing, formatting, conversion from double, rates and division: halves go away from
 * zero, so 0.005 becomes 1 grosz and -0.005 becomes -1. Doubles are judged by the decimal they
 * stand for, not by their slightly different binary value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/money.h"

namespace {

using rt::Money;

Money g(int64_t grosze) { return Money::fromGrosze(grosze); }

TEST(Money, ParseFieldTexts) {
    struct Case {
        const char* text;
        int64_t grosze;
    };
    // Blank and empty texts count as zero, as an unfilled field would. Digits may be absent on one
    // side of the point, as in -.5 or +3., and digits past the second decimal are rounded, not
    // rejected. The last row is the largest amount that fits.
    const Case cases[] = {
        {" 1234.56", 123456},
        {"-0.05", -5},
        {"0", 0},
        {"   ", 0},
        {"", 0},
        {"12", 1200},
        {"12.5", 1250},
        {"-.5", -50},
        {"+3.", 300},
        {"  -12.34  ", -1234},
        {"0.005", 1},
        {"-0.005", -1},
        {"0.00499", 0},
        {"1.995", 200},
        {"-2.675", -268},
        {"00012.10", 1210},
        {"92233720368547758.07", INT64_MAX},
    };
    for (const Case& c : cases) {
        auto m = Money::tryParse(c.text);
        ASSERT_TRUE(m) << c.text;
        EXPECT_EQ(m->grosze(), c.grosze) << c.text;
    }
    // A lone point or sign has no digit and is refused, as are a decimal comma, an exponent and a
    // space inside the number. 92233720368547758.08 is one grosz above the maximum.
    const char* bad[] = {"1,50",
                         "1e3",
                         "--1",
                         "- 1",
                         "1.2.3",
                         ".",
                         "-",
                         "abc",
                         "*****",
                         "12 34",
                         "92233720368547758.08",
                         "99999999999999999999999"};
    // The same text must fail both ways: tryParse returns an empty result, parse throws.
    for (const char* b : bad) {
        EXPECT_FALSE(Money::tryParse(b)) << b;
        EXPECT_THROW(Money::parse(b), rt::Error) << b;
    }
}

TEST(Money, FormatAsNumericFields) {
    struct Case {
        int64_t grosze;
        int width;
        int decimals;
        const char* text;
    };
    // Width is the total number of characters, padded on the left; 0 means as long as needed. Text
    // that does not fit becomes stars: 1234.56 takes 7 characters, so width 6 gives six of them.
    // Fewer decimals round, 155 giving 1.6, and -4 at one decimal prints 0.0 without a minus sign.
    // INT64_MIN is listed because its magnitude has no positive int64_t.
    const Case cases[] = {
        {123456, 8, 2, " 1234.56"},
        {-5, 5, 2, "-0.05"},
        {-5, 6, 2, " -0.05"},
        {0, 6, 2, "  0.00"},
        {123456, 7, 2, "1234.56"},
        {123456, 6, 2, "******"},
        {150, 3, 0, "  2"},
        {-150, 3, 0, " -2"},
        {149, 3, 0, "  1"},
        {-149, 3, 0, " -1"},
        {155, 5, 1, "  1.6"},
        {-155, 5, 1, " -1.6"},
        {-4, 4, 1, " 0.0"},
        {1, 6, 4, "0.0100"},
        {-100, 0, 2, "-1.00"},
        {INT64_MIN, 0, 2, "-92233720368547758.08"},
        {INT64_MAX, 0, 2, "92233720368547758.07"},
        {7, 0, 2, "0.07"},
        {-90, 0, 2, "-0.90"},
        {1000, 4, 2, "****"},
        {1000, 5, 2, "10.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(g(c.grosze).format(c.width, c.decimals), c.text) << c.grosze << "/" << c.width << "/" << c.decimals;
    EXPECT_EQ(g(-123405).toString(), "-1234.05");
    EXPECT_THROW(g(1).format(5, -1), rt::Error);
}

TEST(Money, FormatParseRoundTrip) {
    // The list stops at INT64_MIN + 1, whose magnitude equals INT64_MAX.
    for (int64_t v : {int64_t(0), int64_t(1), int64_t(-1), int64_t(99), int64_t(-100), int64_t(123456789012),
                      int64_t(-987654321), INT64_MAX, INT64_MIN + 1})
        EXPECT_EQ(Money::parse(g(v).toString()).grosze(), v);
}

TEST(Money, FromDoubleIsExactToTheGrosz) {
    struct Case {
        double v;
        int64_t grosze;
    };
    // 1.005, 2.675 and 0.995 are stored slightly below the half they spell, so multiplying the
    // exact binary value by 100 and rounding would lose a grosz; the expected results follow the
    // written decimal. 0.125 is exact in binary and tests the plain half, 12.5 to 13.
    const Case cases[] = {
        {1234.56, 123456},
        {-0.05, -5},
        {0.1 + 0.2, 30},
        {1.005, 101},
        {-1.005, -101},
        {2.675, 268},
        {0.0049999, 0},
        {0.995, 100},
        {-0.0, 0},
        {1e13 + 0.25, 1000000000000025},
        {4503599627370.49, 450359962737049},
        {0.125, 13},
        {-0.125, -13},
        {5e-324, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Money::fromDouble(c.v).grosze(), c.grosze) << c.v;
    // Every grosz amount survives the trip through a numeric field's double.
    for (int64_t v = -100000; v <= 100000; v += 7) ASSERT_EQ(Money::fromDouble(g(v).toDouble()).grosze(), v) << v;
    for (int64_t v : {int64_t(9007199254740), int64_t(123456789012345)})
        EXPECT_EQ(Money::fromDouble(g(v).toDouble()).grosze(), v);
    EXPECT_THROW(Money::fromDouble(std::nan("")), rt::Error);
    EXPECT_THROW(Money::fromDouble(INFINITY), rt::Error);
    EXPECT_THROW(Money::fromDouble(1e300), rt::Error);
}

TEST(Money, ArithmeticAndOverflow) {
    EXPECT_EQ((g(150) + g(-275)).grosze(), -125);
    EXPECT_EQ((g(150) - g(275)).grosze(), -125);
    EXPECT_EQ((g(150) * 3).grosze(), 450);
    EXPECT_EQ((-g(150)).grosze(), -150);
    Money acc;
    // Ten additions of 0.1 give exactly one złoty because each is converted to 10 grosze first;
    // summed as doubles they would fall just short of 1.
    for (int i = 0; i < 10; ++i) acc += Money::fromDouble(0.1);
    EXPECT_EQ(acc, Money::fromZloty(1));
    const Money arr[] = {g(1), g(2), g(-4)};
    EXPECT_EQ(rt::sumMoney(std::begin(arr), std::end(arr)), g(-1));
    EXPECT_THROW(g(INT64_MAX) + g(1), rt::Error);
    EXPECT_THROW(g(INT64_MIN) - g(1), rt::Error);
    // The sum's own operands at the edges: the last amount that fits, and
    // the words the user is told.
    EXPECT_EQ((g(INT64_MAX - 1) + g(1)).grosze(), INT64_MAX);
    EXPECT_EQ((g(INT64_MIN + 1) - g(1)).grosze(), INT64_MIN);
    EXPECT_THROW(g(INT64_MIN) + g(-1), rt::Error);
    EXPECT_THROW(g(INT64_MAX) - g(-1), rt::Error);
    // Caught by hand because EXPECT_THROW cannot look at the message; ADD_FAILURE covers the path
    // where nothing is thrown. It also shows that += checks for overflow like + does.
    try {
        Money m = g(INT64_MAX);
        m += g(1);
        ADD_FAILURE() << "no overflow";
    } catch (const rt::Error& e) {
        EXPECT_EQ(std::string(e.what()), rt::fromBackquote("kwota poza zakresem (dodawanie)"));
    }
    EXPECT_THROW(-g(INT64_MIN), rt::Error);
    // INT64_MAX / 2 + 1 is 2^62, so doubling it gives 2^63, exactly one above the maximum. The
    // next line overflows in the conversion to grosze, which multiplies by 100.
    EXPECT_THROW(g(INT64_MAX / 2 + 1) * 2, rt::Error);
    EXPECT_THROW(Money::fromZloty(INT64_MAX / 10), rt::Error);
    EXPECT_LT(g(-1), g(0));
    EXPECT_GT(g(100), g(99));
    EXPECT_EQ(g(-5).abs(), g(5));
}

TEST(Money, TimesRateRoundsHalfAwayFromZero) {
    struct Case {
        int64_t grosze;
        const char* rate;
        int64_t result;
    };
    const Case cases[] = {
        {10000, "0.18", 1800},
        {12345, "0.18", 2222},  // 22.221
        {25, "0.5", 13},
        {-25, "0.5", -13},  // 12.5 half cases
        {27, "0.5", 14},
        {-27, "0.5", -14},
        {1, "0.49", 0},
        {1, "-0.5", -1},
        {333, "0.0775", 26},
        {100000, "1.5", 150000},
        {123, "0", 0},
        {123, "-1", -123},
        {7, "0.0714285714285714", 0},
        {1000000, "0.000005", 5},
        {1, "1e0", -999},
    };
    for (const Case& c : cases) {
        // -999 marks a rate that must be refused as text. The continue also skips the double
        // check, since 1e0 read by std::stod is a valid 1.
        if (c.result == -999) {
            EXPECT_THROW(g(c.grosze).times(std::string_view(c.rate)), rt::Error);
            continue;
        }
        EXPECT_EQ(g(c.grosze).times(std::string_view(c.rate)).grosze(), c.result) << c.grosze << "*" << c.rate;
        double d = std::stod(c.rate);
        EXPECT_EQ(g(c.grosze).times(d).grosze(), c.result) << c.grosze << "*" << d;
    }
    // A double rate counts as its decimal, not its binary fraction: 0.285 is
    // stored a little below 0.285, yet 10 grosze times it is the half 2.85.
    EXPECT_EQ(g(5).times(0.3).grosze(), 2);  // 1.5 -> 2
    EXPECT_EQ(g(1).times(0.285).grosze(), 0);
    EXPECT_EQ(g(10).times(0.285).grosze(), 3);  // 2.85 -> 3
    EXPECT_THROW(g(INT64_MAX).times(2.0), rt::Error);
    // The limit applies to the product, not the rate: 1e30 overflows with 1 grosz but gives 0 with
    // an amount of 0. At the other end, INT64_MAX times 1e-30 is far below half a grosz and rounds
    // to 0.
    EXPECT_THROW(g(1).times(1e30), rt::Error);
    EXPECT_EQ(g(0).times(1e30).grosze(), 0);
    EXPECT_THROW(g(1).times(std::nan("")), rt::Error);
    EXPECT_EQ(g(INT64_MAX).times(1e-30).grosze(), 0);
}

TEST(Money, DivisionAndRatio) {
    struct Case {
        int64_t grosze;
        int64_t n;
        int64_t result;
    };
    // 200 / 3 is 66.67 and gives 67; 5 / -2 is -2.5 and gives -3. INT64_MIN / -1 would be one
    // above INT64_MAX, so the loop expects a throw there and ignores that row's result.
    const Case cases[] = {{100, 3, 33},    {200, 3, 67},  {-200, 3, -67}, {150, 100, 2},
                          {-150, 100, -2}, {149, 100, 1}, {5, -2, -3},    {INT64_MIN, -1, 0}};
    for (const Case& c : cases) {
        if (c.grosze == INT64_MIN) {
            EXPECT_THROW(g(c.grosze).dividedBy(c.n), rt::Error);
            continue;
        }
        EXPECT_EQ(g(c.grosze).dividedBy(c.n).grosze(), c.result) << c.grosze << "/" << c.n;
    }
    EXPECT_THROW(g(1).dividedBy(0), rt::Error);
    EXPECT_DOUBLE_EQ(g(50).ratio(g(200)), 0.25);
    EXPECT_THROW(g(1).ratio(g(0)), rt::Error);
}

TEST(Money, RoundToZlotyAndSplit) {
    struct Case {
        int64_t grosze;
        int64_t rounded;
        int64_t truncated;
        int64_t zloty;
        int part;
    };
    // Both parts carry the sign: -150 splits into -1 and -50, and -25 into 0 and -25, where the
    // grosz part alone keeps the minus. That is why fromParts can rebuild each amount as złoty
    // times 100 plus the part.
    const Case cases[] = {
        {149, 100, 100, 1, 49},      {150, 200, 100, 1, 50}, {-149, -100, -100, -1, -49},
        {-150, -200, -100, -1, -50}, {-25, 0, 0, 0, -25},    {-50, -100, 0, 0, -50},
        {49, 0, 0, 0, 49},           {0, 0, 0, 0, 0},        {123499, 123500, 123400, 1234, 99},
        {-100, -100, -100, -1, 0},
    };
    for (const Case& c : cases) {
        Money m = g(c.grosze);
        EXPECT_EQ(m.roundToZloty().grosze(), c.rounded) << c.grosze;
        EXPECT_EQ(m.truncToZloty().grosze(), c.truncated) << c.grosze;
        EXPECT_EQ(m.zloty(), c.zloty) << c.grosze;
        EXPECT_EQ(m.groszePart(), c.part) << c.grosze;
        EXPECT_EQ(Money::fromParts(m.zloty(), m.groszePart()), m) << c.grosze;
    }
    EXPECT_THROW(Money::fromParts(1, 100), rt::Error);
    // INT64_MAX ends in 07 grosze, so it rounds down by 7, and INT64_MIN ends in 08, so it moves
    // up by 8. Rounding by first adding 50 would overflow here.
    EXPECT_EQ(g(INT64_MAX).roundToZloty().grosze(), INT64_MAX - 7);
    EXPECT_EQ(g(INT64_MIN).roundToZloty().grosze(), INT64_MIN + 8);
    // Halves next to the limits round away from zero up to the last whole złoty.
    EXPECT_EQ(g(INT64_MAX - 57).roundToZloty().grosze(), INT64_MAX - 7);
    // INT64_MAX - 57 ends in 50 and rounds up to the last whole złoty; one grosz less ends in 49
    // and drops to the złoty below, INT64_MAX - 107. The two negative checks mirror this.
    EXPECT_EQ(g(INT64_MAX - 58).roundToZloty().grosze(), INT64_MAX - 107);
    EXPECT_EQ(g(INT64_MIN + 58).roundToZloty().grosze(), INT64_MIN + 8);
    EXPECT_EQ(g(INT64_MIN + 59).roundToZloty().grosze(), INT64_MIN + 108);
}

}  // namespace
