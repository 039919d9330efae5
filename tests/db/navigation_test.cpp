// Moving through a table: boundaries, blanks at end of file, hidden deleted
// rows, filters and locate.
#include "db_fixture.h"
#include "rt/error.h"

using namespace dbtest;
using db::OpenMode;

namespace {

// Appends one row per value, so a value's place in the list is its record number: with {5, 8, 2,
// 9, 4}, the 8 is record 2 and its C is "r8". The puts rely on appendBlank leaving the table on
// the new row. The table needs fields N and C.
db::Table& numbers(DbTest& t, const std::vector<int>& values, db::Table& tab) {
    for (int v : values) {
        tab.appendBlank();
        tab.put("N", rt::Value(v));
        tab.put("C", rt::Value("r" + std::to_string(v)));
    }
    tab.goTop();
    return tab;
}

// Starts from the top itself, so the result doesn't depend on where the table stood, and it leaves
// the table at end of file. It collects only what goTop and skip stop at, so an active filter or
// the deleted setting shapes the list.
std::vector<int> walk(db::Table& t) {
    std::vector<int> out;
    for (t.goTop(); !t.eof(); t.skip()) out.push_back(static_cast<int>(t.get("N").asNum()));
    return out;
}
std::vector<int> walkBack(db::Table& t) {
    std::vector<int> out;
    for (t.goBottom(); !t.bof(); t.skip(-1)) {
        out.push_back(static_cast<int>(t.get("N").asNum()));
        // Ends the loop if bof never comes, so a broken backward move gives a failed comparison
        // instead of a hang.
        if (out.size() > 100) break;
    }
    return out;
}

}  // namespace

TEST_F(DbTest, EmptyTableIsAtBothEnds) {
    auto& t = make("e", {F("N", 'N', 4), F("C", 'C', 5), F("D", 'D'), F("L", 'L'), F("M", 'M')});
    for (int pass = 0; pass < 3; ++pass) {
        if (pass == 0) t.goTop();
        if (pass == 1) t.goBottom();
        if (pass == 2) t.skip(-1);
        EXPECT_TRUE(t.eof());
        EXPECT_TRUE(t.bof());
        EXPECT_EQ(t.recNo(), 1u);
    }
    EXPECT_EQ(t.recCount(), 0u);
    // At end of file the fields read as blanks of their type.
    EXPECT_EQ(t.get("C").asText(), "     ");
    EXPECT_EQ(t.get("N").asNum(), 0);
    EXPECT_TRUE(t.get("D").asDate().empty());
    EXPECT_FALSE(t.get("L").asBool());
    EXPECT_EQ(t.get("M").asText(), "");
    t.put("C", rt::Value("x"));  // ignored at end of file, as the platform does
    EXPECT_EQ(t.recCount(), 0u);
}

TEST_F(DbTest, SkipStopsAtTheEnds) {
    auto& t = make("s", {F("N", 'N', 4), F("C", 'C', 5)});
    numbers(*this, {1, 2, 3}, t);
    EXPECT_FALSE(t.bof());
    t.skip(-1);
    EXPECT_TRUE(t.bof());
    EXPECT_EQ(t.recNo(), 1u);
    // Beginning of file takes up no position of its own: the move counts from record 1, so skip(2)
    // lands on 3. End of file does take one, recCount + 1, which is why skip(-1) from 4 lands on 3
    // further down.
    t.skip(2);
    EXPECT_EQ(t.recNo(), 3u);
    t.skip();
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.recNo(), 4u);
    EXPECT_EQ(t.get("C").asText(), "     ");
    t.skip();
    EXPECT_TRUE(t.eof());
    t.skip(-1);
    EXPECT_FALSE(t.eof());
    EXPECT_EQ(t.recNo(), 3u);
    t.skip(10);
    EXPECT_TRUE(t.eof());
    t.skip(-10);
    EXPECT_TRUE(t.bof());
    EXPECT_EQ(t.recNo(), 1u);
    t.goTo(2);
    EXPECT_EQ(t.get("N").asNum(), 2);
    t.goTo(99);
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(walk(t), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(walkBack(t), (std::vector<int>{3, 2, 1}));
}

