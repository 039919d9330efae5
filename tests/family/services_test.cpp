// The family's pure services against their contracts: identifiers,
// amounts and roundings, pictures, text and file-name helpers, the tax
// scales.
#include <gtest/gtest.h>

#include "family/amounts.h"
#include "family/identifiers.h"
#include "family/register_data.h"
#include "family/tax_scale.h"
#include "family/text_helpers.h"
#include "rt/functions.h"

using rt::Money;

namespace {

// Runs tables of inputs and expected results through the family functions, then reaches some of
// the same services by name through rt::Functions. Money values are built from whole grosze by gr,
// so expected amounts are compared as integers with no binary fraction in them. The loops use
// EXPECT checks and stream the input or the picture into the message, so one failing row is named
// and the rows after it still run. The tax test finds its scale through table(), and the by-name
// test must fill its own registry before the first call.
Money gr(int64_t g) { return Money::fromGrosze(g); }

TEST(Identifiers, PeselChecksumAndDate) {
    struct Case {
        const char* pesel;
        bool valid;
    };
    // The check digit comes from a weighted sum of the first ten digits. For 44051401359 the
    // weights 1, 3, 7, 9 repeated give 101, and 10 - 1 = 9 is the last digit. The number must also
    // hold a real date.
    const Case cases[] = {
        {"44051401359", true},                                         // 14 May 1944
        {"02270803624", true},                                         // 8 July 2002 (month + 20)
        {"00222900016", true},                                         // 29 February 2000
        {"81123100015", true},                                         // 31 December 1981
        {"44051401358", false},                                        // wrong check digit
        {"99022900014", false},                                        // 29 February 1999 does not exist
        {"4405140135", false},                                         // ten digits
        {"4405140135a", false}, {"", false}, {" 44051401359 ", true},  // blanks around, as a field holds it
    };
    for (const auto& c : cases) EXPECT_EQ(family::peselValid(c.pesel), c.valid) << c.pesel;
    EXPECT_TRUE(family::peselBlankOrValid("           "));  // a blank field is acceptable
    // Only blankness is excused: a filled field with a wrong check digit still fails.
    EXPECT_FALSE(family::peselBlankOrValid("44051401358"));
}

TEST(Identifiers, NipChecksum) {
    struct Case {
        const char* nip;
        bool valid;
    };
    // For 5260250274 the weighted sum of the first nine digits is 169, and 169 mod 11 = 4, the
    // last digit. 1000000160 gives 54, remainder 10, which no single digit can match. Dashes may
    // group the digits in more than one way, but not stand at either end.
    const Case cases[] = {
        {"5260250274", true},
        {"526-025-02-74", true},
        {"123-45-63-218", true},
        {"1111111111", true},
        {"5260250275", false},
        {"1000000160", false},  // remainder 10
        {"526025027", false},
        {"52602502741", false},
        {"-5260250274", false},
        {"526 025 02 74", false},
        {"5260250274-", false},
        {"52-60-25-02-74-1", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(family::nipValid(c.nip), c.valid) << c.nip;
    // Unlike nipValid, which rejects the empty string above, this check lets an empty field pass.
    EXPECT_TRUE(family::validNip(""));
    EXPECT_EQ(family::formatNip("5260250274"), "526-025-02-74");
    // The stored grouping is dropped and the digits are grouped anew as 3-3-2-2, so 123-45-63-218
    // comes out as 123-456-32-18.
    EXPECT_EQ(family::formatNip("123-45-63-218 "), "123-456-32-18");
    EXPECT_EQ(family::formatNip(" 12345 "), "12345");  // not a NIP: as stored, trimmed
    // Blanks, tabs and carriage returns off both ends, whatever their mix.
    EXPECT_EQ(family::formatNip("  \t 5260250274 \r          "), "526-025-02-74");
    // Only the ends are trimmed; the blank inside stays, and five digits are not regrouped.
    EXPECT_EQ(family::formatNip("\r         12 345\t           "), "12 345");
    EXPECT_EQ(family::formatNip(std::string(20, ' ')), "");
}

TEST(Amounts, WholeZlotyAndGroszeJoinBack) {
    const int64_t cases[] = {0, 1, 99, 100, 125, 12345678, -1, -25, -125, -100, -9999};
    for (int64_t g : cases) {
        Money a = gr(g);
        Money z = family::wholeZlotyOf(a);
        int p = family::groszePartOf(a);
        // The first part must be whole zlotys, so nothing of the grosze may remain in it.
        EXPECT_EQ(z.grosze() % 100, 0) << g;
        EXPECT_EQ(z.grosze() + p, g) << g;  // the pair joins back to the amount
        EXPECT_LT(std::abs(p), 100);
        if (g >= 0) {
            EXPECT_GE(p, 0);
        }
    }
    // The loop alone would also accept a split rounded down, -200 and +75, since it joins back to
    // -125 too. These two lines settle it: -100 and -25, both parts on the amount's side of zero.
    EXPECT_EQ(family::wholeZlotyOf(gr(-125)), gr(-100));  // cut toward zero
    EXPECT_EQ(family::groszePartOf(gr(-125)), -25);
}

TEST(Amounts, StatutoryRounding) {
    struct Case {
        int64_t in, out;
    };
    // Halves go away from zero on both sides: 150 grosze become 200 and -150 become -200, while
    // 149 and -49 fall back to 100 and 0.
    const Case cases[] = {
        {0, 0},       {149, 100},   {150, 200}, {151, 200},  {199, 200},       {100, 100},
        {-149, -100}, {-150, -200}, {-49, 0},   {-50, -100}, {123449, 123400}, {123450, 123500},
    };
    for (const auto& c : cases) EXPECT_EQ(family::roundForForm(gr(c.in), 1), gr(c.out)) << c.in;
    // With 0 as the second argument the amount keeps its grosze.
    EXPECT_EQ(family::roundForForm(gr(151), 0), gr(151));
}

TEST(Amounts, Pictures) {
    struct Case {
        rt::Value v;
        const char* pic;
        const char* out;
    };
    // The result is as wide as the picture, and a number that does not fit becomes stars. -999
    // overflows "999" because the minus sign needs a place too. Group blanks appear only between
    // digits, and negative zero shows no sign. With "@R" the dash is inserted into the text;
    // without it the dash already in the text takes that place.
    const Case cases[] = {
        {rt::Value(1234567.5), "999 999 999.99", "  1 234 567.50"},
        {rt::Value(0.05), "999 999 999.99", "          0.05"},
        {rt::Value(-12.3), "999 999.99", "    -12.30"},
        {rt::Value(12345.0), "9999", "****"},
        // Whole numbers and fractions, rounded half away from zero where
        // the picture has fewer decimals than the value.
        {rt::Value(0.0), "999 999 999 999", "              0"},
        {rt::Value(-0.0), "999 999 999 999", "              0"},
        {rt::Value(-4200.0), "999 999 999 999", "         -4 200"},
        {rt::Value(123456789012.0), "999 999 999 999", "123 456 789 012"},
        {rt::Value(12.5), "999 999", "     13"},
        {rt::Value(-12.5), "999 999", "    -13"},
        {rt::Value(0.45), "9.9", "0.5"},
        {rt::Value(7.0), "99.999", " 7.000"},
        {rt::Value(-999.0), "999", "***"},
        {rt::Value("12345"), "@R 99-999", "12-345"},
        {rt::Value("12-345"), "99-999", "12-345"},
        {rt::Value("abc"), "!!!", "ABC"},
    };
    for (const auto& c : cases) EXPECT_EQ(family::formatByPicture(c.v, c.pic), c.out) << c.pic;
    // "#" right-aligns and "" left-aligns; neither shows a fill character
    // (the preview's "2###2" and "00-950####Warszawa").
    EXPECT_EQ(family::placeInField("12", 5, "#"), "   12");
    EXPECT_EQ(family::placeInField("12", 4, ""), "12  ");
    EXPECT_EQ(family::placeInField("12", 4, "*"), "**12");
    // A text longer than its field loses its right end.
    EXPECT_EQ(family::placeInField("123456", 4, ""), "1234");
}

TEST(TextHelpers, AlignAndCentre) {
    EXPECT_EQ(family::fitToWidth("abc", 5), "abc  ");
    EXPECT_EQ(family::fitToWidth("abcdef", 3), "abc");
    EXPECT_EQ(family::centredText("  ab ", 6), "  ab  ");
    // The text is trimmed first, and an odd spare blank goes to the right: three spare columns
    // split as one and two.
    EXPECT_EQ(family::centredText("ab", 5), " ab  ");
}

TEST(TextHelpers, FileNamesCannotLeaveTheirDirectory) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Separators, control characters and the characters *?"<>| are dropped, leading dots and
    // blanks go, and a run of dots inside shrinks to one. A name with nothing left becomes "_", so
    // the result is not empty.
    const Case cases[] = {
        {"Kowalski_Jan_44051401359_PIT-11.xml", "Kowalski_Jan_44051401359_PIT-11.xml"},
        {"..\\..\\etc\\passwd", "etcpasswd"},
        {"../x.xml", "x.xml"},
        {"a/b\\c:d", "abcd"},
        {"..", "_"},
        {".", "_"},
        {"a..b", "a.b"},
        {"x\ny\tz\x7f.xml", "xyz.xml"},
        {"Co*?\"<>|.xml", "Co.xml"},
        {"   ", "_"},
        {" .hidden", "hidden"},
    };
    for (const auto& c : cases) EXPECT_EQ(family::cleanFileName(c.in), c.out) << c.in;
}

TEST(TextHelpers, BlankDirectoryIsRefused) {
    EXPECT_FALSE(family::ensureDirectory(""));
    EXPECT_FALSE(family::ensureDirectory("    "));
}

// Returns a reference into the list of statutory tables, so that list must outlive the call. An
// unknown name records a failure and yields an empty static table, which keeps the reference valid
// and lets the remaining rows run.
const family::TaxTable& table(const char* name) {
    for (const auto& t : family::statutoryTables())
        if (t.name == name) return t;
    static family::TaxTable none;
    ADD_FAILURE() << "no table " << name;
    return none;
}

TEST(TaxScale, EachYearAtItsThresholds) {
    struct Case {
        const char* table;
        int64_t base, tax;
    };
    // Bases and taxes are in grosze. For SKALA2022, 12% of 120 000 zl less 3 600 gives 10 800 zl,
    // and the next 10 000 zl add 32%, making 14 000. A zero or negative base gives no tax.
    const Case cases[] = {
        {"SKALA2018", 500000, 0},         {"SKALA2018", 800000, 0},
        {"SKALA2018", 1000000, 71359},    {"SKALA2018", 1300000, 178398},
        {"SKALA2018", 8552800, 1483902},  {"SKALA2018", 10000000, 1966409},
        {"SKALA2018", 12700000, 2866608}, {"SKALA2018", 20000000, 5202608},
        {"SKALA2019", 8552800, 1463292},  {"SKALA2019", 800000, 0},
        {"SKALA2019A", 8552800, 1483902}, {"SKALA2019B", 1300000, 168488},
        {"SKALA2020", 1300000, 168488},   {"SKALA2020", 8552800, 1401464},
        {"SKALA2021", 12700000, 2781080}, {"SKALA2022", 3000000, 0},
        {"SKALA2022", 12000000, 1080000}, {"SKALA2022", 13000000, 1400000},
        {"SKALA2022A", 3000000, 0},       {"SKALA2022A", 12000000, 1530000},
        {"SKALA2023", 5000000, 240000},   {"SKALA2023", 0, 0},
        {"SKALA2023", -100000, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(family::taxOn(table(c.table), gr(c.base)), gr(c.tax)) << c.table << " " << c.base;
    EXPECT_EQ(family::annualTableName(2022), "SKALA2022");
    // A year without an annual table gives an empty name.
    EXPECT_EQ(family::annualTableName(2017), "");
}

TEST(ByName, AmountServicesTakeNumbersExactly) {
    rt::Functions f;
    // The names are known to this local registry only after this call.
    family::registerFamilyData(f);
    const double amounts[] = {1234.56, -0.25, -1.25, 0.1 + 0.2, 99.99, -999999999.99, 0.0};
    for (double x : amounts) {
        double z = f.call("E_INT", {x}).asNum();
        double g = f.call("DAJ_GROSZE", {x}).asNum();
        // E_INT gives zlotys and DAJ_GROSZE a count of grosze, so -1.25 splits into -1 and -25.
        // Joining them as Money ignores the binary tail of 0.1 + 0.2.
        EXPECT_EQ(Money::fromDouble(z) + Money::fromGrosze(static_cast<int64_t>(g)), Money::fromDouble(x)) << x;
    }
    struct Case {
        double in, out;
    };
    // Halves again go away from zero, now on plain numbers: 2.5 gives 3 and -2.5 gives -3.
    const Case rounding[] = {{2.5, 3}, {2.49, 2}, {-2.5, -3}, {-2.49, -2}, {0.1 + 0.4, 1}, {1.005, 1}};
    for (const auto& c : rounding) EXPECT_EQ(f.call("LICZ_ZAOKR", {c.in, 1}).asNum(), c.out) << c.in;
    EXPECT_TRUE(f.call("VPESEL", {"44051401359", 2}).asBool());
    EXPECT_FALSE(f.call("VNIP", {"5260250275", 3}).asBool());
    EXPECT_EQ(f.call("CZYSC_TEXT", {"..\\a.xml"}).asText(), "a.xml");
    EXPECT_EQ(f.call("E_TRANSFOR", {"12345", "@R 99-999"}).asText(), "12-345");
    // Arguments of the wrong type are no amount, not a failure.
    EXPECT_EQ(f.call("E_INT", {"abc"}).asNum(), 0);
}

}  // namespace
