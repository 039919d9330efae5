/*
 * Runs expressions through evaluate() and compares what comes back, shown as text, with the text
 * expected. The fixture turns a value of any type into a string, so one table of pairs can hold
 * numbers, dates, logicals and arrays together. Rows of a table run from top to bottom and share
 * variables and settings, so a row may depend on the ones above it. Some tests also change
 * settings or replace a registered function halfway, and what follows the change relies on it. One
 * test goes without the fixture and calls the date formatter directly.
 */
#include <gtest/gtest.h>

#include "rt/codepage.h"
#include "rt/datefmt.h"
#include "rt/error.h"
#include "rt/eval.h"
#include "rt/functions.h"
#include "rt/numfmt.h"
#include "rt/settings.h"
#include "rt/vars.h"

using namespace rt;

namespace {

// gtest builds a new fixture object for each test, so both members below live for exactly one
// test.
class Std : public ::testing::Test {
protected:
    PrivateFrame frame;
    // Tests write to settings() and do not put the old values back themselves. Rows elsewhere
    // count on the defaults: STR(1.5) shows two decimals, and CTOD('01.01.24') falls in 1924.
    SettingsGuard keep;
    // Evaluates and shows the value as text, so one table holds every type.
    std::string show(const std::string& text) {
        // An Error thrown here is not caught, so a row that fails to evaluate ends its test and
        // the rows after it do not run.
        Value v = evaluate(text);
        switch (v.type()) {
            case Value::Type::Text: return v.asText();
            case Value::Type::Number: {
                char buf[64];
                // Ten significant digits hide binary noise, so a row can say 2.68, and trailing
                // zeros are dropped. A value of eleven digits or more before the point would come
                // out in exponent form.
                std::snprintf(buf, sizeof buf, "%.10g", v.asNum());
                return buf;
            }
            case Value::Type::Logical: return v.asBool() ? ".T." : ".F.";
            case Value::Type::Date: return dtos(v.asDate());
            case Value::Type::Nil: return "NIL";
            // An array shows only its length, {2} for two elements; a row that cares about the
            // contents has to index them.
            case Value::Type::Array: return "{" + std::to_string(v.asArray().size()) + "}";
            case Value::Type::Block: return "{||}";
        }
        return "?";
    }
    // A mismatch is reported and the loop goes on. In tables that build up a variable, one wrong
    // row can therefore make later ones fail too; look at the first failure.
    void table(std::initializer_list<std::pair<const char*, const char*>> cases) {
        for (auto& [text, want] : cases) EXPECT_EQ(show(text), want) << text;
    }
};

// Positions count from 1, a negative start counts from the end, and a start of 0 acts as 1. PADC
// puts the odd filler on the right. Memo lines break at words: at width 5, "ala ma" needs 6
// places, so 'ala ma kota' gives "ala", "ma" and "kota", each padded to 5 by MEMOLINE. A word
// longer than the width is cut, leaving "fgh" of 'abcdefgh' for line two. MEMOTRAN turns
// CHR(13)+CHR(10) into a semicolon but CHR(141)+CHR(10) into a blank.
TEST_F(Std, Texts) {
    table({
        {"LEN('abc')", "3"},
        {"LEN({1,2})", "2"},
        {"SUBSTR('abcdef', 2, 3)", "bcd"},
        {"SUBSTR('abcdef', 4)", "def"},
        {"SUBSTR('abc', 5)", ""},
        {"SUBSTR('abcdef', -2)", "ef"},
        {"SUBSTR('abc', 0, 2)", "ab"},
        {"SUBSTR('abc', 2, -1)", ""},
        {"LEFT('abc', 2)", "ab"},
        {"LEFT('abc', 9)", "abc"},
        {"RIGHT('abc', 2)", "bc"},
        {"RIGHT('abc', -1)", ""},
        {"AT('c', 'abcabc')", "3"},
        {"RAT('c', 'abcabc')", "6"},
        {"AT('', 'abc')", "0"},
        {"AT('x', 'abc')", "0"},
        {"UPPER('abc1')", "ABC1"},
        {"LOWER('ABC')", "abc"},
        {"UPPER(CHR(165))", "\xa4"},
        {"LOWER(CHR(157))", "\x88"},
        {"TRIM(' a  ')", " a"},
        {"RTRIM('a ')", "a"},
        {"LTRIM('  a ')", "a "},
        {"ALLTRIM('  a b  ')", "a b"},
        {"PADR('ab', 4)", "ab  "},
        {"PADL('ab', 4, '0')", "00ab"},
        {"PADC('ab', 5, '*')", "*ab**"},
        {"PADR('abcdef', 3)", "abc"},
        {"PADL('abcdef', 3)", "abc"},
        {"PADR(12, 4)", "12  "},
        {"PADL(1.5, 6)", "  1.50"},
        {"SPACE(3)", "   "},
        {"SPACE(-1)", ""},
        {"REPLICATE('ab', 3)", "ababab"},
        {"REPLICATE('ab', 0)", ""},
        {"STRTRAN('a-b-c', '-')", "abc"},
        {"STRTRAN('a-b-c', '-', '+', 2)", "a-b+c"},
        {"STRTRAN('a-b-c-d', '-', '', 1, 2)", "abc-d"},
        {"STRTRAN('abc', '', 'x')", "abc"},
        {"STUFF('abcdef', 2, 3, 'XY')", "aXYef"},
        {"STUFF('abc', 4, 0, 'd')", "abcd"},
        {"STUFF('abc', 2, 9, '')", "a"},
        {"CHR(65)", "A"},
        {"ASC('A')", "65"},
        {"ASC('')", "0"},
        {"ASC(CHR(200))", "200"},
        {"ISALPHA('a1')", ".T."},
        {"ISDIGIT('1a')", ".T."},
        {"ISUPPER('aB')", ".F."},
        {"ISUPPER(CHR(165))", ".F."},
        {"ISUPPER(CHR(164))", ".T."},
        {"STRZERO(5, 4)", "0005"},
        {"STRZERO(-5, 4)", "-005"},
        {"STRZERO(3.5, 6, 2)", "003.50"},
        {"STRZERO(12345, 3)", "***"},
        {"MLCOUNT('ala ma kota', 5)", "3"},
        {"MEMOLINE('ala ma kota', 5, 2)", "ma   "},
        {"MEMOLINE('abcdefgh', 5, 2)", "fgh  "},
        {"MLCOUNT('a' + CHR(13) + CHR(10) + 'b', 10)", "2"},
        {"MLCOUNT('', 10)", "0"},
        {"MEMOLINE('x', 4, 3)", "    "},
        {"MEMOTRAN('a' + CHR(13) + CHR(10) + 'b' + CHR(141) + CHR(10) + 'c')", "a;b c"},
        {"DESCEND('A') < DESCEND('B')", ".F."},
    });
}

// _P reaches fromBackquote by name, and a later registration replaces it
// even for expressions compiled before (the installer's identity).
// The text functions with an edit in place give, alone, joined and nested,
// what their calls give; any other argument goes to the call, whose error
// names the function.
TEST_F(Std, TextEditsInPlaceGiveWhatTheCallsGive) {
    // s has blanks at both ends and inside, mixed case and letters above ASCII, so each of the six
    // functions has something to change. e is blank throughout and trims to nothing; n is there to
    // be refused.
    vars().declarePrivate("s", Value(fromBackquote("  Kowal`ski `Lo`dz`  ")));
    vars().declarePrivate("e", Value(std::string("   ")));
    vars().declarePrivate("n", Value(5));
    for (const char* fn : {"UPPER", "LOWER", "TRIM", "RTRIM", "LTRIM", "ALLTRIM"}) {
        SCOPED_TRACE(fn);
        const std::string f(fn);
        for (const char* var : {"s", "e"}) {
            const std::string text = vars().get(var).asText();
            // Calling through the registry compiles no expression, so this result is the yardstick
            // for the compiled forms below.
            const std::string want = functions().call(f, {Value(text)}).asText();
            EXPECT_EQ(show(f + "(" + var + ")"), want);
            EXPECT_EQ(show("'<' + " + f + "(" + var + ") + '>'"), "<" + want + ">");
            // The variable is read again after the edit. If the edit worked on the variable's own
            // text instead of a copy, the second half would no longer equal the text saved above.
            EXPECT_EQ(show(f + "(" + var + ") + " + var), want + text);
            // The inner UPPER is done here in C++, so only the outer function is left to the
            // registry when the nested form is compared.
            const std::string upper = upper852(text);
            EXPECT_EQ(show(f + "(UPPER(" + var + ")) + '|'"), functions().call(f, {Value(upper)}).asText() + "|");
        }
        // evaluate() is expected to throw, which skips the ADD_FAILURE line; that line runs only
        // if the number was accepted.
        try {
            evaluate(f + "(n)");
            ADD_FAILURE() << "a number was taken";
        } catch (const Error& err) {
            EXPECT_NE(std::string(err.what()).find(f), std::string::npos) << err.what();
        }
    }
}

TEST_F(Std, BackquoteByName) {
    // The expected literal is split because a hex escape swallows every hex digit after it:
    // written in one piece, \x88 followed by "atnik" would be read as \x88a.
    EXPECT_EQ(show("_p('Pl`atnik')"),
              "P\x88"
              "atnik");
    EXPECT_EQ(functions().call("_P", {Value("z`o`l`w")}).asText(), fromBackquote("z`o`l`w"));
    EXPECT_EQ(show("_P('')"), "");
    EXPECT_THROW(evaluate("_P(1)"), Error);

    // This has to be compiled before the replacement is registered; otherwise the check on shown
    // would prove no more than the one on a fresh expression.
    Expr shown = compile("_P('a`')");
    // A copy of the function, not the pointer from find(), because the entry is about to be
    // replaced and is needed again for the restore.
    Function standard = *functions().find("_P");
    functions().add("_P", [](Args& a) -> Value { return a[0]; });
    // The fixture does not hold the function table, so the destructor puts the standard _P back,
    // also when a check below throws.
    struct Restore {
        Function fn;
        ~Restore() { functions().add("_P", fn); }
    } restore{standard};
    EXPECT_EQ(shown.eval().asText(), "a`");
    EXPECT_EQ(show("_P('a`')"), "a`");
}

// Halves round away from zero, and as the decimal digits read: 2.675 is stored slightly below its
// written value, yet must give 2.68. A number too wide becomes stars: 1234.5 with two decimals
// needs 7 places and has 6. Without a width, STR uses 10 places plus the point and decimals. MOD
// takes the sign of the divisor, % that of the dividend, so -7 and 3 give 2 and -1.
TEST_F(Std, StrValAndRound) {
    table({
        {"STR(5)", "         5"},
        {"STR(-5)", "        -5"},
        {"STR(1.5)", "         1.50"},
        {"STR(123.456, 8, 2)", "  123.46"},
        {"STR(2.675, 6, 2)", "  2.68"},
        {"STR(-2.5, 3)", " -3"},
        {"STR(12345, 4)", "****"},
        {"STR(1234.5, 6, 2)", "******"},
        {"STR(5, 3, 1)", "5.0"},
        {"STR(-0.001, 6, 2)", "  0.00"},
        {"STR(99.999, 6, 2)", "100.00"},
        {"STR(10^20)", "**********"},
        {"VAL('12.5')", "12.5"},
        {"VAL('  -3')", "-3"},
        {"VAL('1,5')", "1"},
        {"VAL('abc')", "0"},
        {"VAL('')", "0"},
        {"VAL('+7x')", "7"},
        {"VAL('1.2.3')", "1.2"},
        {"ROUND(2.675, 2)", "2.68"},
        {"ROUND(-2.5, 0)", "-3"},
        {"ROUND(1234.5, -2)", "1200"},
        {"ROUND(0.285, 2)", "0.29"},
        {"INT(-3.7)", "-3"},
        {"INT(3.7)", "3"},
        {"ABS(-2)", "2"},
        {"MOD(7, 3)", "1"},
        {"MOD(-7, 3)", "2"},
        {"MOD(7, -3)", "-2"},
        {"-7 % 3", "-1"},
        {"MIN(3, 2)", "2"},
        {"MAX(3, 2)", "3"},
        {"MAX('b', 'a')", "b"},
        {"DTOS(MAX(STOD('20240101'), STOD('20231231')))", "20240101"},
    });
    // Set after the table, whose STR(1.5) row needs two decimals. The result is now 10 + 1 + 4 =
    // 15 characters wide.
    settings().decimals = 4;
    EXPECT_EQ(show("STR(1/3)"), "         0.3333");
}

// The picture fixes the width. On overflow its digit places turn to stars and the point stays; a
// minus sign needs a place too, so -1000 does not fit '9999'. With @R the dash is inserted between
// characters of the text; without it the text must bring its own dash, which takes up that
// position.
TEST_F(Std, Transform) {
    table({
        {"TRANSFORM(1234567.891, '999 999 999.99')", "  1 234 567.89"},
        {"TRANSFORM(5, '999 999 999.99')", "          5.00"},
        {"TRANSFORM(-5, '9999.99')", "  -5.00"},
        {"TRANSFORM(0.5, '999.99')", "  0.50"},
        {"TRANSFORM(12345.6, '9999.99')", "****.**"},
        {"TRANSFORM(-1000, '9999')", "****"},
        {"TRANSFORM(1234567, '9,999,999')", "1,234,567"},
        {"TRANSFORM(1234, '9,999,999')", "    1,234"},
        {"TRANSFORM(1234.5, '@E 9,999.99')", "1.234,50"},
        {"TRANSFORM(0, '@Z 9999')", "    "},
        {"TRANSFORM(12, '@B 9999')", "12  "},
        {"TRANSFORM(42, '*****')", "***42"},
        {"TRANSFORM('12345', '@R 99-999')", "12-345"},
        {"TRANSFORM('12-345', '99-999')", "12-345"},
        {"TRANSFORM('ab', '@!')", "AB"},
        {"TRANSFORM('abcd', '!!X')", "ABc"},
        {"TRANSFORM('ab', '@R !-!-!')", "A-B- "},
        {"TRANSFORM(.T., '')", "T"},
        {"TRANSFORM(.F., 'Y')", "N"},
        {"TRANSFORM(STOD('20240305'), '@D')", "05.03.2024"},
        {"TRANSFORM(1.5, '')", "         1.50"},
        {"TRANSFORM(NIL, '999')", ""},
    });
}

// A text that is no real date gives the empty date, not an error, and DTOS shows that as eight
// blanks. DOW counts from Sunday as 1. DATE() and TIME() change from run to run, so only type and
// length are checked.
TEST_F(Std, Dates) {
    table({
        {"DTOC(STOD('20240305'))", "05.03.2024"},
        {"DTOC(STOD(''))", "  .  .    "},
        {"DTOS(CTOD('5.3.2024'))", "20240305"},
        {"DTOS(CTOD('31.02.2024'))", "        "},
        {"DTOS(CTOD(''))", "        "},
        {"DTOS(CTOD('  .  .    '))", "        "},
        {"DTOS(CTOD('01.01.24'))", "19240101"},
        {"DTOS(STOD('2024022'))", "        "},
        {"DTOS(STOD('20240230'))", "        "},
        {"DTOS(STOD('2024-1-1'))", "        "},
        {"YEAR(STOD('20240305'))", "2024"},
        {"MONTH(STOD('20240305'))", "3"},
        {"DAY(STOD('20240305'))", "5"},
        {"DOW(STOD('20240303'))", "1"},
        {"YEAR(STOD(''))", "0"},
        {"STOD('20240301') - STOD('20240201')", "29"},
        {"DTOS(STOD('20241231') + 1)", "20250101"},
        {"EMPTY(STOD(''))", ".T."},
        {"VALTYPE(DATE())", "D"},
        {"LEN(TIME())", "8"},
    });
    // The epoch is the first year of the hundred that two-digit years fall into: 49 lies before 50
    // and moves on to 2049, while 50 is 1950 itself.
    settings().epoch = 1950;
    EXPECT_EQ(show("DTOS(CTOD('01.01.49'))"), "20490101");
    EXPECT_EQ(show("DTOS(CTOD('01.01.50'))"), "19500101");
    // The one format steers both directions, so DTOC and CTOD are checked as a pair.
    settings().dateFormat = "yyyy-mm-dd";
    EXPECT_EQ(show("DTOC(STOD('20240305'))"), "2024-03-05");
    EXPECT_EQ(show("DTOS(CTOD('2024-03-05'))"), "20240305");
    settings().dateFormat = "dd/mm/yy";
    EXPECT_EQ(show("DTOC(STOD('20240305'))"), "05/03/24");
}

// Each run of d, m or y (any case) is the number filled out with zeros to
// the run's length (at most 8) and cut to its last characters; an empty
// date is blanks.
TEST(DateFormats, RunsOfLettersTakeTheirLength) {
    const struct {
        const char* format;
        int y, m, d;
        const char* text;
    } cases[] = {
        {"dd.mm.yyyy", 2024, 3, 5, "05.03.2024"},
        {"d.m.y", 2024, 3, 25, "5.3.4"},
        {"ddd/mmm/yyy", 2024, 11, 5, "005/011/024"},
        {"yyyyy-MM-DD", 987, 12, 31, "00987-12-31"},
        {"yy", 2000, 1, 1, "00"},
        {"yyyyyyyyyy", 2024, 1, 1, "00002024"},
        {"Rok: yyyy", 2024, 1, 9, "Rok: 2024"},
        {"dd.mm.yyyy", 0, 0, 0, "  .  .    "},
    };
    for (const auto& c : cases) {
        // A year of 0 in the table stands for the empty date, which is default-constructed here.
        const Date d = c.y ? Date::fromYmd(c.y, c.m, c.d) : Date();
        EXPECT_EQ(dateToText(d, c.format), c.text) << c.format;
    }
}

TEST_F(Std, Arrays) {
    // The rows change this one array in turn: {3,1,2,0} after AADD, {0,1,2,3} sorted, {3,2,1,0} by
    // the block, {2,1,0,NIL} after ADEL, {NIL,2,1,0} after AINS, {NIL,2} after ASIZE and {7,7}
    // after AFILL. A comma list yields its last expression, which is the value compared.
    vars().declarePrivate("a", Value());
    table({
        {"LEN(ARRAY(3))", "3"},
        {"LEN(ARRAY(2, 4)[2])", "4"},
        {"a := {3, 1, 2}, AADD(a, 0)", "0"},
        {"LEN(a)", "4"},
        {"ATAIL(a)", "0"},
        {"ASCAN(a, 2)", "3"},
        {"ASCAN(a, 9)", "0"},
        {"ASCAN(a, {|x| x < 2})", "2"},
        {"ASCAN(a, 1, 3)", "0"},
        {"ASCAN(a, 'x')", "0"},
        {"ASORT(a), a[1] + a[4] * 10", "30"},
        {"ASORT(a,,, {|x, y| x > y}), a[1]", "3"},
        {"ADEL(a, 1), VALTYPE(a[4])", "U"},
        {"a[1]", "2"},
        {"AINS(a, 1), VALTYPE(a[1])", "U"},
        {"a[2]", "2"},
        {"ASIZE(a, 2), LEN(a)", "2"},
        {"AFILL(a, 7), a[1] + a[2]", "14"},
        {"b := ACLONE({1, {2}}), b[2][1]", "2"},
        {"c := {1, 2, 3}, d := ARRAY(3), ACOPY(c, d, 2), d[1]", "2"},
        {"ASCAN({'ab', 'abc'}, 'abc')", "2"},
        {"ASCAN({'abc'}, 'ab')", "1"},
        {"s := 0, AEVAL({1, 2, 3}, {|x, i| s += x * i}), s", "14"},
        {"ATAIL({})", "NIL"},
    });
    // A comparator that changes the array or answers nonsense cannot break out.
    EXPECT_NO_THROW(
        evaluate("a := {5,4,3,2,1,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20}, ASORT(a,,, {|x, y| ASIZE(a, 1), .T.})"));
    // A start past the end with a negative count sorts, fills and walks
    // nothing (it made an end before the start).
    table({{"a := {2, 1}, ASORT(a, 3, -5), a[1]", "2"},
           {"AFILL(a, 9, 3, -1), a[2]", "1"},
           {"s := 0, AEVAL(a, {|x| s += x}, 3, -2), s", "0"}});
    // ACLONE of an array that holds itself ends in an error.
    EXPECT_THROW(evaluate("r := {1}, AADD(r, r), ACLONE(r)"), Error);
    // Sizes like these must be refused with rt::Error; a std::bad_alloc from really trying to
    // allocate them would not satisfy the check.
    EXPECT_THROW(evaluate("ARRAY(10^9)"), Error);
    EXPECT_THROW(evaluate("REPLICATE('x', 10^9)"), Error);
}

// SET with a second argument returns the old value and then stores the new one, hence .F., .F.,
// .T. in the three SET(1) rows. An omitted branch of IF gives NIL.
TEST_F(Std, TypesAndBlocks) {
    table({
        {"EMPTY('  ')", ".T."},
        {"EMPTY(' a')", ".F."},
        {"EMPTY(0)", ".T."},
        {"EMPTY(NIL)", ".T."},
        {"EMPTY({})", ".T."},
        {"EMPTY(.F.)", ".T."},
        {"EMPTY(CHR(13) + CHR(10) + CHR(9))", ".T."},
        {"VALTYPE(NIL)", "U"},
        {"VALTYPE('')", "C"},
        {"VALTYPE({})", "A"},
        {"IIF(.T., 1, 2)", "1"},
        {"IF(.F., 1, 2)", "2"},
        {"IIF(.T., 1)", "1"},
        {"VALTYPE(IF(.F., , 1))", "N"},
        {"VALTYPE(IF(.T., , 1))", "U"},
        {"EVAL({|x| x * 2}, 21)", "42"},
        {"SET(1)", ".F."},
        {"SET(1, .T.)", ".F."},
        {"SET(1)", ".T."},
        {"SET(4)", "dd.mm.yyyy"},
    });
    // The SET(1, .T.) row must have reached the flag that C++ code reads, not a copy kept for
    // expressions.
    EXPECT_TRUE(settings().exact);
}

}  // namespace