TEST_F(DbTest, DeletedRowsAreHiddenWhileTheSettingIsOn) {
    auto& t = make("d", {F("N", 'N', 4), F("C", 'C', 5)});
    numbers(*this, {1, 2, 3, 4, 5}, t);
    for (uint32_t r : {1u, 3u, 5u}) {
        t.goTo(r);
        t.deleteRecord();
    }
    t.goTo(1);
    EXPECT_TRUE(t.deleted());
    EXPECT_EQ(walk(t), (std::vector<int>{1, 2, 3, 4, 5}));
    rt::settings().deleted = true;
    EXPECT_EQ(walk(t), (std::vector<int>{2, 4}));
    EXPECT_EQ(walkBack(t), (std::vector<int>{4, 2}));
    t.goTop();
    // Only the hidden record 1 lies before record 2, so the move finds nothing to land on and
    // stays at 2 with bof set.
    t.skip(-1);
    EXPECT_TRUE(t.bof());
    EXPECT_EQ(t.recNo(), 2u);
    // goTo reaches a row by number even while the setting hides it; recall depends on that.
    t.goTo(3);
    t.recall();
    EXPECT_EQ(walk(t), (std::vector<int>{2, 3, 4}));
    // Records 1 and 5 are still deleted from before, so this leaves no visible row, and the table
    // reports both ends as an empty one does.
    for (uint32_t r : {2u, 3u, 4u}) {
        t.goTo(r);
        t.deleteRecord();
    }
    t.goTop();
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.bof());
}

TEST_F(DbTest, PackAndZapRebuildTheFile) {
    auto& t = make("p", {F("N", 'N', 4), F("C", 'C', 5), F("M", 'M')});
    numbers(*this, {1, 2, 3, 4}, t);
    // The memo goes on the last row because pack moves that row, from record 4 to 3, and the text
    // has to follow it.
    t.goTo(4);
    t.put("M", rt::Value("kept memo"));
    t.goTo(2);
    t.deleteRecord();
    t.pack();
    EXPECT_EQ(t.recCount(), 3u);
    EXPECT_EQ(walk(t), (std::vector<int>{1, 3, 4}));
    t.goBottom();
    EXPECT_EQ(t.get("M").asText(), "kept memo");
    t.zap();
    EXPECT_EQ(t.recCount(), 0u);
    EXPECT_TRUE(t.eof());
    // A row added after zap and read back through a fresh open shows that the emptied file on disk
    // is still usable.
    t.appendBlank();
    t.put("N", rt::Value(7));
    db::areas().closeAll();
    ASSERT_EQ(db::areas().use(path("p.dbf"), "", OpenMode::Shared).message(), "");
    EXPECT_EQ(walk(db::areas().cur()), (std::vector<int>{7}));
    EXPECT_THROW(db::areas().cur().pack(), rt::Error);  // shared: refused
}

TEST_F(DbTest, FilterAndLocateTakeClosuresAndTexts) {
    auto& t = make("f", {F("N", 'N', 4), F("C", 'C', 5)});
    numbers(*this, {5, 8, 2, 9, 4}, t);
    // The closure reads N from whatever row the table stands on when the filter is tested. It
    // holds t by reference, so it must not outlive the table.
    t.setFilter(db::Expression([&] { return rt::Value(t.get("N").asNum() > 4); }, "n > 4"));
    EXPECT_EQ(walk(t), (std::vector<int>{5, 8, 9}));
    EXPECT_EQ(walkBack(t), (std::vector<int>{9, 8, 5}));
    // Replaces the first filter instead of adding to it: 2 and 4 pass by N and 9 passes by C,
    // while both filters together would leave only 9.
    t.setFilter(t.compile("N < 5 .OR. C = 'r9'"));
    EXPECT_EQ(walk(t), (std::vector<int>{2, 9, 4}));
    EXPECT_EQ(t.filterText(), "N < 5 .OR. C = 'r9'");
    t.clearFilter();
    EXPECT_TRUE(t.locate(t.compile("N > 6")));
    EXPECT_EQ(t.recNo(), 2u);
    EXPECT_TRUE(t.found());
    EXPECT_TRUE(t.continueLocate());
    EXPECT_EQ(t.recNo(), 4u);
    EXPECT_FALSE(t.continueLocate());
    EXPECT_TRUE(t.eof());
    EXPECT_FALSE(t.found());
    // From the first record even when standing on the last.
    t.goBottom();
    EXPECT_TRUE(t.locate(t.compile("C = 'r5'")));
    EXPECT_EQ(t.recNo(), 1u);
    EXPECT_THROW(t.compile("N >"), rt::Error);
    EXPECT_THROW(t.locate(t.compile("N")), rt::Error);  // not a logical
}

