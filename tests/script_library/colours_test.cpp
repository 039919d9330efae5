// Palettes, colour sets and the colour byte codec, by name.

#include "fixture.h"

#include "tui/ui/screen_port.h"

namespace {

class Colours : public ConsoleTest {};

// Builds the raw attribute bytes the codec is compared with. The cast keeps codes above 127, such
// as 240, as a single byte.
std::string bytes(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes) s.push_back(static_cast<char>(c));
    return s;
}

TEST_F(Colours, StartStateAndPaletteLoads) {
    EXPECT_EQ(call("K_DAJ_PALETE").asText(), "BIALOCZARNA1");
    EXPECT_TRUE(call("K_DAJ_CIEN").asBool());
    EXPECT_TRUE(call("K_DAJ_RAMKI").asBool());
    EXPECT_EQ(ui::currentSet(), 32);

    // The name is trimmed but its case counts: "  KOLOR2 " loads KOLOR2, while "kolor2" falls back
    // to KOLOR0 like a number, an unknown name or nil.
    struct Case {
        rt::Value name;
        const char* loaded;
    } cases[] = {{rt::Value("  KOLOR2 "), "KOLOR2"},
                 {rt::Value("kolor2"), "KOLOR0"},
                 {rt::Value(5), "KOLOR0"},
                 {rt::Value("XYZ"), "KOLOR0"},
                 {rt::Value(), "KOLOR0"},
                 {rt::Value("BIALOCZARNA0"), "BIALOCZARNA0"}};
    for (const Case& c : cases) {
        // A copy, since the call writes the loaded name back through the reference and the table
        // is const.
        rt::Value name = c.name;
        rt::Args a;
        a.pushRef(&name);
        call("K_ZMIEN_PALETE", a);
        EXPECT_EQ(call("K_DAJ_PALETE").asText(), c.loaded);
        EXPECT_EQ(name.asText(), c.loaded);  // the by-reference argument names what was loaded
    }

    // Without a colour display only the monochrome palettes load.
    headless_->setColourDisplay(false);
    // A name that would load on a colour display now falls back to BIALOCZARNA0, not to KOLOR0 as
    // above.
    rt::Value name("KOLOR1");
    rt::Args a;
    a.pushRef(&name);
    call("K_ZMIEN_PALETE", a);
    EXPECT_EQ(name.asText(), "BIALOCZARNA0");
}

TEST_F(Colours, FrameStyleShadowAndScreenModeAfterALoad) {
    rt::Value flag(false);
    // Stands for the script's own variable: it starts false, and the load has to set it to true.
    rt::vars().declarePrivate("nowa_paleta", flag);
    // A marker on the screen, to tell a load that clears the desktop from one that leaves it.
    tui::screen().say(5, 5, "keep");
    call("K_ZMIEN_PALETE", {"KOLOR0"});
    EXPECT_FALSE(call("K_DAJ_RAMKI").asBool());  // new-style frames asked, none available
    EXPECT_TRUE(call("K_DAJ_CIEN").asBool());
    EXPECT_EQ(cells(5, 5, 4), "keep");  // not cleared
    EXPECT_TRUE(rt::vars().get("nowa_paleta").asBool());

    // Any shape but 0 will do here, so that the reset by the next load can be seen.
    ui::port::setCursorShape(1);
    call("K_ZMIEN_PALETE", {"KOLOR1"});
    EXPECT_EQ(cells(5, 5, 4), "    ");  // standard frames: the desktop is cleared
    EXPECT_EQ(ui::port::cursorShape(), 0);

    // After 0, and again after 2 followed by the text "1", the call without an argument answers
    // true.
    call("K_DAJ_RAMKI", {0});
    EXPECT_TRUE(call("K_DAJ_RAMKI").asBool());
    call("K_DAJ_RAMKI", {2});
    call("K_DAJ_RAMKI", {"1"});
    EXPECT_TRUE(call("K_DAJ_RAMKI").asBool());
}

