// Conversions, the byte-complement codec and the keyed cipher.

#include "fixture.h"

#include "script_library/byte_codec.h"
#include "script_library/cipher.h"

namespace {

class Conversions : public ConsoleTest {};

TEST_F(Conversions, DatesNumbersAndDigits) {
    EXPECT_EQ(call("STOD", {"20240229"}).asDate(), rt::Date::fromYmd(2024, 2, 29));
    // Seven and nine characters, blanks, a number, the 31st of April, letters and nil: each gives
    // the empty date and no error.
    for (rt::Value bad : {rt::Value("2024022"), rt::Value("202402290"), rt::Value("        "), rt::Value(20240229),
                          rt::Value("20240431"), rt::Value("2024AB01"), rt::Value()})
        EXPECT_TRUE(call("STOD", {bad}).asDate().empty());

    // Neither plain text order nor plain numeric order passes this table. As text "12.5" would
    // come before "9.75", and as numbers "10" would exceed "9". "=" is content when the left text
    // begins with the right one, "==" wants the whole, and an unknown operator gives false.
    struct Por {
        const char *a, *b, *op;
        bool want;
    } por[] = {
        {"12.5", "9.75", ">", true},  {"1.10", "1.9", "<", true},  {"123", "12.5", ">", false},
        {" 2.0 ", "2.0", "==", true}, {"2.01", "2.0", "=", true},  {"2.01", "2.0", "==", false},
        {"10", "9", ">", false},      {"3.5", "3.5", "<>", false}, {"3.5", "3.5", "$$", false},
    };
    for (const Por& p : por) EXPECT_EQ(call("POR_STR", {p.a, p.b, p.op}).asBool(), p.want) << p.a << p.op << p.b;

    // The fraction is cut towards zero: -12.75 gives -12, where rounding down would give -13.
    struct Int {
        double in, out;
    } ints[] = {{12.75, 12}, {-12.75, -12}, {7, 7}, {0.5, 0}, {-0.5, 0}};
    for (const Int& i : ints) EXPECT_EQ(call("E_INT", {i.in}).asNum(), i.out) << i.in;

    auto digits = [](const rt::Value& v) {
        std::vector<double> d;
        for (const rt::Value& e : v.asArray()) d.push_back(e.asNum());
        return d;
    };
    EXPECT_EQ(digits(call("DZIES2TAB", {5, 2})), (std::vector<double>{1, 0, 1}));
    // Zero still has one digit; the empty array is kept for input that cannot be converted.
    EXPECT_EQ(digits(call("DZIES2TAB", {0, 2})), (std::vector<double>{0}));
    EXPECT_EQ(digits(call("DZIES2TAB", {255, 16})), (std::vector<double>{15, 15}));
    EXPECT_TRUE(call("DZIES2TAB", {-1, 2}).asArray().empty());
    EXPECT_TRUE(call("DZIES2TAB", {5, 1}).asArray().empty());  // no base below 2: no endless loop

    // Padded with zeros to 32 digits, but not cut to them: 8589934591 is 2 to the 33rd less 1 and
    // comes out as 33 ones.
    EXPECT_EQ(call("BIC_I2UL", {5}).asText(), std::string(29, '0') + "101");
    EXPECT_EQ(call("BIC_I2UL", {0}).asText(), std::string(32, '0'));
    EXPECT_EQ(call("BIC_I2UL", {8589934591.0}).asText(), std::string(33, '1'));
}

TEST_F(Conversions, ByteComplementCodec) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    std::string enc = call("A_KODUJ", {all, 2}).asText();
    ASSERT_EQ(enc.size(), 256u);
    // Each byte b becomes 255 - b, so 'a', 0x61, turns into 0x9E, and the same step again restores
    // it.
    for (int b = 0; b < 256; ++b) EXPECT_EQ(static_cast<unsigned char>(enc[b]), 255 - b);
    EXPECT_EQ(call("A_DEKODUJ", {enc, 2}).asText(), all);
    EXPECT_EQ(call("A_KODUJ", {"abc", 2}).asText(), "\x9E\x9D\x9C");
    EXPECT_EQ(call("A_KODUJ", {"\r\n", 2}).asText(), "\xF2\xF5");
    EXPECT_EQ(call("A_KODUJ", {"", 2}).asText(), "");
    // A byte's result does not depend on its position, so a text coded in two pieces equals the
    // text coded whole, even when one piece is empty.
    for (size_t cut : {0u, 1u, 100u, 255u})
        EXPECT_EQ(
            script_library::complementBytes(all.substr(0, cut)) + script_library::complementBytes(all.substr(cut)),
            enc);
}

TEST_F(Conversions, KeyedCipher) {
    std::string key = script_library::cipherSettings().key;
    ASSERT_EQ(key.size(), 11u);
    std::string abc = call("ZASZYFR", {"abc"}).asText();
    // Two header bytes, '#' for text and the length 3, then the text filled up to 12. Twelve
    // letters need no filling and come to the same 14.
    EXPECT_EQ(abc.size(), 14u);
    EXPECT_EQ(abc.substr(0, 2), std::string("#\x03"));
    EXPECT_EQ(call("SZYFR", {abc}).asText(), "abc");
    EXPECT_EQ(call("ZASZYFR", {"abcdefghijkl"}).asText().size(), 14u);
    std::string hundred(100, 'x');
    hundred[50] = '\xff';
    // Text beyond 80 characters is dropped. The 0xFF inside the kept part checks that a high byte
    // survives the round trip.
    EXPECT_EQ(call("SZYFR", {call("ZASZYFR", {hundred})}).asText(), hundred.substr(0, 80));
    rt::Value n = call("ZASZYFR", {125});
    // A number carries '$' in place of '#', which is how SZYFR knows to return a number again.
    EXPECT_EQ(n.asText()[0], '$');
    EXPECT_EQ(call("SZYFR", {n}).asNum(), 125);
    for (rt::Value v : {rt::Value(""), rt::Value(rt::Date::fromYmd(2020, 1, 1)), rt::Value(true), rt::Value()})
        EXPECT_EQ(call("ZASZYFR", {v}).asText(), "");
    EXPECT_EQ(call("SZYFR", {7}).asNum(), 7);
    EXPECT_EQ(call("SZYFR", {""}).asText(), "");
    // The older unkeyed form keeps its blanks; a short text decodes what it holds.
    std::string older = "a b";
    for (char& c : older)
        if (c != ' ') c = static_cast<char>(c + script_library::cipherSettings().legacyOffset);
    EXPECT_EQ(call("SZYFR", {older}).asText(), "a b");
    // The header still promises three characters, but one is left after it, so one comes back.
    EXPECT_EQ(call("SZYFR", {abc.substr(0, 3)}).asText().size(), 1u);

    // The key is a setting: another key, another cipher, the same round trip.
    script_library::cipherSettings().key = "Inny klucz!";
    std::string other = call("ZASZYFR", {"abc"}).asText();
    EXPECT_NE(other, abc);
    EXPECT_EQ(call("SZYFR", {other}).asText(), "abc");
    script_library::cipherSettings().key = key;
}

}  // namespace
