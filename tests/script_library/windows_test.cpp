// Desktop, shadows, framed windows, message, choice and progress boxes on
// a headless screen.

#include "fixture.h"

#include <functional>

#include "tui/colour.h"
#include "tui/ui/screen_port.h"

namespace {

class Windows : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        call("K_ZMIEN_PALETE", {"KOLOR0"});
    }
    static int colourOf(const std::string& pair) { return *tui::parseColourPair(pair); }
    static std::string whole() { return tui::screen().save(0, 0, 24, 79); }
};

TEST_F(Windows, DesktopPatternAndShadows) {
    ui::port::setCursor(3, 7);
    call("K_CLEAR", {1});
    for (int r : {1, 5, 9, 13, 17, 21})
        for (int c : {4, 24, 44, 64}) EXPECT_EQ(cells(r, c, 8), "Veltroso") << r << "," << c;
    EXPECT_EQ(cells(3, 0, 7), "Torvela");
    EXPECT_EQ(cells(3, 15, 4), "Dorn");
    EXPECT_EQ(row(24), std::string(80, ' '));
    EXPECT_EQ(attr(24, 0), colourOf("N/BG"));
    EXPECT_EQ(ui::port::cursorRow(), 3);
    EXPECT_EQ(ui::port::cursorCol(), 7);

    for (rt::Value typ : {rt::Value(-3), rt::Value("x")}) {
        call("K_CLEAR", {typ});
        EXPECT_EQ(cells(1, 4, 8), "        ");
    }
    call("K_CLEAR", {1, 37});
    EXPECT_EQ(attr(0, 0), colourOf("W/R"));
    EXPECT_EQ(tui::screen().colour(), "N/BG,BG/BG,,,BG/BG");  // the current set's, not 37's

    struct Case {
        int t, l, b, r;
        rt::Value draw;
        std::vector<std::pair<int, int>> shaded, plain;
    } cases[] = {
        {5, 10, 15, 60, rt::Value(), {{6, 61}, {15, 62}, {16, 12}, {16, 62}}, {{5, 61}, {16, 11}, {16, 63}, {6, 63}}},
        {5, 10, 15, 60, rt::Value(false), {}, {{6, 61}, {16, 12}}},
        {5, 10, 15, 78, rt::Value(true), {{6, 79}}, {}},
        {5, 10, 21, 79, rt::Value(true), {{22, 12}}, {{6, 79}}},
        {5, 10, 22, 40, rt::Value(true), {{6, 41}}, {{23, 12}}},
    };
    for (const Case& c : cases) {
        call("K_CLEAR");
        rt::Args a{c.t, c.l, c.b, c.r};
        if (!c.draw.isNil()) a.push(c.draw);
        call("K_CIEN", a);
        for (auto [r, col] : c.shaded) EXPECT_EQ(attr(r, col), 7) << r << "," << col;
        for (auto [r, col] : c.plain) EXPECT_NE(attr(r, col), 7) << r << "," << col;
    }
}

