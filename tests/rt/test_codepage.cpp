/*
 * Checks the conversions between code pages 852 and 437, Unicode, UTF-8 and the backquote
 * notation, in which a Polish letter is a plain letter followed by a backquote. Round trips over
 * whole byte ranges show that nothing is lost, and tables of known characters show that the
 * mappings are the right ones. Further cases fix what happens to malformed input, column widths
 * and letter case. Expected 852 texts are spelled as byte values, while UTF-8 literals rely on
 * this source being read as UTF-8.
 */
#include <gtest/gtest.h>

#include <string>

#include "rt/codepage.h"

namespace {

// Takes ints so that codes above 0x7F can stand beside character literals in one list; a char list
// would reject them as narrowing where char is signed. A zero byte is kept like any other.
std::string bytes(std::initializer_list<int> bs) {
    std::string s;
    for (int b : bs) s.push_back(static_cast<char>(b));
    return s;
}

TEST(CodePage, Every852ByteRoundTripsThroughUtf8) {
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
        std::string one(1, static_cast<char>(b));
        std::string utf8 = rt::cp852ToUtf8(one);
        EXPECT_EQ(rt::utf8ToCp852(utf8), one) << "byte " << b;
        EXPECT_EQ(rt::unicodeToCp852(rt::cp852ToUnicode(static_cast<uint8_t>(b))), b);
        size_t pos = 0;
        EXPECT_EQ(rt::decodeUtf8(utf8, pos), rt::cp852ToUnicode(static_cast<uint8_t>(b)));
        // decodeUtf8() moves pos past the sequence it read, so pos at the end means the byte
        // became exactly one character.
        EXPECT_EQ(pos, utf8.size());
    }
    for (int b = 0; b < 256; ++b) {
        std::string one(1, static_cast<char>(b));
        EXPECT_EQ(rt::utf8ToCp437(rt::cp437ToUtf8(one)), one) << "byte " << b;
    }
}

// A round trip would also pass with two letters swapped in both directions, so actual characters
// are pinned here. Byte 0xA5, for example, is ą in 852 but Ñ in 437.
TEST(CodePage, KnownCharacters) {
    struct Case {
        int byte;
        char32_t in852;
        char32_t in437;
    };
    const Case cases[] = {
        {0xA5, U'ą', U'Ñ'},
        {0xA4, U'Ą', U'ñ'},
        {0x86, U'ć', U'å'},
        {0x8F, U'Ć', U'Å'},
        {0xA9, U'ę', U'⌐'},
        {0xA8, U'Ę', U'¿'},
        {0x88, U'ł', U'ê'},
        {0x9D, U'Ł', U'¥'},
        {0xE4, U'ń', U'Σ'},
        {0xE3, U'Ń', U'π'},
        {0xA2, U'ó', U'ó'},
        {0xE0, U'Ó', U'α'},
        {0x98, U'ś', U'ÿ'},
        {0x97, U'Ś', U'ù'},
        {0xBE, U'ż', U'╛'},
        {0xBD, U'Ż', U'╜'},
        {0xAB, U'ź', U'½'},
        {0x8D, U'Ź', U'ì'},
        // line drawing shared by both pages, and bytes that differ
        {0xC9, U'╔', U'╔'},
        {0xB3, U'│', U'│'},
        {0xCD, U'═', U'═'},
        {0xC4, U'─', U'─'},
        {0xD1, U'Đ', U'╤'},
        {0xB5, U'Á', U'╡'},
        {0xD8, U'ě', U'╪'},
        {0xCF, U'¤', U'╧'},
        {0x41, U'A', U'A'},
        {0x00, U'\0', U'\0'},
        {0xFF, U'\u00A0', U'\u00A0'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rt::cp852ToUnicode(static_cast<uint8_t>(c.byte)), c.in852) << std::hex << c.byte;
        EXPECT_EQ(rt::cp437ToUnicode(static_cast<uint8_t>(c.byte)), c.in437) << std::hex << c.byte;
    }
    EXPECT_EQ(rt::cp852ToUtf8(bytes({'P', 0x88, 'a', 't', 'n', 'i', 'k'})), "Płatnik");
}

