// The screen buffer, colour strings and clipping at the edges.

#include "fixture.h"
#include "tui/keyboard.h"

namespace {

using tui::screen;
using tuitest::Headless;

// Checks how colour strings become attributes, then how the buffer of 25 rows and 80 columns
// writes, saves, restores, paints and scrolls its cells. A cell is a CP852 character with an
// attribute byte, foreground in the low half and background in the high half; row() and cells()
// give the characters back as UTF-8. Coordinates may lie off the screen, and many cases compare
// the part that is left. The last tests cover nested updates, guards and the standard colour.
TEST(ColourString, Pairs) {
    struct {
        const char* text;
        int fg, bg;
    } cases[] = {
        {"W+/B", 15, 1}, {"N/W*", 0, 15}, {"+W/N", 15, 0}, {"BG*/R", 3, 12},   {"GR+/B", 14, 1}, {"RB/G", 5, 2},
        {"gr/bg", 6, 3}, {"W", 7, 0},     {"N+/W", 8, 7},  {" bg / r ", 3, 4}, {"I", 0, 7},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto a = tui::parseColourPair(c.text);
        // Stops the test here, since *a must not be read when the text gave no colour.
        ASSERT_TRUE(a.has_value());
        EXPECT_EQ(tui::fgOf(*a), c.fg);
        EXPECT_EQ(tui::bgOf(*a), c.bg);
    }
    EXPECT_FALSE(tui::parseColourPair("").has_value());
    EXPECT_EQ(tui::colourPairText(tui::attr(15, 1)), "W+/B");
    EXPECT_EQ(tui::colourPairText(tui::attr(0, 15)), "N/W*");
}

TEST(ColourString, EmptyFieldsKeepTheirColour) {
    tui::ColourAttrs base = tui::ColourAttrs::parse("W/N,N/W,N/N,N/N,N/W", tui::ColourAttrs());
    // The empty third and fourth places keep N/N from base. Below, a string of one pair changes
    // just the first place.
    tui::ColourAttrs s = tui::ColourAttrs::parse("N/B*,N/BG*,,,N/W", base);
    EXPECT_EQ(s.text(), "N/B*,N/BG*,N/N,N/N,N/W");
    tui::ColourAttrs t = tui::ColourAttrs::parse("W+/R", s);
    EXPECT_EQ(t.text(), "W+/R,N/BG*,N/N,N/N,N/W");
}

class ScreenTest : public Headless {};

TEST_F(ScreenTest, ColourStringIsKeptAsGiven) {
    std::string prev = screen().setColour("N/B*,N/BG*,,,N/W");
    EXPECT_EQ(prev, "W/N,N/W,N/N,N/N,N/W");
    // The text keeps its empty places as given, while attrOf() answers with the colours worked out
    // from it.
    EXPECT_EQ(screen().colour(), "N/B*,N/BG*,,,N/W");
    EXPECT_EQ(screen().attrOf(tui::Enhanced), tui::attr(0, 11));
    {
        tui::ColourGuard g("W+/R");
        EXPECT_EQ(screen().attrOf(tui::Standard), tui::attr(15, 4));
    }
    EXPECT_EQ(screen().colour(), "N/B*,N/BG*,,,N/W");
    EXPECT_EQ(screen().attrOf(tui::Standard), tui::attr(0, 9));
}

TEST_F(ScreenTest, WritesAreClippedAtEveryEdge) {
    screen().put(-1, 0, "above", 7);
    screen().put(25, 0, "below", 7);
    // Columns 77 to 79 take "abc"; the rest is cut and does not wrap to the next row.
    screen().put(3, 77, "abcdef", 7);
    screen().put(4, -2, "xyz", 7);
    EXPECT_EQ(row(3), std::string(77, ' ') + "abc");
    EXPECT_EQ(row(4), "z");
    EXPECT_EQ(screen().col(), 1);  // the cursor stands after the text, as written
    // Only the left side and the bottom edge fall on the screen; the top is above it and the right
    // side beyond column 79.
    screen().box(-1, 75, 2, 84, tui::kFrameSingle, 7);
    EXPECT_EQ(cells(2, 75, 5), "└────");
    EXPECT_EQ(cells(0, 75, 1), "│");
    screen().fill(23, 78, 30, 90, 'x', 7);
    EXPECT_EQ(cells(24, 78, 2), "xx");
    screen().scroll(-5, -5, 100, 100, 1, 7);  // the whole screen, one line up
    EXPECT_EQ(cells(23, 78, 2), "xx");
    EXPECT_EQ(cells(24, 78, 2), "  ");
}

TEST_F(ScreenTest, SavedRegionKeepsItsShapeOffTheScreen) {
    screen().put(0, 0, "ab", tui::attr(7, 1));
    // One row above and one column left of the screen: saved as blanks.
    std::string saved = screen().save(-1, -1, 0, 1);
    // Two rows of three cells, two bytes each. The size must hold before substr() below, which
    // throws when it starts past the end.
    ASSERT_EQ(saved.size(), 2u * 3u * 2u);
    // Bytes 6 to 11 are screen row 0: the blank for column -1, then "a" and "b" with 0x17, 7 on 1.
    // The literal is split because a or b right after a hex escape would be read as part of it.
    EXPECT_EQ(saved.substr(6, 6), std::string(" \x07"
                                              "a\x17"
                                              "b\x17",
                                              6));
    // A caller rewrites the attribute bytes (as the shadow does) and puts it back.
    for (size_t i = 1; i < saved.size(); i += 2) saved[i] = 7;
    screen().restore(-1, -1, 0, 1, saved);
    EXPECT_EQ(screen().at(0, 0).attr, 7);
    EXPECT_EQ(screen().at(0, 1).ch, 'b');
    // A text too short restores what it holds; one too long is cut.
    screen().restore(10, 10, 10, 12, std::string("Q\x07", 2));
    EXPECT_EQ(cells(10, 10, 3), "Q  ");
    // Four cells need 8 of the 40 bytes, and two of those cells are on the screen.
    screen().restore(11, 78, 11, 81, std::string(40, 'Z'));
    EXPECT_EQ(cells(11, 78, 2), "ZZ");
    EXPECT_EQ(screen().save(5, 5, 4, 5), "");
}

// An image put back restores every cell of its rows, whatever the width,
// and nothing beside them.
TEST_F(ScreenTest, RegionPutBackWholeAtEveryWidth) {
    // One cell, the whole row and widths on both sides of 8 and 16, so that copying in groups
    // would leave a remainder in some passes.
    for (int width : {1, 7, 8, 9, 16, 17, 33, 79, 80}) {
        SCOPED_TRACE(width);
        screen().clear();
        // Each row starts seven letters after the one above, so a row put back in the wrong place
        // shows.
        for (int r = 2; r < 5; ++r)
            for (int c = 0; c < tui::kCols; ++c)
                screen().put(r, c, std::string(1, static_cast<char>('A' + (r * 7 + c) % 26)), tui::attr(c % 8, r));
        const int left = tui::kCols - width;
        const std::string image = screen().save(2, left, 4, tui::kCols - 1);
        // Takes one more row above and below and the full width, so a cell changed beside the
        // region shows as well.
        const std::string before = screen().save(1, 0, 5, tui::kCols - 1);
        screen().fill(2, left, 4, tui::kCols - 1, '.', 7);
        screen().restore(2, left, 4, tui::kCols - 1, image);
        EXPECT_EQ(screen().save(1, 0, 5, tui::kCols - 1), before);
    }
}

// Painting sets the attributes of its cells (clipped to the screen) and
// keeps their characters, at every width and place, and touches nothing
// beside them; the rows written are the rows it covers.
TEST_F(ScreenTest, PaintKeepsCharactersAtEveryWidth) {
    struct Case {
        int top, left, bottom, right;
    } cases[] = {{3, 0, 3, 0},   {3, 5, 3, 7},    {3, 5, 3, 8},    {3, 5, 3, 9},   {4, 10, 6, 22},
                 {0, 71, 2, 79}, {22, -3, 24, 2}, {-2, 76, 1, 90}, {5, 40, 4, 50}, {7, 60, 7, 59}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.top) + "," + std::to_string(c.left) + " - " + std::to_string(c.bottom) + "," +
                     std::to_string(c.right));
        for (int r = 0; r < tui::kRows; ++r)
            for (int x = 0; x < tui::kCols; ++x)
                screen().put(r, x, std::string(1, static_cast<char>('a' + (r + x) % 26)), tui::attr(x % 8, 1));
        // Forgets the rows marked by the filling, so the next call reports those of paint() alone.
        screen().takeChangedRows();
        screen().paint(c.top, c.left, c.bottom, c.right, tui::attr(7, 0));
        uint32_t rows = 0;
        for (int r = 0; r < tui::kRows; ++r)
            for (int x = 0; x < tui::kCols; ++x) {
                const bool in = r >= c.top && r <= c.bottom && x >= c.left && x <= c.right;
                // Bit r stands for row r: rows 4 to 6 give 0x70. The loops stay on the screen,
                // which clips the expected region too.
                if (in) rows |= 1u << r;
                ASSERT_EQ(screen().at(r, x).ch, 'a' + (r + x) % 26) << r << "," << x;
                ASSERT_EQ(screen().at(r, x).attr, in ? tui::attr(7, 0) : tui::attr(x % 8, 1)) << r << "," << x;
            }
        // For the region from column 60 to 59 only the cells are checked, not the reported rows.
        if (c.left <= c.right) {
            EXPECT_EQ(screen().takeChangedRows(), rows);
        }
    }
}