TEST_F(Windows, FramesTitlesHandlesAndClosing) {
    call("K_CLEAR", {1});
    std::string before = whole();
    std::string h = call("ROZWIN", {1, 5, 10, 10, 40, "", 38}).asText();
    EXPECT_EQ(h.substr(0, 8), " 5101040");
    EXPECT_EQ(cells(5, 10, 1), "-");
    EXPECT_EQ(cells(5, 40, 1), "\xAA");
    EXPECT_EQ(cells(10, 10, 1), "L");
    EXPECT_EQ(cells(10, 40, 1), "-");
    EXPECT_EQ(cells(7, 10, 1), "-");  // the sides of a single frame
    EXPECT_EQ(cells(5, 11, 29), std::string(29, '|'));
    call("ZWIN", {h});
    EXPECT_EQ(whole(), before);

    h = call("ROZWIN", {-2, 5, 10, 10, 40, "Uwaga !", 37}).asText();
    EXPECT_EQ(h.substr(0, 8), " 5101142");
    EXPECT_EQ(cells(5, 10, 31), std::string(12, ' ') + "Uwaga !" + std::string(12, ' '));
    EXPECT_EQ(attr(5, 20), colourOf("N/W*"));
    EXPECT_EQ(attr(11, 20), 7);  // the shadow
    call("ZWIN", {h});
    EXPECT_EQ(whole(), before);

    h = call("ROZWIN", {1, 5, 10, 10, 20, "Bardzo dlugi tytul okna", 38}).asText();
    EXPECT_EQ(cells(5, 10, 11), "Bardzo dlug");  // cut to the width
    call("ZWIN", {h});
    h = call("ROZWIN", {2, 5, 10, 10, 20, "", 38}).asText();
    EXPECT_EQ(attr(5, 15), colourOf("N/W*"));  // a blank title bar
    call("ZWIN", {h});
    h = call("ROZWIN", {3, 5, 10, 10, 20, "", 38}).asText();
    EXPECT_EQ(attr(5, 15), colourOf("W+/B*"));  // a blank top row in the frame colour
    EXPECT_EQ(cells(5, 10, 11), std::string(11, ' '));
    call("ZWIN", {h});
    EXPECT_EQ(whole(), before);

    for (rt::Value junk : {rt::Value(""), rt::Value(12), rt::Value()}) call("ZWIN", {junk});
    EXPECT_EQ(whole(), before);

    // Windows partly or wholly off the screen, however far: the handle names
    // the part on the screen, and closing puts exactly that back.
    struct Off {
        int t, l, b, r;
        const char* region;
    } offs[] = {{-3, 70, 5, 120, " 070 579"},
                {20, -5, 30, 10, "20 02410"},
                {500, 500, 900, 900, ""},
                {-900000, -900000, 900000, 900000, " 0 02479"}};
    for (const Off& o : offs) {
        h = call("ROZWIN", {1, o.t, o.l, o.b, o.r, "", 38}).asText();
        EXPECT_EQ(h.substr(0, 8), o.region) << o.t << "," << o.l;
        call("ZWIN", {h});
        EXPECT_EQ(whole(), before) << o.t << "," << o.l;
    }

    // The opening animation plays within the saved region.
    keys("POLL ESC");
    h = call("ROZWIN", {-2, 5, 10, 15, 50, "", 38, true}).asText();
    call("ZWIN", {h});
    EXPECT_EQ(whole(), before);
}

TEST_F(Windows, MessageBoxPlacesCutsAndClips) {
    call("K_CLEAR");
    std::string before = whole();
    std::string text75(75, 'x');
    keys("SNAP ENTER");
    call("KOM", {text75});
    EXPECT_EQ(whole(), before);

    // Kept open: the box of a 74-character text reaches column 78, its
    // shadow's cells column 80, beyond the screen: the saved region stops at
    // column 79.
    std::string h = call("KOM", {text75, 37, false}).asText();
    EXPECT_EQ(cells(12, 3, 74), std::string(70, 'x') + " ...");
    EXPECT_EQ(cells(13, 1, 1), "L");
    EXPECT_EQ(cells(13, 78, 1), "-");
    EXPECT_EQ(h.substr(0, 8), "10 11479");
    EXPECT_EQ(tui::screen().colour(), "N/BG,BG/BG,,,BG/BG");  // colour state back at once
    call("ZWIN", {h});
    EXPECT_EQ(whole(), before);

    h = call("KOM", {12, 38, false}).asText();
    EXPECT_NE(row(12).find("Chwilowo nie okres`lone."), std::string::npos);
    call("ZWIN", {h});

    h = call("KOM", {"", 38, false}).asText();
    EXPECT_EQ(h.substr(0, 8), "10381443");  // columns 38 to 41, and the shadow's row and two columns
    call("ZWIN", {h});

    rt::Value lines = rt::Value::array({rt::Value("jeden"), rt::Value(7), rt::Value(std::string(80, 'y'))});
    h = call("KOM", {lines, 38, false}).asText();
    EXPECT_EQ(lines.asArray()[1].asText(), "");
    EXPECT_EQ(lines.asArray()[2].asText(), std::string(70, 'y') + " ...");
    call("ZWIN", {h});

    // 21 lines would put the title bar on row -1: it is clipped, the lines
    // stand on rows 1 to 21, and closing leaves the screen as it was.
    rt::Value many = rt::Value::array();
    for (int i = 1; i <= 21; ++i) many.asArray().emplace_back("linia " + std::to_string(i));
    h = call("KOM", {many, 38, false}).asText();
    EXPECT_NE(row(1).find("linia 1 "), std::string::npos);
    EXPECT_NE(row(21).find("linia 21"), std::string::npos);
    EXPECT_EQ(row(0).find("linia"), std::string::npos);  // the blank row under the clipped title bar
    EXPECT_EQ(h.substr(0, 2), " 0");
    call("ZWIN", {h});
    EXPECT_EQ(whole(), before);

    rt::Value none = rt::Value::array();
    h = call("KOM", {none, 38, false}).asText();
    EXPECT_EQ(h.substr(0, 8), "10381241");
    call("ZWIN", {h});
    EXPECT_EQ(whole(), before);
}