TEST_F(Colours, SetsAndStringsReturnOrSwitch) {
    call("K_ZMIEN_PALETE", {"KOLOR0"});
    std::string before = tui::screen().colour();
    // Without an argument the call returns the current set and colour string as an array of two
    // and changes nothing; with 0 it does the same.
    rt::Value kept = call("K_SET_ZESTAW");
    EXPECT_EQ(kept.asArray()[0].asNum(), 32);
    EXPECT_EQ(kept.asArray()[1].asText(), before);
    EXPECT_EQ(call("K_SET_ZESTAW", {0}).asArray()[0].asNum(), 32);
    EXPECT_EQ(tui::screen().colour(), before);

    // With 0 first, these functions return the string and leave the screen alone. The loop
    // compares the screen after every row, so a row that switched would show at once and not spoil
    // later ones unseen.
    struct Case {
        const char* fn;
        std::initializer_list<rt::Value> args;
        const char* want;
    } cases[] = {
        {"K_SET_KOLOR", {0, 39, 11}, "N/W*"},
        {"K_SET_KOLOR", {0, 36, 1, 22}, "W"},
        {"K_INV", {0, 36, 1}, "W/N*"},
        {"K_NORM_", {0, 35}, "W/B,N/W,,,W/B"},
        {"K_SPEC_MEN", {0, 36}, "N+/W,GR+/B,,,N/W"},
        {"K_BOLD", {0, 38}, "W+/B*"},
        {"K_NORM", {1, 38}, "N/B*,N/BG*,,,N/W"},  // only -1 or a non-number switches
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call(c.fn, c.args).asText(), c.want) << c.fn;
        EXPECT_EQ(tui::screen().colour(), before) << c.fn;
    }
    call("K_SET_KOLOR", {1});  // anything but 0 switches
    EXPECT_EQ(tui::screen().colour(), "N/BG,BG/BG,,,BG/BG");
    // Sets the screen's colour behind the palette's back, so that the two differ and the next call
    // shows which one it reads.
    tui::screen().setColour("W/N,N/W,,,N/W");
    EXPECT_EQ(call("K_SET_KOLOR", {0}).asText(), "W/N,N/W,,,N/W");  // the screen's, not the palette's

    // Returns the state before the switch, set 32 with the string put on the screen by hand.
    // Passing that array back restores both parts, so the string is the saved one and not the one
    // set 32 would give.
    rt::Value prev = call("K_SET_ZESTAW", {38});
    EXPECT_EQ(tui::screen().colour(), "N/B*,N/BG*,,,N/W");
    call("K_SET_ZESTAW", {prev});
    EXPECT_EQ(ui::currentSet(), 32);
    EXPECT_EQ(tui::screen().colour(), "W/N,N/W,,,N/W");

    // Element 0 is the name and the sets follow from 32 on, so set 38 stands at 38 - 31 = 7.
    // Inside a set the foreground and background of each pair alternate, which puts the background
    // of pair 1 at index 1.
    rt::Value kolor = call("KOLOR", {"9", 0, 1});
    ASSERT_EQ(kolor.asArray().size(), 11u);
    EXPECT_EQ(kolor.asArray()[0].asText(), "KOLOR9");
    EXPECT_EQ(kolor.asArray()[7].asArray()[1].asText(), "B*");  // set 38, pair 1 background
    EXPECT_EQ(kolor.asArray()[10].asNum(), 1);
    EXPECT_EQ(call("BIALOCZARNA", {"X", 1, 0}).asArray()[3].asArray()[6].asText(), "+W");
}

