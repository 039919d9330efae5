// Values the declaration parts make of the cells: the amount of a (whole
// złoty, grosze) pair taken the short way must be the one Money::fromParts
// makes, and what fromParts refuses still refused; a date text turned
// round part by part, whatever its length.

#include <gtest/gtest.h>

#include <cstdint>

#include "forms/kit/declaration_parts.h"
#include "rt/error.h"
#include "rt/money.h"

TEST(PairAmount, SameAsFromPartsOnBothSidesOfTheShortWay) {
    const struct {
        double zloty, grosze;
    } cases[] = {
        {0, 0},
        {1234, 56},
        {-1, -25},
        {0, -5},
        {12, 99},
        {-12, -99},
        {7.9, 45.6},  // parts taken toward zero, as fromParts' callers cut them
        {-7.9, -45.6},
        {999'999'999'999'999.0, 99},   // the last amount of the short way
        {1'000'000'000'000'000.0, 1},  // past it: through fromParts
        {-1'000'000'000'000'000.0, -1},
        {9.0e16, 0},
    };
    for (const auto& c : cases) {
        const rt::Money want = rt::Money::fromParts(static_cast<int64_t>(c.zloty), static_cast<int>(c.grosze));
        EXPECT_EQ(forms::moneyOfParts(c.zloty, c.grosze), want) << c.zloty << " " << c.grosze;
    }
}

TEST(PairAmount, RefusedAsFromPartsRefuses) {
    EXPECT_THROW(forms::moneyOfParts(1, 100), rt::Error);
    EXPECT_THROW(forms::moneyOfParts(1, -100), rt::Error);
    EXPECT_THROW(forms::moneyOfParts(9.3e16, 0), rt::Error);  // more grosze than are held
}

TEST(IsoDate, PartsTakenWhereTheTextHasThem) {
    const struct {
        const char* dd_mm_yyyy;
        const char* iso;
    } cases[] = {
        {"05-03-1961", "1961-03-05"},
        {"  -  -    ", "    -  -  "},
        {"05-03-19", "19-03-05"},
        {"05-03", "-03-05"},
        {"05", "--05"},
        {"", "--"},
    };
    for (const auto& c : cases) EXPECT_EQ(forms::isoDate(c.dd_mm_yyyy), c.iso) << c.dd_mm_yyyy;
}