TEST(CodePage, BoxDrawingBytesOf437ShowAsLinesOnlyIn437) {
    // The printer characters: every one is a line in 437; the eleven that are
    // letters in 852 must not silently become lines on screen.
    const int graphic[] = {204, 185, 209, 194, 193, 207, 197, 216, 205, 196, 179, 201, 218, 187, 191,
                           200, 192, 188, 217, 186, 199, 198, 182, 181, 180, 195, 213, 184, 212, 190};
    int differing = 0;
    for (int b : graphic) {
        char32_t u = rt::cp437ToUnicode(static_cast<uint8_t>(b));
        // U+2500 to U+257F is the Unicode box drawing block.
        EXPECT_TRUE(u >= 0x2500 && u <= 0x257F) << b;
        // Byte 205 is ═ in both pages and is not counted; byte 209 is ╤ in 437 but Đ in 852 and
        // is.
        if (rt::cp852ToUnicode(static_cast<uint8_t>(b)) != u) ++differing;
    }
    EXPECT_EQ(differing, 11);
}

TEST(CodePage, Utf8InputUnmappableAndMalformed) {
    struct Case {
        std::string utf8;
        std::string cp852;
    };
    const Case cases[] = {
        {"Zażółć gęślą jaźń",
         bytes({'Z', 'a', 0xBE, 0xA2, 0x88, 0x86, ' ', 'g', 0xA9, 0x98, 'l', 0xA5, ' ', 'j', 'a', 0xAB, 0xE4})},
        {"€5", "?5"},                 // not in 852
        {"a\xFFz", "a?z"},            // stray byte
        {"\xC5", "?"},                // cut sequence
        {"\xC0\x80", "??"},           // overlong NUL
        {"\xED\xA0\x80x", "???x"},    // surrogate
        {"\xF0\x9F\x98\x80!", "?!"},  // outside the BMP
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(rt::utf8ToCp852(c.utf8), c.cp852) << c.utf8;
    // The second argument replaces "?" as the substitute.
    EXPECT_EQ(rt::utf8ToCp852("€", '#'), "#");
}

TEST(CodePage, BackquoteLetters) {
    struct Case {
        std::string notation;
        std::string cp852;
    };
    // ż and ź share a base letter, so ż is written x` and ź is written z`. Each case must convert
    // both ways.
    const Case cases[] = {
        {"a`c`e`l`n`o`s`x`z`", bytes({0xA5, 0x86, 0xA9, 0x88, 0xE4, 0xA2, 0x98, 0xBE, 0xAB})},
        {"A`C`E`L`N`O`S`X`Z`", bytes({0xA4, 0x8F, 0xA8, 0x9D, 0xE3, 0xE0, 0x97, 0xBD, 0x8D})},
        {"Pl`atnik", bytes({'P', 0x88, 'a', 't', 'n', 'i', 'k'})},
        {"Wysta`pil` bl`a`d", bytes({'W', 'y', 's', 't', 0xA5, 'p', 'i', 0x88, ' ', 'b', 0x88, 0xA5, 'd'})},
        {"Sprawdz`", bytes({'S', 'p', 'r', 'a', 'w', 'd', 0xAB})},
        {"mox`liwos`ci", bytes({'m', 'o', 0xBE, 'l', 'i', 'w', 'o', 0x98, 'c', 'i'})},
        {"ZASIL`KO`W", bytes({'Z', 'A', 'S', 'I', 0x9D, 'K', 0xE0, 'W'})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rt::fromBackquote(c.notation), c.cp852) << c.notation;
        EXPECT_EQ(rt::toBackquote(c.cp852), c.notation) << c.notation;
    }
    // A backquote after another character, a doubled one and a trailing
    // one stay as they are.
    EXPECT_EQ(rt::fromBackquote("b`d`"), "b`d`");
    // The first backquote is used up by the "a"; the second follows a finished letter and stays.
    EXPECT_EQ(rt::fromBackquote("a``"), bytes({0xA5, '`'}));
    EXPECT_EQ(rt::fromBackquote("`a"), "`a");
    EXPECT_EQ(rt::fromBackquote("s` `"), bytes({0x98, ' ', '`'}));
    EXPECT_EQ(rt::fromBackquote("koniec`"), bytes({'k', 'o', 'n', 'i', 'e', 0x86}));
    // Unlike "c" in the line above, "k" has no Polish form, so its backquote stays.
    EXPECT_EQ(rt::fromBackquote("koniek`"), "koniek`");
    EXPECT_EQ(rt::fromBackquote("1` ``"), "1` ``");
    EXPECT_EQ(rt::fromBackquote(""), "");
    // Columns appended to a line: each converted, then padded or cut.
    std::string line = "|";
    // The width counts converted characters: Go`rski is seven characters in the notation but six
    // bytes after conversion, so two spaces fill the column to 8.
    rt::appendFromBackquoteColumn(line, "Go`rski", 8);
    // Cut after conversion, so five whole letters remain and no backquote is left behind.
    rt::appendFromBackquoteColumn(line, "Z`o`l`kiewska", 5);
    rt::appendFromBackquote(line, "a`");
    EXPECT_EQ(line, "|G" + bytes({0xA2}) + "rski  " + bytes({0x8D, 0xA2, 0x88}) + "ki" + bytes({0xA5}));
    std::string self = "o`s`";
    // Source and target are the same string, so the function must cope with its input growing or
    // moving while it appends.
    rt::appendFromBackquote(self, self);
    EXPECT_EQ(self, "o`s`" + bytes({0xA2, 0x98}));
    // Bytes that are no Polish letter survive both directions.
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    // In ascending order the plain backquote, 0x60, follows "_", which takes no mark. After a
    // letter such as "a" it would merge with it and the texts would differ.
    EXPECT_EQ(rt::fromBackquote(rt::toBackquote(all)), all);
    // Gives the 852 code of the marked letter, or -1 when the letter has no Polish form.
    EXPECT_EQ(rt::backquoteLetter('x'), 0xBE);
    EXPECT_EQ(rt::backquoteLetter('b'), -1);
}

TEST(CodePage, UpperAndLowerCase) {
    // Both lists hold the nine letters in the same order, so each byte's partner stands at the
    // same index in the other.
    const std::string lowerPl = bytes({0xA5, 0x86, 0xA9, 0x88, 0xE4, 0xA2, 0x98, 0xBE, 0xAB});
    const std::string upperPl = bytes({0xA4, 0x8F, 0xA8, 0x9D, 0xE3, 0xE0, 0x97, 0xBD, 0x8D});
    EXPECT_EQ(rt::upper852(lowerPl), upperPl);
    EXPECT_EQ(rt::lower852(upperPl), lowerPl);
    EXPECT_EQ(rt::upper852("abc XYZ 1;"), "ABC XYZ 1;");
    EXPECT_EQ(rt::lower852("abc XYZ 1;"), "abc xyz 1;");
    // Box characters and other letters of 852 keep their bytes.
    for (int b : {0xC9, 0xB3, 0xD1, 0x81, 0x9A, 0xFF}) {
        // 0x81 and 0x9A are ü and Ü in 852, a case pair that must stay unchanged; a case table for
        // the whole page would fail here.
        EXPECT_EQ(rt::upper852(static_cast<uint8_t>(b)), b);
        EXPECT_EQ(rt::lower852(static_cast<uint8_t>(b)), b);
    }
    // 0xBD is Ż, so letters beyond ASCII count, while the box character 0xC9 does not.
    EXPECT_TRUE(rt::isAlpha852(0xBD));
    EXPECT_TRUE(rt::isAlpha852('q'));
    EXPECT_FALSE(rt::isAlpha852(0xC9));
    EXPECT_FALSE(rt::isAlpha852('1'));
}

}  // namespace