TEST_F(Colours, EncodingColourStrings) {
    // A byte is background * 16 + foreground, and a mark adds 8 to its colour: "W+/B" is 1 * 16 +
    // 7 + 8 = 31, "N/W*" is (7 + 8) * 16 = 240. Empty places between commas give no byte. A lone
    // "W" counts as the background, 7 * 16 = 112, while "W/" gives nothing.
    struct Case {
        const char* text;
        std::string want;
    } cases[] = {
        {"W+/B", bytes({31})},
        {"+W/N", bytes({15})},
        {"N/W*", bytes({240})},
        {"W/B,N/W,,,W+/B", bytes({23, 112, 31})},
        {"W/B,N/W,GR/N,B/B,W+/B", bytes({23, 112, 6, 17, 31})},
        {"  W/B  ", bytes({23})},
        {"bg / r", bytes({67})},
        {"W", bytes({112})},
        {"W/", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(call("K_KODUJ_KOL", {c.text}).asText(), c.want) << c.text;

    // Numbers go in as foreground, background: 7 and 1 give 23, 0 and 7 give 112. An odd last
    // number has no partner and is dropped.
    EXPECT_EQ(call("K_KODUJ_KOL", {rt::Value::array({7, 1, 0, 7})}).asText(), bytes({23, 112}));
    EXPECT_EQ(call("K_KODUJ_KOL", {rt::Value::array({7, 1, 0})}).asText(), bytes({23}));
    EXPECT_EQ(call("K_KODUJ_KOL", {5}).asText(), "");
}

TEST_F(Colours, DecodingAndTheRoundTripOfASet) {
    // Built as pairs of single colours: a set of the colour palettes with the
    // marks where the decoder does not put them.
    rt::Value pairs = texts({"N+", "W", "GR+", "B", "W", "N*", "+W", "N", "W*", "B+", "W+", "N"});
    std::string enc = call("K_KODUJ_KOL", {pairs}).asText();
    ASSERT_EQ(enc.size(), 6u);
    rt::Value dec = call("K_DEKODUJ_KOL", {enc});
    std::vector<std::string> got;
    for (const rt::Value& v : dec.asArray()) got.push_back(v.asText());
    // The byte stores just one bright bit for each half, so the decoder writes "+" on foregrounds
    // and "*" on backgrounds: "+W" returns as "W+", and the pair "W*", "B+" as "W+", "B*".
    EXPECT_EQ(got, (std::vector<std::string>{"N+", "W", "GR+", "B", "W", "N*", "W+", "N", "W+", "B*", "W+", "N"}));

    std::string w31 = bytes({31});
    rt::Value d = call("K_DEKODUJ_KOL", {w31});
    EXPECT_EQ(d.asArray()[0].asText(), "W+");
    EXPECT_EQ(d.asArray()[1].asText(), "B");
    // The second argument counts colours from 1 to 12, two for each byte: 31 holds foreground 15
    // and background 1. Positions 0 and 13 lie outside and give -1.
    EXPECT_EQ(call("K_DEKODUJ_KOL", {w31, 1}).asNum(), 15);
    EXPECT_EQ(call("K_DEKODUJ_KOL", {w31, 2}).asNum(), 1);
    EXPECT_EQ(call("K_DEKODUJ_KOL", {w31, 0}).asNum(), -1);
    EXPECT_EQ(call("K_DEKODUJ_KOL", {w31, 13}).asNum(), -1);
    EXPECT_EQ(call("K_DEKODUJ_KOL", {w31, 12}).asNum(), 0);  // beyond the text reads as 0
    EXPECT_TRUE(call("K_DEKODUJ_KOL", {""}).asArray().empty());

    EXPECT_EQ(call("K_SPRAWDZ", {"g", 1}).asNum(), 3);
    EXPECT_TRUE(call("K_SPRAWDZ", {"N", 1}).isNil());
    EXPECT_EQ(call("K_KOL", {3}).asText(), "BG");
    EXPECT_EQ(call("K_KOL", {8}).asText(), "");
    // The background goes in first but the foreground comes out first: 12 = 4 + 8 is "R+", 11 = 3
    // + 8 is "BG*".
    rt::Value pair = call("K_D_SPRAWDZ", {11, 12});
    EXPECT_EQ(pair.asArray()[0].asText(), "R+");
    EXPECT_EQ(pair.asArray()[1].asText(), "BG*");
}

}  // namespace