TEST_F(ScreenTest, ScrollUpAndDown) {
    for (int r = 0; r < 4; ++r) screen().put(r, 0, std::string(1, static_cast<char>('a' + r)), 7);
    screen().scroll(0, 0, 3, 0, 1, 7);
    EXPECT_EQ(cells(0, 0, 1) + cells(1, 0, 1) + cells(2, 0, 1) + cells(3, 0, 1), "bcd ");
    // Two lines down from "bcd " leaves two blanks, then "b" and "c"; "d" is pushed out at the
    // bottom.
    screen().scroll(0, 0, 3, 0, -2, 7);
    EXPECT_EQ(cells(0, 0, 1) + cells(1, 0, 1) + cells(2, 0, 1) + cells(3, 0, 1), "  bc");
}

TEST_F(ScreenTest, PolishLettersBoxesAndSymbolsAsUtf8) {
    screen().say(0, 0, rt::utf8ToCp852("Zażółć gęślą jaźń"));
    screen().box(1, 0, 3, 4, tui::kFrameDouble, 7);
    screen().put(4, 0, "\x10Tak\x11\xDC\xDF", 7);
    EXPECT_EQ(row(0), "Zażółć gęślą jaźń");
    EXPECT_EQ(row(1), "╔═══╗");
    EXPECT_EQ(row(2), "║   ║");
    EXPECT_EQ(row(4), "►Tak◄▄▀");
}

