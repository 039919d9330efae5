// The pick list and the lightbar menu.

#include "tui/pick.h"
#include "fixture.h"
#include "rt/functions.h"
#include "tui/keyboard.h"
#include "tui/keys.h"
#include "tui/menu.h"

namespace {

using tuitest::Headless;

class PickTest : public Headless {
protected:
    // A catalogue-like menu: first rows with labels, continuation rows that
    // cannot be chosen.
    tui::PickList catalogue() {
        tui::PickList l;
        l.top = 4;
        l.left = 2;
        l.bottom = 8;
        l.right = 21;
        l.items = {"(1)  PIT-11", "     ciag dalszy", "(2)  PIT-4R", "(3)  PIT-8AR", "     ciag", "     dalszy"};
        l.selectable = {true, false, true, true, false, false};
        return l;
    }
};

TEST_F(PickTest, UnselectableRowsAreSkippedAndShownApart) {
    tui::screen().setColour("N+/W,GR+/B,,,W/N*");
    auto l = catalogue();
    h->feed("DOWN DOWN DOWN DOWN ENTER");
    int r = tui::pick(l);
    EXPECT_EQ(r, 4);  // Down from the last choosable row stays on it
    EXPECT_EQ(row(4), "  (1)  PIT-11");
    EXPECT_EQ(row(5), "       ciag dalszy");
    EXPECT_EQ(tui::screen().at(4, 2).attr, tui::attr(8, 7));    // standard
    EXPECT_EQ(tui::screen().at(5, 2).attr, tui::attr(7, 8));    // unselected colour
    EXPECT_EQ(tui::screen().at(7, 2).attr, tui::attr(14, 1));   // the current row
    EXPECT_EQ(tui::screen().at(7, 21).attr, tui::attr(14, 1));  // as wide as the list
}

TEST_F(PickTest, WithoutHandlerEscLeftRightAndLetters) {
    auto l = catalogue();
    h->feed("ESC");
    EXPECT_EQ(tui::pick(l), 0);
    h->feed("RIGHT");
    EXPECT_EQ(tui::pick(l), 0);
    h->feed("\"(\" ENTER");  // the next choosable row beginning with "("
    EXPECT_EQ(tui::pick(l), 3);
    l.start = 2;  // an unchoosable start moves on to a choosable row
    h->feed("ENTER");
    EXPECT_EQ(tui::pick(l), 3);
}

TEST_F(PickTest, HandlerByNameReadsTheLastKey) {
    // The editor's handler: Esc ends without a choice, Enter takes the row,
    // anything else goes on.
    std::vector<int> modes;
    rt::functions().add("T_ACHOICE", [&](rt::Args& a) {
        modes.push_back(static_cast<int>(a[0].asNum()));
        int k = tui::lastKey();
        return rt::Value(k == 27 ? 0 : k == 13 ? 1 : 2);
    });
    auto l = catalogue();
    l.handler = tui::pickHandlerByName("t_achoice");
    tui::setLastKey(13);  // the Enter that opened the list does not choose
    h->feed("DOWN \"x\" UP UP ENTER");
    EXPECT_EQ(tui::pick(l), 1);
    EXPECT_EQ(modes, (std::vector<int>{tui::PickIdle, tui::PickException, tui::PickIdle, tui::PickHitTop,
                                       tui::PickException}));
    h->feed("ESC");
    EXPECT_EQ(tui::pick(l), 0);
}

TEST_F(PickTest, LongListScrollsInsideItsRows) {
    tui::PickList l;
    l.top = 10;
    l.left = 0;
    l.bottom = 12;
    l.right = 9;
    for (int i = 1; i <= 10; ++i) l.items.push_back("item " + std::to_string(i));
    h->feed("DOWN*4 PGDN END ENTER");
    // Stop after the four Downs to look at the window.
    l.handler = [&](int mode, int item, int relRow) {
        if (item == 5 && mode == tui::PickIdle) {
            EXPECT_EQ(row(10), "item 3");
            EXPECT_EQ(row(12), "item 5");
            EXPECT_EQ(relRow, 2);
        }
        return tui::lastKey() == 13 ? 1 : 2;
    };
    EXPECT_EQ(tui::pick(l), 10);
    EXPECT_EQ(row(12), "item 10");
}

TEST_F(PickTest, NothingChoosableGivesZero) {
    auto l = catalogue();
    l.selectable = {false, false, false, false, false, false};
    EXPECT_EQ(tui::pick(l), 0);
    EXPECT_EQ(row(4), "  (1)  PIT-11");
}

TEST_F(PickTest, MenuPromptsAndFirstLetter) {
    tui::Menu m;
    m.messageRow = 24;
    m.prompt(2, 5, " Dodaj ",
             "Nowy sk\x88"
             "adnik");
    m.prompt(2, 15, " Usun ", "Usuwa");
    m.prompt(2, 25, " Koniec ", "Wyjscie");
    h->feed("RIGHT ENTER");
    EXPECT_EQ(m.run(), 2);
    EXPECT_EQ(row(24), "Usuwa");
    EXPECT_EQ(tui::screen().at(2, 15).attr, tui::screen().attrOf(tui::Enhanced));
    h->feed("\"k\"");
    EXPECT_EQ(m.run(), 3);
    h->feed("LEFT ESC");
    EXPECT_EQ(m.run(), 0);
    m.wrap = true;
    h->feed("LEFT ENTER");
    EXPECT_EQ(m.run(1), 3);
}

}  // namespace
