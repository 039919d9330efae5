// DBEDIT over a table of a work area: column expressions in text, a handler
// named in text, deleted records hidden.

#include <cstdlib>
#include <filesystem>

#include "db/work_areas.h"
#include "fixture.h"
#include "rt/functions.h"
#include "tui/db_browse.h"
#include "tui/keyboard.h"
#include "tui/keys.h"

namespace {

// Runs a browse over a real table file and checks both the drawn rows and the calls its handler
// gets. Each test starts with a fresh four-record table, open in work area 1 and reached through
// the shared db::areas(). A test registers T_DBOBSL, feeds keys, then runs dbEditTable, which
// finds the handler and the columns by the text in attrs(). The handler must be registered and the
// keys fed before that call.
class DbBrowseTest : public tuitest::Headless {
protected:
    void SetUp() override {
        tuitest::Headless::SetUp();
        // mkdtemp writes the unique suffix into this array, so it cannot be a string literal.
        char tmpl[] = "/tmp/tuidbXXXXXX";
        dir_ = mkdtemp(tmpl);
        db::areas().closeAll();
        db::areas().select(1);
        auto f = [](const char* n, char t, int len, int dec = 0) {
            db::FieldDef d;
            d.name = n;
            d.type = t;
            d.len = len;
            d.dec = dec;
            return d;
        };
        std::string path = dir_ + "/algorytm.dbf";
        db::Table::create(path, {f("ZNAK", 'C', 1), f("S_LUB_L", 'C', 11), f("MIES_POCZ", 'N', 2)});
        ASSERT_EQ(db::areas().use(path, "algorytm", db::OpenMode::Exclusive, 1).message(), "");
        db::Table& t = db::areas().cur();
        for (int i = 1; i <= 4; ++i) {
            ASSERT_TRUE(t.appendBlank());
            t.put("ZNAK", rt::Value(i == 2 ? "-" : "+"));
            t.put("S_LUB_L", rt::Value("SKL" + std::to_string(i)));
            t.put("MIES_POCZ", rt::Value(i));
        }
    }
    void TearDown() override {
        // Closes the table before its directory is removed.
        db::areas().closeAll();
        std::filesystem::remove_all(dir_);
        tuitest::Headless::TearDown();
    }
    tui::DbEditOptions attrs() {
        tui::DbEditOptions s;
        s.top = 10;
        s.left = 4;
        s.bottom = 17;
        s.right = 40;
        s.columns = {"znak", "s_lub_l", "mies_pocz"};
        // The semicolon splits a heading over two lines: headings take rows 10 and 11, the
        // separator row 12, and records start at row 13.
        s.headings = {"Znak", "Skrot;lub liczba", "Miesiac"};
        s.headSep = "\xC4\xC2\xC4";
        s.handler = "t_dbobsl";
        return s;
    }
    std::string dir_;
};

TEST_F(DbBrowseTest, BrowsesTheTableAndDeletesThroughTheHandler) {
    rt::settings().deleted = true;
    int deletes = 0;
    rt::functions().add("T_DBOBSL", [&](rt::Args&) {
        int k = tui::lastKey();
        if (k == tui::key::Esc) return rt::Value(0);
        if (k == tui::key::Del) {
            db::Table& t = db::areas().cur();
            t.deleteRecord();
            // Leaves the deleted record: from record 2 to 3, then back past the hidden 2 to 1.
            t.skip(1);
            t.skip(-1);
            ++deletes;
            // The handler reads the last key on every call, so a Del left there would delete
            // another record.
            tui::setLastKey(' ');
            return rt::Value(2);
        }
        return rt::Value(1);
    });
    db::areas().cur().goTop();
    h->feed("DOWN DEL SNAP ESC");
    tui::dbEditTable(attrs());
    EXPECT_EQ(deletes, 1);
    EXPECT_EQ(row(10), "    Znak │ Skrot       │ Miesiac");
    EXPECT_EQ(row(13), "    +    │ SKL1        │  1");
    EXPECT_EQ(row(14), "    +    │ SKL3        │  3");
    EXPECT_EQ(row(15), "    +    │ SKL4        │  4");
    EXPECT_EQ(row(16), "");
}

TEST_F(DbBrowseTest, EmptyFilteredTableShowsNoRows) {
    rt::settings().deleted = true;
    db::Table& t = db::areas().cur();
    // Deleted records are hidden, so the goTop after this loop finds none to show.
    for (t.goTop(); !t.eof(); t.skip(1)) t.deleteRecord();
    t.goTop();
    std::vector<int> modes;
    rt::functions().add("T_DBOBSL", [&](rt::Args& a) {
        modes.push_back(static_cast<int>(a[0].asNum()));
        return rt::Value(tui::lastKey() == tui::key::Esc ? 0 : 1);
    });
    h->feed("ESC");
    tui::dbEditTable(attrs());
    // The empty call comes before any key is read; Esc then arrives as an exception and ends the
    // browse.
    EXPECT_EQ(modes, (std::vector<int>{tui::BrowseEmpty, tui::BrowseException}));
    EXPECT_EQ(row(13), "");
}

}  // namespace