TEST_F(DbTest, AreasAliasesAndTheGuard) {
    make("one", {F("A", 'C', 3)});
    make("two", {F("B", 'C', 3)});
    auto& w = db::areas();
    EXPECT_EQ(w.current(), 2);
    EXPECT_EQ(w.areaOf("ONE"), 1);
    EXPECT_EQ(w.areaOf("Two"), 2);
    EXPECT_EQ(w.areaOf("three"), 0);
    // Blanks around an alias, letters of any case, and the letters A to J
    // for areas 1 to 10 (only where a table is open).
    EXPECT_EQ(w.areaOf("  oNe "), 1);
    EXPECT_EQ(w.areaOf("TW"), 0);
    EXPECT_EQ(w.areaOf("twoo"), 0);
    EXPECT_EQ(w.areaOf("   "), 0);
    EXPECT_EQ(w.areaOf("b"), 2);
    EXPECT_EQ(w.areaOf(" A"), 1);
    EXPECT_EQ(w.areaOf("c"), 0);
    EXPECT_EQ(w.areaOf("k"), 0);
    {
        // The guard puts area 2 back at the end of the block, although select moved to area 1
        // inside it.
        db::AreaGuard g;
        w.select("one");
        EXPECT_EQ(w.cur().alias(), "ONE");
    }
    EXPECT_EQ(w.current(), 2);
    EXPECT_THROW(w.select("nope"), rt::Error);
    EXPECT_FALSE(w.use(path("one.dbf"), "two", OpenMode::Shared, -1));  // alias taken
    EXPECT_FALSE(w.use(path("missing.dbf"), "", OpenMode::Shared, 5));
    EXPECT_TRUE(w.netErr());
    EXPECT_EQ(w.at(5), nullptr);
    w.close(1);
    EXPECT_EQ(w.areaOf("one"), 0);
    // An empty area can be selected by number; the error comes only when its table is asked for.
    // An unknown alias already throws in select.
    w.select(1);
    EXPECT_THROW(w.cur(), rt::Error);
}

// Scans over many cache pages (a record length that makes records straddle
// page boundaries) must see every record once, the deleted ones hidden, and
// changes made during the scan, in record order and in index order alike.
TEST_F(DbTest, LongScansSeeEveryRecordAndTheirChanges) {
    const int n = 3000;
    auto& t = make("big", {F("N", 'N', 6), F("C", 'C', 30)});  // 37-byte records
    for (int i = 1; i <= n; ++i) {
        t.appendBlank();
        t.put("N", rt::Value(i));
        // 7919 and 3000 share no factor, so each C is a different number from 0 to 2999, scattered
        // against record order: record 1 gets 1919, record 2 gets 838.
        t.put("C", rt::Value(std::to_string((i * 7919) % n)));
    }
    t.commit();
    rt::settings().deleted = true;
    // The first record, a neighbouring pair inside and the last two make goTop, a step in mid-file
    // and the final step each pass over hidden rows.
    for (uint32_t r : {1u, 443u, 444u, 2999u, 3000u}) {
        t.goTo(r);
        t.deleteRecord();
    }
    // Each record is changed as the scan passes it, left for the move to write.
    long sum = 0, count = 0;
    for (t.goTop(); !t.eof(); t.skip()) {
        int v = static_cast<int>(t.get("N").asNum());
        EXPECT_EQ(t.recNo(), static_cast<uint32_t>(v));
        sum += v;
        ++count;
        if (v % 2 == 0) t.put("N", rt::Value(-v));
    }
    // 4501500 for 1 to 3000, less 6887 for the five deleted rows, gives 4494613.
    const long all = static_cast<long>(n) * (n + 1) / 2 - (1 + 443 + 444 + 2999 + 3000);
    EXPECT_EQ(count, n - 5);
    EXPECT_EQ(sum, all);
    EXPECT_EQ(t.recNo(), static_cast<uint32_t>(n + 1));

    t.createIndex(path("big.ntx"), "C");
    std::string last;
    sum = count = 0;
    for (t.goTop(); !t.eof(); t.skip()) {
        std::string c = t.get("C").asText();
        EXPECT_LE(last, c);
        last = c;
        int v = static_cast<int>(t.get("N").asNum());
        EXPECT_EQ(t.recNo(), static_cast<uint32_t>(v < 0 ? -v : v));
        // The first scan negated only even values, so the sign shows whether each change was
        // written to its own record.
        EXPECT_EQ(v < 0, t.recNo() % 2 == 0);
        sum += v < 0 ? -v : v;
        ++count;
    }
    EXPECT_EQ(count, n - 5);
    EXPECT_EQ(sum, all);
}