TEST_F(Windows, DecisionBoxKeys) {
    call("K_CLEAR");
    std::string before = whole();
    struct Case {
        rt::Value start;
        const char* keys;
        bool want;
    } cases[] = {
        {rt::Value(true), "ESC", false},    {rt::Value(true), "ENTER", true},       {rt::Value(true), "\"n\"", false},
        {rt::Value(false), "ENTER", false}, {rt::Value(false), "LEFT ENTER", true}, {rt::Value(true), "\"t\"", true},
    };
    for (const Case& c : cases) {
        keys(std::string("SNAP ") + c.keys);
        EXPECT_EQ(call("DECYZJA", {c.start, "Czy kontynuowac ?"}).asBool(), c.want) << c.keys;
        EXPECT_EQ(keysLeft(), 0u) << c.keys;
        EXPECT_EQ(whole(), before) << c.keys;
    }
    // The window itself: rows 8 to 14 titled "Wybierz", the question on 10,
    // the buttons on 12 with "Tak" chosen.
    headless_->setScreenFile(host("screen.txt"));
    keys("SNAP ESC");
    call("DECYZJA", {true, "Czy kontynuowac ?"});
    std::string shown = readFile("screen.txt");
    std::vector<std::string> rows;
    std::istringstream in(shown);
    for (std::string l; std::getline(in, l);) rows.push_back(l);
    ASSERT_GE(rows.size(), 25u);
    size_t top = rows.size() - 25;  // the last screen written
    EXPECT_NE(rows[top + 8].find("Wybierz"), std::string::npos);
    EXPECT_NE(rows[top + 10].find("Czy kontynuowac ?"), std::string::npos);
    EXPECT_NE(rows[top + 12].find("►Tak◄"), std::string::npos);
}