TEST_F(ScreenTest, BufferedUpdateNests) {
    screen().dispBegin();
    screen().dispBegin();
    screen().dispEnd();
    EXPECT_EQ(screen().dispCount(), 1);
    screen().dispEnd();
    // One dispEnd() too many leaves the count at 0 instead of taking it below.
    screen().dispEnd();
    EXPECT_EQ(screen().dispCount(), 0);
}

TEST_F(ScreenTest, GuardsGiveBackCursorAndRegion) {
    screen().put(5, 5, "under", 7);
    screen().setCursor(2, 3);
    {
        // put() moves the cursor too, so position and shape both need giving back at the end of
        // the block.
        tui::CursorGuard c;
        tui::SavedRegion r(5, 0, 5, 79);
        screen().setCursorShape(tui::CursorNone);
        screen().put(5, 0, std::string(80, '#'), 7);
    }
    EXPECT_EQ(row(5), "     under");
    EXPECT_EQ(screen().row(), 2);
    EXPECT_EQ(screen().col(), 3);
    EXPECT_EQ(screen().cursorShape(), tui::CursorNormal);
}

TEST_F(ScreenTest, SayInAColourString) {
    screen().say(1, 0, "a", "W+/R,N/W");
    // An empty colour string means the standard colour; the W+/R of the call before does not carry
    // over.
    screen().say(1, 1, "b", "");
    EXPECT_EQ(screen().at(1, 0).attr, tui::attr(15, 4));
    EXPECT_EQ(screen().at(1, 1).attr, screen().attrOf(tui::Standard));
}

TEST_F(ScreenTest, ClearUsesTheStandardColour) {
    screen().setColour("N/BG");
    screen().put(3, 3, "x", 7);
    screen().clear();
    EXPECT_EQ(row(3), "");
    // The far corner shows that the whole screen took N/BG, 0 on 3.
    EXPECT_EQ(screen().at(24, 79).attr, tui::attr(0, 3));
    EXPECT_EQ(screen().row(), 0);
}

}  // namespace
