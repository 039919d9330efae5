// The table browse over a small data set held in memory.

#include "tui/browse.h"
#include "fixture.h"
#include "rt/functions.h"
#include "tui/keyboard.h"
#include "tui/keys.h"

namespace {

using tuitest::Headless;

struct Row {
    std::string sign, code;
    int from, to;
};

// A record pointer over a vector, moving the way a table's does.
struct Data {
    std::vector<Row> rows;
    long cur = 0;
    tui::BrowseSource source() {
        tui::BrowseSource s;
        s.goTop = [this] { cur = 0; };
        s.goBottom = [this] { cur = static_cast<long>(rows.size()) - 1; };
        s.skip = [this](long n) {
            long target = std::clamp(cur + n, 0L, static_cast<long>(rows.size()) - 1);
            long moved = target - cur;
            cur = target;
            return moved;
        };
        s.empty = [this] { return rows.empty(); };
        return s;
    }
    const Row& at() const { return rows[static_cast<size_t>(cur)]; }
};

class BrowseTest : public Headless {
protected:
    Data data;
    void SetUp() override {
        Headless::SetUp();
        for (int i = 1; i <= 9; ++i) data.rows.push_back({i % 2 ? "+" : "-", "ITEM" + std::to_string(i), i, 12});
    }
    tui::Browse make() {
        tui::Browse b(10, 4, 17, 40, data.source());
        b.headSep = "\xC4\xC2\xC4";
        b.colSep = " \xB3 ";
        b.columns.push_back({"Znak", [this] { return rt::Value(data.at().sign); }, "", 0});
        b.columns.push_back({"  Skrot   ;lub liczba", [this] { return rt::Value(data.at().code); }, "", 0});
        b.columns.push_back({"Od", [this] { return rt::Value(data.at().from); }, "99", 0});
        return b;
    }
};

TEST_F(BrowseTest, HeadersSeparatorsAndRows) {
    auto b = make();
    b.goTop();
    EXPECT_EQ(row(10), "    Znak │   Skrot    │ Od");
    EXPECT_EQ(row(11), "         │ lub liczba │");
    EXPECT_EQ(row(12), "    ─────┬────────────┬──────────────────");  // across the whole browse
    EXPECT_EQ(row(13), "    +    │ ITEM1      │  1");
    EXPECT_EQ(row(17), "    +    │ ITEM5      │  5");
    EXPECT_EQ(b.rowCount(), 5);
    // The current cell (first column of the first row) is highlighted.
    EXPECT_EQ(tui::screen().at(13, 4).attr, tui::screen().attrOf(tui::Enhanced));
    EXPECT_EQ(tui::screen().at(13, 12).attr, tui::screen().attrOf(tui::Standard));
}

TEST_F(BrowseTest, MovingScrollsAndStopsAtTheEnds) {
    auto b = make();
    b.goTop();
    for (int i = 0; i < 6; ++i) b.down();
    EXPECT_EQ(data.at().code, "ITEM7");
    EXPECT_EQ(b.rowPos(), 5);
    EXPECT_EQ(cells(13, 11, 5), "ITEM3");
    b.pageDown();
    EXPECT_EQ(data.at().code, "ITEM9");
    b.down();
    EXPECT_TRUE(b.hitBottom());
    b.goTop();
    b.up();
    EXPECT_TRUE(b.hitTop());
    EXPECT_EQ(data.at().code, "ITEM1");
    b.goBottom();
    EXPECT_EQ(cells(17, 11, 5), "ITEM9");
    EXPECT_EQ(cells(13, 11, 5), "ITEM5");
}

TEST_F(BrowseTest, ARowAppendedWhileTheBarStandsHighShowsWithTheRowsBeforeIt) {
    data.rows.resize(3);
    auto b = make();
    b.goTop();
    // A row appended at the end and made current, as Ins in a list does.
    data.rows.push_back({"+", "NEW", 4, 12});
    data.cur = 3;
    b.refreshAll();
    EXPECT_EQ(cells(13, 11, 5), "ITEM1");
    EXPECT_EQ(cells(16, 11, 3), "NEW");
    EXPECT_EQ(b.rowPos(), 4);
    EXPECT_EQ(data.at().code, "NEW");
}

TEST_F(BrowseTest, DbEditHandlerModesAndAnswers) {
    // The browse's handler named in text: Enter changes the current row and
    // asks for a redraw, Esc ends.
    std::vector<int> modes;
    rt::functions().add("T_OBSLUGA", [&](rt::Args& a) {
        modes.push_back(static_cast<int>(a[0].asNum()));
        int k = tui::lastKey();
        if (k == tui::key::Esc) return rt::Value(0);
        if (k == tui::key::Enter) {
            data.rows[static_cast<size_t>(data.cur)].code = "CHANGED";
            tui::setLastKey(' ');
            return rt::Value(2);
        }
        return rt::Value(1);
    });
    auto b = make();
    b.goTop();
    tui::putKey(' ');  // as the editor does, so the handler first sees a blank
    h->feed("DOWN ENTER UP UP ESC");
    tui::dbEdit(b, tui::browseHandlerByName("t_obsluga"));
    EXPECT_EQ(data.rows[1].code, "CHANGED");
    EXPECT_EQ(cells(14, 11, 7), "CHANGED");
    // The blank, then idle after each drawing with no key waiting; the
    // second Up hits the top.
    EXPECT_EQ(modes, (std::vector<int>{tui::BrowseException, tui::BrowseIdle, tui::BrowseIdle, tui::BrowseException,
                                       tui::BrowseIdle, tui::BrowseIdle, tui::BrowseHitTop, tui::BrowseException}));
}

TEST_F(BrowseTest, CtrlWReachesTheHandler) {
    auto b = make();
    b.goTop();
    h->feed("CTRL-W");
    int seen = 0;
    tui::dbEdit(b, [&](int mode, int) {
        if (mode == tui::BrowseException) seen = tui::lastKey();
        return seen == tui::key::CtrlW ? 0 : 1;
    });
    EXPECT_EQ(seen, tui::key::CtrlW);
}

TEST_F(BrowseTest, EmptyDataTellsTheHandler) {
    data.rows.clear();
    auto b = make();
    int empties = 0;
    h->feed("DOWN ESC");
    tui::dbEdit(b, [&](int mode, int) {
        if (mode == tui::BrowseEmpty) ++empties;
        return tui::lastKey() == tui::key::Esc ? 0 : 1;
    });
    EXPECT_EQ(empties, 2);
    EXPECT_EQ(cells(13, 4, 10), "          ");
}

TEST_F(BrowseTest, NarrowWindowShowsColumnsThatFit) {
    tui::Browse b(0, 70, 5, 79, data.source());
    b.columns.push_back({"Kod", [this] { return rt::Value(data.at().code); }, "", 8});
    b.columns.push_back({"Od", [this] { return rt::Value(data.at().from); }, "99", 0});
    b.goTop();
    EXPECT_EQ(cells(1, 70, 10), "ITEM1     ");  // the second column does not fit
    b.right();
    EXPECT_EQ(b.colPos(), 2);
    EXPECT_EQ(cells(1, 70, 2), " 1");
}

}  // namespace