TEST_F(Windows, ChoiceBoxButtonsWrapEscAndRefusals) {
    call("K_CLEAR");
    std::string before = whole();
    rt::Value three = texts({"Pierwszy", "Drugi", "Trzeci"});
    struct Case {
        std::initializer_list<rt::Value> args;
        const char* keys;
        int want;
    } cases[] = {
        {{"Co ?", three, 3}, "RIGHT ENTER", 1},
        {{"Co ?", three, 1}, "LEFT ENTER", 3},
        {{"Co ?", three, 2}, "END ENTER", 3},
        {{"Co ?", three, 2}, "ESC", 0},
        {{"Co ?", three, 2, false}, "ESC", 1},                            // any fourth argument: Esc gives the first
        {{"Co ?", texts({"Tak", "Teraz", "Nie"}), 1}, "\"t\" ENTER", 2},  // two matches: move, no accept
        {{"Co ?", texts({"Tak", "Teraz", "Nie"}), 1}, "\"n\"", 3},
    };
    for (const Case& c : cases) {
        keys(c.keys);
        EXPECT_EQ(call("_ALERT", c.args).asNum(), c.want) << c.keys;
        EXPECT_EQ(keysLeft(), 0u) << c.keys;
        EXPECT_EQ(whole(), before) << c.keys;
    }

    // A title that is a text, even an empty one, is the window's; anything
    // else gives "Wybierz".
    headless_->setScreenFile(host("titles.txt"));
    keys("SNAP ESC SNAP ESC");
    call("_ALERT", {"Co ?", three, 1, rt::Value(), rt::Value(), 0, 0, 0, ""});
    call("_ALERT", {"Co ?", three, 1, rt::Value(), rt::Value(), 0, 0, 0, 5});
    std::string titles = readFile("titles.txt");
    EXPECT_EQ(titles.find("Wybierz"), titles.rfind("Wybierz"));  // once: the second box only
    EXPECT_NE(titles.find("Wybierz"), std::string::npos);

    // Buttons beyond 74 columns are dropped; a number shows as "???" and
    // stays a number in the caller's array.
    rt::Value wide = rt::Value::array({rt::Value(std::string(40, 'a')), rt::Value(7), rt::Value(std::string(40, 'b'))});
    keys("SNAP ESC");
    headless_->setScreenFile(host("screen.txt"));
    EXPECT_EQ(call("_ALERT", {"Co ?", wide}).asNum(), 0);
    std::string shown = readFile("screen.txt");
    EXPECT_NE(shown.find("???"), std::string::npos);
    EXPECT_EQ(shown.find("bbbb"), std::string::npos);
    EXPECT_TRUE(wide.asArray()[1].isNumber());

    // Nothing fits, or no array at all: the message, a key, and 0.
    keys("SNAP ENTER");
    EXPECT_EQ(call("_ALERT", {"Co ?", texts({std::string(80, 'x').c_str()})}).asNum(), 0);
    EXPECT_NE(readFile("screen.txt").find("\"OPTIONS\""), std::string::npos);
    keys("SNAP ENTER");
    EXPECT_EQ(call("_ALERT", {"Co ?", 5}).asNum(), 0);
    EXPECT_NE(readFile("screen.txt").find("\"_OPTIONS\""), std::string::npos);
    EXPECT_EQ(whole(), before);

    // A comment of 20 lines is cut to 14 in the caller's array; the window
    // then reaches from row 1 to row 22, its shadow row 23.
    rt::Value comment = rt::Value::array();
    for (int i = 0; i < 20; ++i) comment.asArray().push_back(rt::Value("uwaga " + std::to_string(i)));
    keys("ENTER");
    rt::Args a{"Co ?", three, 1};
    a.pushSkipped();
    a.pushRef(&comment);
    call("_ALERT", a);
    EXPECT_EQ(comment.asArray().size(), 14u);
    EXPECT_EQ(whole(), before);
}

// The library's refusal of an argument is one text in the message box:
// rows 10 to 13, the text on row 12, and the shadow a box of one text
// casts (one row below, two columns to the right), which a list box has
// not.  Seen while the box waits for its key.
TEST_F(Windows, RefusalsOfAnArgumentAreOneTextWithItsShadow) {
    // The screen as it stands at the first key the box waits for.
    struct Waiting : tui::Headless {
        bool seen = false;
        std::vector<std::string> rows;
        std::vector<std::vector<int>> attrs;
        std::optional<int> readKey(int timeoutMs) override {
            if (!seen) {
                seen = true;
                for (int r = 0; r < 25; ++r) {
                    rows.push_back(tui::screen().rowBytes(r));
                    attrs.emplace_back();
                    for (int c = 0; c < 80; ++c) attrs.back().push_back(tui::screen().at(r, c).attr);
                }
            }
            return Headless::readKey(timeoutMs);
        }
    };
    const struct {
        const char* name;
        std::function<void()> refuse;
        std::string text;
    } cases[] = {
        {"COPYFILE without a source",
         [] {
             call("COPYFILE", {"", "b.txt", true});
         },
         "Bl`e`dne przekazanie parametro`w !"},
        {"_ALERT without an array of buttons",
         [] {
             call("_ALERT", {"Co ?", 5});
         },
         "Bl`a`d przekazania parametru \"_OPTIONS\" !"},
        {"_ALERT with no button that fits",
         [] {
             call("_ALERT", {"Co ?", texts({std::string(80, 'x').c_str()})});
         },
         "Bl`a`d przekazania parametru \"OPTIONS\" !"},
    };
    call("K_CLEAR");
    const std::string before = whole();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Waiting waiting;
        waiting.feed("ENTER");
        tui::screen().setBackend(&waiting);
        c.refuse();
        tui::screen().setBackend(headless_);
        ASSERT_TRUE(waiting.seen);
        const int left = (80 - static_cast<int>(c.text.size()) - 4) / 2,
                  right = left + static_cast<int>(c.text.size()) + 3;
        EXPECT_EQ(waiting.rows[12].substr(static_cast<size_t>(left + 2), c.text.size()), c.text);
        EXPECT_NE(waiting.rows[10].find("Uwaga !"), std::string::npos);
        for (int col : {left + 2, right + 2}) EXPECT_EQ(waiting.attrs[14][static_cast<size_t>(col)], 7) << col;
        for (int r : {11, 13}) EXPECT_EQ(waiting.attrs[static_cast<size_t>(r)][static_cast<size_t>(right + 1)], 7) << r;
        EXPECT_EQ(whole(), before);
    }
}

