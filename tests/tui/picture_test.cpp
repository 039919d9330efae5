// Input fields with pictures: what typing does to the value and the display.

#include <fstream>
#include <iterator>

#include "fixture.h"
#include "tui/get.h"
#include "tui/picture.h"
#include "tui/read.h"

namespace {

using tuitest::Headless;

// Runs fields with pictures through whole reads from scripted keys, then compares the bound
// variable and the cells shown. The table test does this once per row, with a fresh variable and a
// list of one field; the date tests add separators that need no typing and a day that does not
// exist. Settings and keys must be in place before the read starts. The last test needs no screen:
// it compares the sentence given for a refused character.
struct Case {
    const char* name;
    // Its type picks the kind of field, and a text's length limits what fits: three blanks under
    // "@!" take three letters.
    rt::Value start;
    const char* picture;
    const char* keys;
    rt::Value value;      // the variable after the read
    const char* display;  // the field as shown after the read
};

class PictureTable : public Headless {};

TEST_F(PictureTable, TypingThroughPictures) {
    // Fixed template characters go into the value unless the picture has @R: "00950" is stored as
    // "00-950" under "99-999" but as "00950" under "@R 99-999", and both show the dash. Typing
    // overwrites in place, so "ne" over "old " leaves "ned ", while @K empties the field first.
    const Case cases[] = {
        {"amount replaces on first digit", rt::Value(0.0), "999 999 999.99", "\"1234\" \".\" \"5\" ENTER",
         rt::Value(1234.5), "      1 234.50"},
        {"amount whole", rt::Value(17.25), "999 999 999.99", "\"250\" ENTER", rt::Value(250.0), "        250.00"},
        {"amount letters refused", rt::Value(0.0), "999 999 999.99", "\"1a2\" ENTER", rt::Value(12.0),
         "         12.00"},
        {"amount negative", rt::Value(0.0), "999 999 999.99", "\"-45\" ENTER", rt::Value(-45.0), "        -45.00"},
        {"amount kept on Esc", rt::Value(3.0), "999 999 999.99", "\"77\" ESC", rt::Value(3.0), "          3.00"},
        {"month", rt::Value(1.0), "99", "\"12\" ENTER", rt::Value(12.0), "12"},
        {"month one digit", rt::Value(11.0), "99", "\"5\" ENTER", rt::Value(5.0), " 5"},
        {"year", rt::Value(2020.0), "9999", "\"2021\"", rt::Value(2021.0), "2021"},
        {"postcode", rt::Value("      "), "99-999", "\"00950\" ENTER", rt::Value("00-950"), "00-950"},
        {"postcode letters refused", rt::Value("      "), "99-999", "\"0a0b950\" ENTER", rt::Value("00-950"), "00-950"},
        {"postcode @R keeps the dash out", rt::Value("     "), "@R 99-999", "\"00950\"", rt::Value("00950"), "00-950"},
        {"upper case", rt::Value("   "), "@!", "\"pl\xc4\x85\" ENTER", rt::Value("PL\xA4"), "PL\xC4\x84"},
        {"text past the width refused", rt::Value("   "), "XXX", "\"abcdef\"", rt::Value("abc"), "abc"},
        {"template upper", rt::Value("    "), "!!XX", "\"abcd\"", rt::Value("ABcd"), "ABcd"},
        {"letters only", rt::Value("   "), "AAA", "\"a1b2c\"", rt::Value("abc"), "abc"},
        {"scrolling field", rt::Value(std::string(10, ' ')), "@S4", "\"abcdefg\" ENTER", rt::Value("abcdefg   "),
         "abcd"},
        {"scroll and upper", rt::Value(std::string(6, ' ')), "@S3@!", "\"xyz\" ENTER", rt::Value("XYZ   "), "XYZ"},
        {"@K clears on first key", rt::Value("old "), "@K", "\"ne\" ENTER", rt::Value("ne  "), "ne  "},
        {"without @K overwrites", rt::Value("old "), "", "\"ne\" ENTER", rt::Value("ned "), "ned "},
        {"logical", rt::Value(false), "", "\"t\"", rt::Value(true), "T"},
        {"logical Y/N", rt::Value(true), "Y", "\"n\"", rt::Value(false), "N"},
        {"blank zero", rt::Value(0.0), "@Z 9999", "ENTER", rt::Value(0.0), "    "},
        {"european decimal", rt::Value(0.0), "@E 9999.99", "\"12,5\" ENTER", rt::Value(12.5), "  12,50"},
        {"end, backspace", rt::Value("abc "), "", "END BS \"x\" ENTER", rt::Value("abx "), "abx "},
        {"insert mode", rt::Value("abc "), "", "INS \"x\" INS ENTER", rt::Value("xabc"), "xabc"},
        {"delete", rt::Value("abcd"), "", "DEL ENTER", rt::Value("bcd "), "bcd "},
        {"ctrl-y empties the rest", rt::Value("abcd"), "", "RIGHT CTRL-Y ENTER", rt::Value("a   "), "a   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tui::useHeadless();
        // With confirm off a full field is left by itself, so rows such as "2021" in "9999" need
        // no ENTER of their own.
        rt::settings().confirm = false;
        rt::Value var = c.start;
        tui::GetList list;
        list.add(tui::Get::bind(5, 10, var, "var", c.picture));
        tui::screen().setCursor(0, 0);
        tui::headless()->feed(c.keys);
        tui::headless()->feed("ENTER ENTER");  // in case the keys did not end the read
        tui::readModal(list);
        // Numbers also pass on equal amounts alone, so a difference identical() might see between
        // two equal numbers does not fail the row.
        EXPECT_TRUE(var.identical(c.value) || (var.isNumber() && c.value.isNumber() && var.asNum() == c.value.asNum()))
            << "got "
            << (var.isText()     ? var.asText()
                : var.isNumber() ? std::to_string(var.asNum())
                                 : "?");
        std::string expect = c.display;
        // The width is counted in CP852, one byte for each cell. "PL\xC4\x84" is four bytes of
        // UTF-8 but three cells, so counting the UTF-8 bytes would read one cell too many.
        EXPECT_EQ(cells(5, 10, static_cast<int>(rt::utf8ToCp852(expect).size())), expect);
    }
}

TEST_F(PictureTable, DateField) {
    rt::settings().dateFormat = "dd.mm.yyyy";
    rt::Value d(rt::Date{});
    tui::GetList list;
    list.add(tui::Get::bind(2, 2, d, "d"));
    // Eight digits fill the ten columns; the dots are passed over.
    h->feed("\"31122021\"");
    tui::readModal(list);
    ASSERT_TRUE(d.isDate());
    EXPECT_EQ(d.asDate(), rt::Date::fromYmd(2021, 12, 31));
    EXPECT_EQ(cells(2, 2, 10), "31.12.2021");
}

TEST_F(PictureTable, ImpossibleDateKeepsTheCursor) {
    rt::settings().dateFormat = "dd.mm.yyyy";
    rt::settings().confirm = true;
    rt::Value d(rt::Date::fromYmd(2021, 1, 1));
    tui::GetList list;
    list.add(tui::Get::bind(2, 2, d, "d"));
    // 31.02 does not exist: Enter is refused with the reason (a message the
    // next key closes), the field is typed again.
    const std::string snap = ::testing::TempDir() + "date_refused.txt";
    h->setScreenFile(snap);
    // The first ENTER is refused, SNAP writes the screen while the message is up, and the second
    // ENTER only closes it. "28" then overwrites the day from the field's start, making
    // 28.02.2021, which the last ENTER accepts.
    h->feed("\"31022021\" ENTER SNAP ENTER \"28\" ENTER");
    tui::readModal(list);
    EXPECT_EQ(d.asDate(), rt::Date::fromYmd(2021, 2, 28));
    std::ifstream in(snap);
    // The extra parentheses make this a string read from the whole file; without them it would
    // declare a function.
    std::string shown((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(shown.find("Nie ma takiej daty: 31.02.2021"), std::string::npos) << shown;
}

TEST(PictureRefusal, EachTemplateCharacterNamesWhatItTakes) {
    // The passing line of a refused key: a digits-only text field (the
    // PESEL's "99999999999") says digits, not printable characters.
    struct Refusal {
        char mask;
        char typed;
        // Type of the field's value, which can change the wording: 'A' under '9' gives "cyfry" for
        // 'C' and 'N' but "cyfry daty" for 'D'.
        char type;
        const char* takes;  // empty: accepted
    };
    const Refusal cases[] = {
        {'9', 'A', 'C', "cyfry"},
        {'9', '5', 'C', ""},
        {'#', 'A', 'C', "cyfry, spacje i znak liczby"},
        {'A', '1', 'C', "litery"},
        {'N', '/', 'C', "litery i cyfry"},
        {'L', 'x', 'C', "T lub N"},
        {'Y', 'T', 'C', "Y lub N"},
        {'X', '\x07', 'C', "znaki drukowane"},
        {'!', '\x07', 'C', "znaki drukowane"},
        {'9', 'A', 'N', "cyfry"},
        {'9', 'A', 'D', "cyfry daty"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(std::string(1, c.mask) + " " + c.type);
        const std::string why = tui::maskRefusal(c.mask, static_cast<uint8_t>(c.typed), c.type);
        if (*c.takes == '\0') {
            EXPECT_EQ(why, "");
            continue;
        }
        EXPECT_EQ(why,
                  "Znak \"" + std::string(1, c.typed) + "\" jest tu niedozwolony: w tym polu tylko " + c.takes + ".");
    }
}

}  // namespace
