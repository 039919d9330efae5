/*
 * Exercises dates, values and their operators directly from C++, with no expression compiled.
 * Dates are checked as day numbers first, and the operators then build on them for comparison and
 * arithmetic. Where two texts are compared, the exact switch is passed as an argument, so no test
 * changes the global settings. The last tests cover how a value is overwritten in place and when
 * two values share one array.
 */
#include <gtest/gtest.h>

#include "rt/error.h"
#include "rt/ops.h"
#include "rt/settings.h"

using namespace rt;

namespace {

Date ymd(int y, int m, int d) { return Date::fromYmd(y, m, d); }

// Each date is turned into its day number and back. Weekdays run from Sunday as 1 to Saturday as
// 7, which equals (day + 1) % 7 + 1: for 2451545 the remainder is 6, giving 7.
TEST(Dates, JulianDayNumbersRoundTrip) {
    struct Case {
        int y, m, d;
        int32_t jdn;
        int dow;
    } cases[] = {
        {2000, 1, 1, 2451545, 7},  // a Saturday
        {2024, 2, 29, 2460370, 5}, {1900, 3, 1, 2415080, 5}, {1, 1, 1, 1721426, 2}, {9999, 12, 31, 5373484, 6},
    };
    for (auto& c : cases) {
        Date d = ymd(c.y, c.m, c.d);
        EXPECT_EQ(d.day, c.jdn) << c.y;
        int y, m, dd;
        d.ymd(y, m, dd);
        // Year, month and day are packed into one number, so a failure shows the whole date, such
        // as 20240229.
        EXPECT_EQ(y * 10000 + m * 100 + dd, c.y * 10000 + c.m * 100 + c.d);
        EXPECT_EQ(d.dow(), c.dow) << c.y;
    }
}

// 1900 divides by 100 but not by 400 and so has no 29 February, while 2000 has one.
TEST(Dates, InvalidGivesTheEmptyDate) {
    EXPECT_TRUE(ymd(2023, 2, 29).empty());
    EXPECT_TRUE(ymd(1900, 2, 29).empty());
    EXPECT_FALSE(ymd(2000, 2, 29).empty());
    EXPECT_TRUE(ymd(2024, 13, 1).empty());
    EXPECT_TRUE(ymd(2024, 4, 31).empty());
    // The empty date answers 0 for year and weekday, values no real date in these tests has.
    Date e;
    EXPECT_EQ(e.year(), 0);
    EXPECT_EQ(e.dow(), 0);
}

// With exact off, the left text only has to begin with the right one, so swapping the operands can
// change the answer and an empty right side matches anything. With exact on, trailing blanks on
// either side do not count. For == they do.
TEST(Operators, EqualsOnTextsFollowsExact) {
    struct Case {
        const char* a;
        const char* b;
        bool off, on, exact;  // = with exact off, = with exact on, ==
    } cases[] = {
        {"abc", "ab", true, false, false}, {"ab", "abc", false, false, false},  {"abc", "", true, false, false},
        {"", "", true, true, true},        {"ab  ", "ab", true, true, false},   {"ab", "ab  ", false, true, false},
        {"abc", "abc", true, true, true},  {"Abc", "abc", false, false, false},
    };
    for (auto& c : cases) {
        EXPECT_EQ(equal(Value(c.a), Value(c.b), false), c.off) << c.a << "|" << c.b;
        EXPECT_EQ(equal(Value(c.a), Value(c.b), true), c.on) << c.a << "|" << c.b;
        EXPECT_EQ(exactEqual(Value(c.a), Value(c.b)), c.exact) << c.a << "|" << c.b;
    }
}

TEST(Operators, OrderingIsBytewise) {
    EXPECT_LT(compare(Value("a"), Value("b"), true), 0);
    EXPECT_LT(compare(Value("Z"), Value("a"), true), 0);
    // Bytes must compare as unsigned: 0xA5 is 165, above 'z' at 122, but as a signed char it would
    // be -91 and sort first.
    EXPECT_GT(compare(Value("\xa5"), Value("z"), true), 0);   // 852 bytes above ASCII
    EXPECT_EQ(compare(Value("abc"), Value("ab"), false), 0);  // prefix with exact off
    EXPECT_GT(compare(Value("abc"), Value("ab"), true), 0);
    EXPECT_LT(compare(Value(ymd(2024, 1, 1)), Value(ymd(2024, 1, 2))), 0);
    EXPECT_LT(compare(Value(false), Value(true)), 0);
    EXPECT_GT(compare(Value(2.5), Value(-1)), 0);
}

TEST(Operators, TextArithmetic) {
    EXPECT_EQ(add(Value("ab "), Value("cd")).asText(), "ab cd");
    // Minus moves the trailing blanks of the left text to the end, so no length is lost: "ab",
    // "cd", then the two blanks. In the next line the left text is all blanks, so "x " comes first
    // and both follow it.
    EXPECT_EQ(sub(Value("ab  "), Value("cd")).asText(), "abcd  ");
    EXPECT_EQ(sub(Value("  "), Value("x ")).asText(), "x   ");
    EXPECT_TRUE(contains(Value("b"), Value("abc")));
    // An empty text is not found in anything, although a search in std::string would report it at
    // position 0.
    EXPECT_FALSE(contains(Value(""), Value("abc")));
    EXPECT_FALSE(contains(Value("abcd"), Value("abc")));
}

TEST(Operators, DateArithmetic) {
    Date d = ymd(2024, 2, 28);
    EXPECT_EQ(add(Value(d), Value(1)).asDate(), ymd(2024, 2, 29));
    EXPECT_EQ(add(Value(2), Value(d)).asDate(), ymd(2024, 3, 1));
    // 28 February is day 59 of the year, so going back 59 days lands on the last day of the year
    // before.
    EXPECT_EQ(sub(Value(d), Value(59)).asDate(), ymd(2023, 12, 31));
    EXPECT_EQ(sub(Value(ymd(2025, 1, 1)), Value(ymd(2024, 1, 1))).asNum(), 366);
    // The empty date stays empty whatever is added, instead of counting on from its internal
    // number.
    EXPECT_TRUE(add(Value(Date{}), Value(5)).asDate().empty());
    // 31 December 9999 is the last date allowed; one day more is an error, not an empty date.
    EXPECT_THROW(add(Value(ymd(9999, 12, 31)), Value(1)), Error);
}

TEST(Operators, MixedTypesAreErrors) {
    Value n(1), t("a"), d(ymd(2024, 1, 1)), l(true), nil;
    EXPECT_THROW(add(n, t), Error);
    EXPECT_THROW(add(d, d), Error);
    EXPECT_THROW(sub(n, d), Error);
    EXPECT_THROW(mul(t, n), Error);
    EXPECT_THROW(equal(n, t), Error);
    EXPECT_THROW(compare(l, n), Error);
    EXPECT_THROW(compare(nil, nil), Error);
    // Division by zero must throw and not yield the infinity that plain floating point would give.
    EXPECT_THROW(div(n, Value(0)), Error);
    EXPECT_THROW(mod(n, Value(0)), Error);
    EXPECT_THROW(negate(t), Error);
    EXPECT_THROW(logicalNot(n), Error);
    EXPECT_THROW(contains(n, t), Error);
    EXPECT_THROW(Value("x").asNum(), Error);
    // Equality with nil is allowed for any type.
    EXPECT_FALSE(equal(n, nil));
    // Nil may be tested for equality but has no order, which is why compare(nil, nil) above
    // throws.
    EXPECT_TRUE(exactEqual(nil, nil));
}

TEST(Values, ArraysAreSharedAndTypeLettersMatch) {
    Value a = Value::array(2);
    Value b = a;
    b.asArray()[0] = Value(5);
    EXPECT_EQ(a.asArray()[0].asNum(), 5);
    EXPECT_TRUE(exactEqual(a, b));
    // Arrays are equal by identity, not by content: a second array of the same length is a
    // different one.
    EXPECT_FALSE(exactEqual(a, Value::array(2)));
    std::string letters;
    for (const Value& v : {Value(), Value(true), Value(1), Value("x"), Value(Date{}), Value::array()})
        letters += v.typeLetter();
    EXPECT_EQ(letters, "ULNCDA");
}

// The in-place setters give what plain assignment gives, from and to every
// type: a number or a text kept in its slot, anything else replaced.
TEST(Values, InPlaceAssignmentMatchesPlainAssignment) {
    // Both a long and a short text are listed because a string may keep short content inside
    // itself and long content on the heap, and overwriting has to work from either.
    const std::vector<Value> values = {
        Value(),        Value(true), Value(2.5), Value(std::string(40, 'x')), Value("short"), Value(ymd(2022, 12, 31)),
        Value::array(1)};
    for (const Value& from : values)
        for (const Value& start : values) {
            // Two separate copies, so that neither way of assigning can influence the other or the
            // table the loops read from.
            Value plain = start, inPlace = start;
            plain = from;
            inPlace.assign(from);
            EXPECT_EQ(inPlace.typeLetter(), from.typeLetter());
            EXPECT_TRUE(inPlace.identical(plain)) << start.typeLetter() << " <- " << from.typeLetter();
            Value number = start;
            number.setNumber(-7.25);
            EXPECT_TRUE(number.identical(Value(-7.25))) << start.typeLetter();
        }
    // An array is shared, not copied, as by plain assignment.
    Value a = Value::array(1), b;
    b.assign(a);
    b.asArray()[0] = Value(1);
    EXPECT_EQ(a.asArray()[0].asNum(), 1);
}

// A number or a text set in place turns a value of any kind into exactly
// the value made from it; an array it held is let go, its other holders
// keep it; a text may be set from a part of the value's own text.
TEST(Values, NumbersAndTextsSetInPlace) {
    // The array is held here and again in kinds, so the copies overwritten in the loop are never
    // its last holder. Its size is checked after the loop.
    Value shared = Value::array(1);
    const Value kinds[] = {Value(),
                           Value(true),
                           Value(7),
                           Value("a text longer than the short form"),
                           Value(std::string()),
                           Value(ymd(2024, 2, 29)),
                           shared};
    for (const Value& before : kinds) {
        SCOPED_TRACE(std::string(1, before.typeLetter()));
        Value n = before;
        n.setNumber(-12.5);
        EXPECT_TRUE(exactEqual(n, Value(-12.5)));
        for (const char* text : {"", "Opole", "a text longer than the short form of a string"}) {
            Value t = before;
            t.setText(text);
            EXPECT_TRUE(exactEqual(t, Value(text))) << text;
        }
    }
    EXPECT_EQ(shared.asArray().size(), 1u);
    Value own("Urzad Skarbowy Opole");
    // The view points into the text being replaced: offset 6, length 8 is "Skarbowy". setText must
    // therefore not destroy the old characters before it has taken the new ones.
    own.setText(std::string_view(own.asText()).substr(6, 8));
    EXPECT_EQ(own.asText(), "Skarbowy");
}

}  // namespace