TEST_F(Windows, SearchByTypedLetters) {
    rt::Value items = texts({"Alfa", "beta", " Bravo", "Gamma"});
    rt::Value allowed = rt::Value::array({rt::Value(true), rt::Value(true), rt::Value(false), rt::Value(true)});
    EXPECT_EQ(call("SZUK_ACHOICE", {items, 1, "b"}).asNum(), 2);
    EXPECT_EQ(call("SZUK_ACHOICE", {items, 2, "b"}).asNum(), 3);
    EXPECT_EQ(call("SZUK_ACHOICE", {items, 2, "b", allowed}).asNum(), 2);  // Bravo may not be chosen
    EXPECT_EQ(call("SZUK_ACHOICE", {items, 4, "x"}).asNum(), 4);
    EXPECT_EQ(call("SZUK_ACHOICE", {items, 2, "UP", allowed}).asNum(), 4);
    EXPECT_EQ(call("SZUK_ACHOICE", {items, 3, "DOWN"}).asNum(), 1);
    EXPECT_EQ(call("SZUK_ACHOICE", {items, 3, "b", rt::Value(), false, 1}).asNum(), 2);  // plain search from the first
    call("SZUK_ACHOICE", {items, 1, "g", rt::Value(), true});  // a sole match puts Enter into the keyboard
    EXPECT_EQ(ui::port::pendingKey(), 13);
}

TEST_F(Windows, ProgressWindows) {
    call("K_CLEAR");
    std::string before = whole();
    std::string h = call("INITDBASE").asText();
    EXPECT_EQ(cells(14, 35, 7), "   0 % ");
    EXPECT_EQ(cells(16, 12, 57), std::string(57, '-'));
    int bold = colourOf("W+/B*"), track = colourOf("N/RB");
    EXPECT_EQ(attr(16, 12), track);

    struct Case {
        double done, whole;
        const char* percent;
        int bar;
    } cases[] = {{1, 3, "  33 % ", 19}, {2, 3, "  66 % ", 38}, {0, 0, " 100 % ", 57}, {5, 4, " 100 % ", 57}};
    for (const Case& c : cases) {
        EXPECT_TRUE(call("GODBASE", {c.done, c.whole}).asBool());
        EXPECT_EQ(cells(14, 35, 7), c.percent);
        EXPECT_EQ(attr(16, 12 + c.bar - 1), bold);
    }
    call("ZWIN", {h});
    h = call("INITDBASE").asText();
    call("GODBASE", {2, 3});
    call("GODBASE", {1, 3});  // a shorter bar over a longer one: the longer stays
    EXPECT_EQ(attr(16, 12 + 37), bold);
    call("GODBASE", {-1, 3});
    EXPECT_EQ(cells(14, 35, 7), " -33 % ");
    call("ZWIN", {h});
    EXPECT_EQ(whole(), before);

    h = call("INITPROGRES").asText();
    EXPECT_EQ(h.substr(0, 8), "19102372");
    call("GOPROGRES", {1, 2});
    EXPECT_EQ(cells(19, 35, 7), "  50 % ");
    call("ZWIN", {h});
    EXPECT_EQ(whole(), before);
}

}  // namespace
