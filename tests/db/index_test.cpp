// NTX orders: building, seeking, walking in key order and keeping every key
// current while records change.
#include <algorithm>
#include <fstream>
#include <random>
#include <set>

#include "db_fixture.h"
#include "rt/error.h"
#include "rt/functions.h"

using namespace dbtest;
using db::OpenMode;

namespace {

std::vector<uint32_t> recsInOrder(db::Table& t) {
    std::vector<uint32_t> out;
    for (t.goTop(); !t.eof(); t.skip()) out.push_back(t.recNo());
    return out;
}
std::vector<uint32_t> recsBackwards(db::Table& t) {
    std::vector<uint32_t> out;
    for (t.goBottom(); !t.bof() && !t.eof(); t.skip(-1)) out.push_back(t.recNo());
    return out;
}

}  // namespace

TEST_F(DbTest, SeekExactAndSoftOnTextNumberAndDateKeys) {
    auto& t = make("k", {F("NR", 'C', 5), F("AMT", 'N', 8, 2), F("DAY", 'D')});
    struct Row {
        const char* nr;
        double amt;
        int y, m, d;
    } rows[] = {{"   10", 15.5, 2023, 5, 1},
                {"    2", -3.25, 2021, 1, 31},
                {"   10", -100, 2024, 12, 1},
                {"  300", 0, 2022, 6, 15},
                {"   40", 7, 2020, 2, 29}};
    for (const auto& r : rows) {
        t.appendBlank();
        t.put("NR", rt::Value(r.nr));
        t.put("AMT", rt::Value(r.amt));
        t.put("DAY", rt::Value(rt::Date::fromYmd(r.y, r.m, r.d)));
    }
    t.createIndex(path("bynr"), "NR");
    t.createIndex(path("byamt"), "AMT");
    t.createIndex(path("byday"), "DAY");
    t.clearIndexes();
    for (const char* f : {"bynr", "byamt", "byday"}) ASSERT_EQ(t.addIndex(path(f)).message(), "");
    EXPECT_EQ(t.order(), 1);

    struct Case {
        const char* order;
        rt::Value key;
        bool soft;
        bool found;
        uint32_t rec;  // 0: end of file
    } cases[] = {
        {"BYNR", rt::Value("   10"), false, true, 1},  // equal keys: the lower record first
        {"bynr", rt::Value("   1"), false, true, 1},   // a shorter text matches a key that begins with it
        {"bynr", rt::Value("   11"), false, false, 0},
        {"bynr", rt::Value("   11"), true, false, 5},  // soft: the next greater key
        {"bynr", rt::Value("99999"), true, false, 0},
        {"byamt", rt::Value(-100), false, true, 3},
        {"byamt", rt::Value(-3.25), false, true, 2},
        {"byamt", rt::Value(0.0), false, true, 4},
        {"byamt", rt::Value(-50), true, false, 2},
        {"byamt", rt::Value(8), true, false, 1},
        {"byday", rt::Value(rt::Date::fromYmd(2020, 2, 29)), false, true, 5},
        {"byday", rt::Value(rt::Date::fromYmd(2022, 1, 1)), true, false, 4},
        {"byday", rt::Value(rt::Date::fromYmd(2025, 1, 1)), true, false, 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(t.setOrder(c.order)) << c.order;
        EXPECT_EQ(t.seek(c.key, c.soft), c.found) << c.order;
        EXPECT_EQ(t.found(), c.found);
        if (c.rec == 0) {
            EXPECT_TRUE(t.eof()) << c.order;
        } else {
            EXPECT_FALSE(t.eof()) << c.order;
            EXPECT_EQ(t.recNo(), c.rec) << c.order;
        }
    }
    t.setOrder(2);
    EXPECT_EQ(recsInOrder(t), (std::vector<uint32_t>{3, 2, 4, 5, 1}));
    EXPECT_EQ(recsBackwards(t), (std::vector<uint32_t>{1, 5, 4, 2, 3}));
    EXPECT_THROW(t.seek(rt::Value("x"), false), rt::Error);  // a text on a numeric order
    EXPECT_EQ(t.orderName(3), "BYDAY");
    EXPECT_EQ(t.orderKey(1), "NR");
    t.setOrder(0);
    EXPECT_THROW(t.seek(rt::Value("x"), false), rt::Error);
    EXPECT_EQ(recsInOrder(t), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(t.setOrder("nosuch"));
}

TEST_F(DbTest, SoftSeekComesFromTheSettingAndSkipsHiddenRows) {
    auto& t = make("s", {F("K", 'C', 3)});
    for (const char* k : {"aaa", "bbb", "bbb", "ccc"}) {
        t.appendBlank();
        t.put("K", rt::Value(k));
    }
    t.createIndex(path("s"), "K");
    t.goTo(2);
    t.deleteRecord();
    rt::settings().deleted = true;
    EXPECT_TRUE(t.seek(rt::Value("bbb")));
    EXPECT_EQ(t.recNo(), 3u);
    t.goTo(3);
    t.deleteRecord();
    EXPECT_FALSE(t.seek(rt::Value("bbb")));
    EXPECT_TRUE(t.eof());
    rt::settings().softseek = true;
    EXPECT_FALSE(t.seek(rt::Value("bbb")));
    EXPECT_EQ(t.recNo(), 4u);
}

// Random appends, key changes, deletions and recalls against a model: every
// walk in key order must match the sorted model, equal keys in record order.
TEST_F(DbTest, KeysStayCurrentThroughEveryChange) {
    for (int width : {4, 200}) {  // 200: two keys a page, so the tree is deep
        db::areas().closeAll();
        auto& t = make("r" + std::to_string(width), {F("K", 'C', width), F("V", 'N', 6)});
        t.createIndex(path("r" + std::to_string(width)), "K");
        std::mt19937 rng(width);
        std::vector<std::string> model;  // by record number - 1
        auto key = [&] { return std::string(1, static_cast<char>('a' + rng() % 6)) + std::to_string(rng() % 50); };
        for (int step = 0; step < 1500; ++step) {
            int op = static_cast<int>(rng() % 10);
            if (op < 5 || model.empty()) {
                std::string k = key();
                // Half the new records come with their key, half get it after.
                if (rng() % 2) {
                    ASSERT_TRUE(t.appendRecord([&] { t.put("K", rt::Value(k)); }));
                } else {
                    ASSERT_TRUE(t.appendBlank());
                    t.put("K", rt::Value(k));
                }
                k.resize(static_cast<size_t>(width), ' ');
                model.push_back(k);
            } else if (op < 9) {
                uint32_t r = static_cast<uint32_t>(rng() % model.size()) + 1;
                t.goTo(r);
                std::string k = key();
                t.put("K", rt::Value(k));
                k.resize(static_cast<size_t>(width), ' ');
                model[r - 1] = k;
            } else {
                t.goTo(static_cast<uint32_t>(rng() % model.size()) + 1);
                t.put("V", rt::Value(static_cast<int>(rng() % 1000)));  // not a key field
                if (rng() % 2) t.deleteRecord();
                else t.recall();
            }
        }
        std::vector<std::pair<std::string, uint32_t>> want;
        for (size_t i = 0; i < model.size(); ++i) want.push_back({model[i], static_cast<uint32_t>(i + 1)});
        std::sort(want.begin(), want.end());
        std::vector<uint32_t> wantRecs;
        for (auto& w : want) wantRecs.push_back(w.second);
        EXPECT_EQ(recsInOrder(t), wantRecs) << width;
        std::vector<uint32_t> back(wantRecs.rbegin(), wantRecs.rend());
        EXPECT_EQ(recsBackwards(t), back) << width;
        // Seek each distinct key: lands on its first record.
        for (size_t i = 0; i < want.size(); i += 37) {
            size_t first = i;
            while (first > 0 && want[first - 1].first == want[i].first) --first;
            ASSERT_TRUE(t.seek(rt::Value(want[i].first), false));
            EXPECT_EQ(t.recNo(), want[first].second);
        }
        // The file on disk says the same after a reopen, and after a reindex.
        db::areas().closeAll();
        ASSERT_EQ(db::areas().use(path("r" + std::to_string(width)), "", OpenMode::Exclusive).message(), "");
        auto& r = db::areas().cur();
        ASSERT_EQ(r.addIndex(path("r" + std::to_string(width) + ".ntx")).message(), "");
        EXPECT_EQ(recsInOrder(r), wantRecs);
        r.reindex();
        EXPECT_EQ(recsInOrder(r), wantRecs);
        // Now take them all out again, key by key.
        for (uint32_t rec = 1; rec <= model.size(); ++rec) {
            r.goTo(rec);
            r.put("K", rt::Value("zz"));
        }
        r.setOrder(1);
        EXPECT_TRUE(r.seek(rt::Value("zz"), false));
        EXPECT_EQ(r.recNo(), 1u);
        EXPECT_EQ(recsInOrder(r).size(), model.size());
        // Every page the removals rebalanced reached the file.
        std::vector<uint32_t> all;
        for (uint32_t rec = 1; rec <= model.size(); ++rec) all.push_back(rec);
        db::areas().closeAll();
        ASSERT_EQ(db::areas().use(path("r" + std::to_string(width)), "", OpenMode::Shared).message(), "");
        auto& again = db::areas().cur();
        ASSERT_EQ(again.addIndex(path("r" + std::to_string(width) + ".ntx")).message(), "");
        EXPECT_EQ(recsInOrder(again), all) << width;
    }
}

TEST_F(DbTest, SkippingInKeyOrderFollowsAChangedKey) {
    auto& t = make("c", {F("K", 'C', 2)});
    for (const char* k : {"b", "d", "f"}) {
        t.appendBlank();
        t.put("K", rt::Value(k));
    }
    t.createIndex(path("c"), "K");
    t.seek(rt::Value("b"), false);
    t.put("K", rt::Value("e"));  // moves between d and f
    t.skip();
    EXPECT_EQ(t.get("K").asText(), "f ");
    t.skip(-2);
    EXPECT_EQ(t.get("K").asText(), "d ");
}

TEST_F(DbTest, ComputedAndNumericKeysUseTheEvaluator) {
    auto& t = make("x", {F("NR", 'C', 5), F("ROK", 'N', 4), F("MIES", 'N', 2), F("KWOTA", 'N', 12, 2)});
    struct R {
        const char* nr;
        int rok, mies;
        double kw;
    } rows[] = {{"    1", 2023, 12, 10}, {"    1", 2023, 2, -5}, {"    2", 2022, 7, 1e8}, {"    1", 2024, 1, 0.01}};
    for (auto& r : rows) {
        t.appendBlank();
        t.put("NR", rt::Value(r.nr));
        t.put("ROK", rt::Value(r.rok));
        t.put("MIES", rt::Value(r.mies));
        t.put("KWOTA", rt::Value(r.kw));
    }
    t.createIndex(path("x1"), "NR+STR(ROK,4)+STR(MIES,2)");
    EXPECT_EQ(recsInOrder(t), (std::vector<uint32_t>{2, 1, 4, 3}));
    EXPECT_TRUE(t.seek(rt::Value("    12023"), false));
    EXPECT_EQ(t.recNo(), 2u);
    t.createIndex(path("x2"), "KWOTA");
    EXPECT_EQ(recsInOrder(t), (std::vector<uint32_t>{2, 4, 1, 3}));
    t.createIndex(path("x3"), "ROK*100+MIES");
    EXPECT_TRUE(t.seek(rt::Value(202207), false));
    EXPECT_EQ(t.recNo(), 3u);
    EXPECT_THROW(t.createIndex(path("x4"), "NR+"), rt::Error);
    EXPECT_THROW(t.createIndex(path("x5"), "NOSUCH(NR)"), rt::Error);
}

// Every index file the engine cannot use is refused with a failed status
// that names it, never an exception: the caller may rebuild it or go on in
// record order.  Nothing of a refused file stays in the order list.
TEST_F(DbTest, EveryRefusedIndexIsAFailedStatus) {
    auto& t = make("o", {F("K", 'C', 2)});
    for (const char* k : {"b", "a", "c"}) {
        t.appendBlank();
        t.put("K", rt::Value(k));
    }
    t.createIndex(path("o0"), "K");
    t.clearIndexes();
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(t.addIndex(path("o0.ntx")));
    EXPECT_FALSE(t.addIndex(path("o0.ntx")));  // an eleventh
    EXPECT_EQ(t.orderCount(), 10u);
    t.clearIndexes();

    std::string good;
    {
        std::ifstream in(path("o0.ntx"), std::ios::binary);
        good.assign((std::istreambuf_iterator<char>(in)), {});
    }
    auto put16 = [](std::string& b, size_t at, unsigned v) {
        b[at] = static_cast<char>(v & 0xFF);
        b[at + 1] = static_cast<char>(v >> 8);
    };
    auto withKey = [&](const std::string& key) {
        std::string b = good;
        std::fill(b.begin() + 22, b.begin() + 22 + 256, '\0');
        std::copy(key.begin(), key.end(), b.begin() + 22);
        return b;
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"empty file", ""},
        {"truncated header", good.substr(0, 100)},
        {"header only", good.substr(0, 1024)},
        {"cut inside the root page", good.substr(0, 1500)},
        {"zeroed", std::string(good.size(), '\0')},
        {"unknown alias", withKey("NIEMA->K")},
        {"missing variable", withKey("K+m_niema")},
        {"huge key", withKey("REPLICATE('x', 2e9)")},
        {"empty key", withKey("")},
    };
    {  // The key size in the header is not the key's width (the items and
        // the page capacity made to match, so only the width tells).
        std::string b = good;
        put16(b, 14, 3);
        put16(b, 12, 11);
        put16(b, 18, 4);
        cases.push_back({"wrong key size", b});
    }
    {  // The root page points beyond the file.
        std::string b = good;
        b[4] = 0;
        b[5] = 0x40;
        b[6] = 0;
        b[7] = 0;
        cases.push_back({"root outside the file", b});
    }
    {  // The root page holds more keys than a page can.
        std::string b = good;
        put16(b, 1024, 0xFFFF);
        cases.push_back({"bad root page", b});
    }
    for (const Case& c : cases) {
        std::ofstream(path("bad.ntx"), std::ios::binary | std::ios::trunc) << c.bytes;
        rt::Status st;
        EXPECT_NO_THROW(st = t.addIndex(path("bad.ntx"))) << c.name;
        EXPECT_FALSE(st) << c.name;
        EXPECT_NE(st.message().find("bad.ntx"), std::string::npos) << c.name << ": " << st.message();
        EXPECT_EQ(t.orderCount(), 0u) << c.name;
    }
    EXPECT_FALSE(t.addIndex(path("missing")));
    std::filesystem::create_directories(path("dir.ntx"));
    EXPECT_FALSE(t.addIndex(path("dir.ntx")));
    EXPECT_TRUE(t.addIndex(path("o0.ntx")));
    EXPECT_TRUE(t.seek(rt::Value("c"), false));
}

// An index file's key is data: a crafted key that would call a function
// acting on the world makes the index unusable, with a message; nothing runs.
TEST_F(DbTest, IndexKeyFromTheFileMayOnlyCompute) {
    auto& t = make("o", {F("K", 'C', 10)});
    t.appendBlank();
    t.put("K", rt::Value("a"));
    t.createIndex(path("o"), "K");
    t.clearIndexes();
    std::string good;
    {
        std::ifstream in(path("o.ntx"), std::ios::binary);
        good.assign((std::istreambuf_iterator<char>(in)), {});
    }
    const std::string target = path("made.dbf");
    int calls = 0;
    rt::functions().add("SIDE_EFFECT", [&](rt::Args&) {
        ++calls;
        return rt::Value(std::string(10, 'x'));
    });
    const std::string crafted[] = {"K+SIDE_EFFECT()", "DBCREATE('" + target + "', {{'A','C',1,0}})", "IIF(.T., K, &K)",
                                   "K := 'b'"};
    for (const std::string& key : crafted) {
        std::string b = good;
        std::fill(b.begin() + 22, b.begin() + 22 + 256, '\0');
        std::copy(key.begin(), key.end(), b.begin() + 22);
        std::ofstream(path("bad.ntx"), std::ios::binary) << b;
        const std::string msg = t.addIndex(path("bad.ntx")).message();
        EXPECT_NE(msg.find("bad.ntx"), std::string::npos) << key << ": " << msg;
        EXPECT_EQ(t.orderCount(), 0u);
    }
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(t.addIndex(path("o.ntx")).message(), "");
    EXPECT_TRUE(t.seek(rt::Value("a"), false));
}

// More pages than the index keeps in memory: seeks, walks and key changes
// go on correctly while pages are dropped and read again.
TEST_F(DbTest, IndexLargerThanItsPageCache) {
    auto& t = make("big", {F("K", 'C', 200)});
    const int n = 9000;  // two keys a page: some 6000 pages
    for (int i = 0; i < n; ++i) {
        t.appendBlank();
        t.put("K", rt::Value(std::to_string((i * 7919) % n)));
    }
    t.createIndex(path("big"), "K");
    for (int i = 0; i < n; i += 97) {
        ASSERT_TRUE(t.seek(rt::Value(std::to_string(i)), false)) << i;
        EXPECT_EQ(t.get("K").asText().substr(0, std::to_string(i).size()), std::to_string(i));
    }
    for (uint32_t r = 1; r <= static_cast<uint32_t>(n); r += 3) {
        t.goTo(r);
        t.put("K", rt::Value("x" + std::to_string(r)));
    }
    size_t seen = 0;
    std::string prev;
    for (t.goTop(); !t.eof(); t.skip()) {
        std::string k = t.get("K").asText();
        EXPECT_LE(prev, k);
        prev = k;
        ++seen;
    }
    EXPECT_EQ(seen, static_cast<size_t>(n));
    EXPECT_TRUE(t.seek(rt::Value("x4"), false));
    EXPECT_EQ(t.recNo(), 4u);
}

// A record appended with its values to a shared table: another user never
// sees it blank (it is not there while its fields are set, then it is there
// whole and under its key); a fill that fails writes nothing, and a memo
// field, whose blocks need the append lock the append holds, is refused.
TEST_F(DbTest, AppendRecordWritesTheRecordWhole) {
    db::Table::create(path("w.dbf"), {F("K", 'C', 4), F("V", 'N', 8, 2), F("M", 'M')});
    ASSERT_TRUE(db::areas().use(path("w.dbf"), "w", OpenMode::Shared, -1));
    db::Table& t = db::areas().cur();
    t.createIndex(path("w"), "K");
    ASSERT_TRUE(t.appendBlank());
    t.put("K", rt::Value("a"));
    t.commit();
    t.unlock();
    ASSERT_TRUE(db::areas().use(path("w.dbf"), "other", OpenMode::Shared, -1));
    db::Table& other = db::areas().cur();
    ASSERT_TRUE(other.addIndex(path("w.ntx")));
    other.setOrder(1);

    ASSERT_TRUE(t.appendRecord([&] {
        t.put("K", rt::Value("b"));
        t.putNumberText(1, "12.5");
        EXPECT_EQ(other.recCount(), 1u);  // not there yet, not even blank
    }));
    t.commit();
    EXPECT_EQ(t.recNo(), 2u);
    EXPECT_TRUE(t.isLocked(2));
    ASSERT_TRUE(other.seek(rt::Value("b"), false));
    EXPECT_EQ(other.recNo(), 2u);
    EXPECT_EQ(other.fieldText(1), "   12.50");
    EXPECT_EQ(recsInOrder(other), (std::vector<uint32_t>{1, 2}));

    EXPECT_THROW(t.appendRecord([&] {
        t.put("K", rt::Value("c"));
        t.putNumberText(1, "not a number");
    }),
                 rt::Error);
    EXPECT_TRUE(t.eof());
    EXPECT_THROW(t.appendRecord([&] { t.put("M", rt::Value("a memo")); }), rt::Error);
    EXPECT_EQ(other.recCount(), 2u);
    EXPECT_EQ(recsInOrder(other), (std::vector<uint32_t>{1, 2}));
    EXPECT_FALSE(other.seek(rt::Value("c"), false));
    // The table goes on as before: the next append takes the next number.
    ASSERT_TRUE(t.appendRecord([&] { t.put("K", rt::Value("d")); }));
    t.commit();
    EXPECT_EQ(t.recNo(), 3u);
    EXPECT_EQ(recsInOrder(other), (std::vector<uint32_t>{1, 2, 3}));

    // Opened exclusively the same: a fill that fails leaves no record.
    db::areas().closeAll();
    ASSERT_TRUE(db::areas().use(path("w.dbf"), "x", OpenMode::Exclusive, -1));
    db::Table& x = db::areas().cur();
    ASSERT_TRUE(x.addIndex(path("w.ntx")));
    EXPECT_THROW(x.appendRecord([&] {
        x.put("K", rt::Value("e"));
        x.putNumberText(1, "1e");
    }),
                 rt::Error);
    EXPECT_EQ(x.recCount(), 3u);
    ASSERT_TRUE(x.appendRecord([&] { x.put("K", rt::Value("f")); }));
    x.commit();
    EXPECT_EQ(x.recNo(), 4u);
    EXPECT_EQ(recsInOrder(x), (std::vector<uint32_t>{1, 2, 3, 4}));
    db::areas().closeAll();
    ASSERT_TRUE(db::areas().use(path("w.dbf"), "y", OpenMode::Exclusive, -1));
    EXPECT_EQ(db::areas().cur().recCount(), 4u);
}
