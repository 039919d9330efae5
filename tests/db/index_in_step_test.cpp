// An index file opened beside a table must answer for the table's records:
// one entry for each record, with the key the record gives, in order.  One
// that does not (a table restored, cut, copied or changed by another tool;
// an index copied from elsewhere) is rebuilt where it lies when the table
// can be written, refused with why when it cannot; a sound one is left as
// it is, whatever its keys are made of.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>

#include "db/db_text.h"
#include "db_fixture.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "support/files.h"

using namespace dbtest;
using db::OpenMode;

namespace {

using support::readFile;
void writeFile(const std::string& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}
uint32_t rd32(const std::string& b, size_t at) {
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8) |
           (static_cast<unsigned char>(b[at + 2]) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24);
}
void wr32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
uint16_t rd16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}
// Where item i of the page at `page` lies (the page's offset table).
size_t itemAt(const std::string& ntx, uint32_t page, size_t i) { return page + rd16(ntx, page + 2 + 2 * i); }

// The records in the order's key order, walked forward.
std::vector<uint32_t> walk(db::Table& t) {
    std::vector<uint32_t> out;
    for (t.goTop(); !t.eof(); t.skip()) out.push_back(t.recNo());
    return out;
}

}  // namespace

class IndexInStep : public DbTest {
protected:
    const std::vector<std::string> keys_ = {"dd", "bb", "ff", "aa", "cc", "ee"};

    // Table `name` of a two-letter key K and a number, one row per key, with
    // its index file `index` (default: the table's name) on K; closed.
    void makeKeyed(const std::string& name, const std::vector<std::string>& keys, const std::string& index = "") {
        auto& t = make(name, {F("K", 'C', 2), F("N", 'N', 5)});
        for (size_t i = 0; i < keys.size(); ++i) {
            t.appendBlank();
            t.put("K", rt::Value(keys[i]));
            t.put("N", rt::Value(static_cast<double>(i)));
        }
        t.createIndex(path(index.empty() ? name : index), "K");
        db::areas().closeAll();
    }
    // Opens "t" with "t.ntx" in a new area: the status and why the index
    // was rebuilt.
    rt::Status open(OpenMode mode, std::string* why, const char* alias = "T") {
        if (rt::Status st = db::areas().use(path("t.dbf"), alias, mode, -1); !st) return st;
        return db::areas().cur().addIndex(path("t.ntx"), why);
    }
    // Every record of "t" once in key order, each found by its key.
    void expectAnswersForRecords(db::Table& t) {
        std::vector<std::pair<std::string, uint32_t>> want;
        for (uint32_t r = 1; r <= t.recCount(); ++r) {
            t.goTo(r);
            want.push_back({t.get("K").asText(), r});
        }
        std::sort(want.begin(), want.end());
        std::vector<uint32_t> order;
        for (const auto& w : want) order.push_back(w.second);
        EXPECT_EQ(walk(t), order);
        for (const auto& w : want) {
            EXPECT_TRUE(t.seek(rt::Value(w.first), false)) << w.first;
            EXPECT_EQ(t.get("K").asText(), w.first);
        }
    }
};

TEST_F(IndexInStep, OneThatDoesNotAnswerForTheRecordsIsRebuilt) {
    struct Case {
        const char* name;
        std::function<void()> apply;  // with "t" and "t.ntx" sound and closed
        const char* why;
    };
    const std::vector<Case> cases = {
        {"records appended by another tool",
         [this] {
             // Two records and the count in the header, as a tool that
             // knows nothing of the index writes them.
             std::string b = readFile(path("t.dbf"));
             const uint32_t n = rd32(b, 4);
             const size_t at = rd16(b, 8) + static_cast<size_t>(n) * rd16(b, 10);
             b.resize(at);
             b += " gg    6 hh    7";
             b += '\x1A';
             wr32(b, 4, n + 2);
             writeFile(path("t.dbf"), b);
         },
         "liczba kluczy (6) ro`x`ni sie` od liczby rekordo`w (8)"},
        {"the index of a copy cut short",
         [this] {
             makeKeyed("cut", {"dd", "bb", "ff", "aa"}, "t");
         },
         "liczba kluczy (4) ro`x`ni sie` od liczby rekordo`w (6)"},
        {"the index of a longer copy",
         [this] {
             makeKeyed("long", {"dd", "bb", "ff", "aa", "cc", "ee", "gg", "hh"}, "t");
         },
         "liczba kluczy (8) ro`x`ni sie` od liczby rekordo`w (6)"},
        {"the index of another table of as many records",
         [this] {
             makeKeyed("other", {"dd", "bb", "ff", "aa", "cc", "zz"}, "t");
         },
         "klucz rekordu 6 ro`x`ni sie` od zapisanego w indeksie"},
        {"a key changed in place by another tool",
         [this] {
             std::string b = readFile(path("t.dbf"));
             const size_t rec3 = rd16(b, 8) + 2u * rd16(b, 10);
             b.replace(rec3 + 1, 2, "zz");
             writeFile(path("t.dbf"), b);
         },
         "klucz rekordu 3 ro`x`ni sie` od zapisanego w indeksie"},
        {"entries out of order",
         [this] {
             // The root (the only page) with its first two items swapped:
             // each entry still names its record with its key.
             std::string b = readFile(path("t.ntx"));
             const uint32_t root = rd32(b, 4);
             std::swap(b[root + 2], b[root + 4]);
             std::swap(b[root + 3], b[root + 5]);
             writeFile(path("t.ntx"), b);
         },
         "jego klucze nie sa` uporza`dkowane"},
        {"a record named twice",
         [this] {
             std::string b = readFile(path("t.ntx"));
             const uint32_t root = rd32(b, 4);
             // "bb" of record 2 made to name record 4, which "aa" names.
             wr32(b, itemAt(b, root, 1) + 4, 4);
             writeFile(path("t.ntx"), b);
         },
         "rekord 4 wyste`puje w nim wie`cej nix` raz"},
    };
    for (OpenMode mode : {OpenMode::Exclusive, OpenMode::Shared}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (mode == OpenMode::Shared ? ", shared" : ", exclusive"));
            makeKeyed("t", keys_);
            c.apply();
            std::string why;
            rt::Status st = open(mode, &why);
            ASSERT_TRUE(st) << st.message();
            EXPECT_NE(why.find(db::dosName(path("t.ntx"))), std::string::npos) << why;
            EXPECT_NE(why.find(db::dosName(path("t.dbf"))), std::string::npos) << why;
            EXPECT_NE(why.find(rt::fromBackquote(c.why)), std::string::npos) << why;
            EXPECT_TRUE(db::areas().takeWarnings().empty());
            expectAnswersForRecords(db::areas().cur());
            db::areas().closeAll();
            // Rebuilt in its file: the next open finds it sound.
            ASSERT_TRUE(open(mode, &why));
            EXPECT_EQ(why, "");
            db::areas().closeAll();
        }
    }
}

// Without a caller to tell, the rebuild is a warning; a table open for
// reading only cannot have its index rebuilt, so the index is refused and
// left as it is.
TEST_F(IndexInStep, WarnedWhenRebuiltAndRefusedForReadingOnly) {
    makeKeyed("t", keys_);
    makeKeyed("cut", {"dd", "bb"}, "t");
    const std::string stale = readFile(path("t.ntx"));
    rt::Status st = open(OpenMode::ReadOnly, nullptr);
    EXPECT_FALSE(st);
    EXPECT_NE(st.message().find(rt::fromBackquote("nie odpowiada bazie")), std::string::npos) << st.message();
    EXPECT_NE(st.message().find(db::dosName(path("t.ntx"))), std::string::npos) << st.message();
    EXPECT_EQ(db::areas().cur().orderCount(), 0u);
    EXPECT_EQ(readFile(path("t.ntx")), stale);
    db::areas().closeAll();

    ASSERT_TRUE(open(OpenMode::Shared, nullptr));
    std::vector<std::string> warnings = db::areas().takeWarnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(
                  rt::fromBackquote("liczba kluczy (2) ro`x`ni sie` od liczby rekordo`w (6); zostal` odbudowany")),
              std::string::npos)
        << warnings[0];
    expectAnswersForRecords(db::areas().cur());
}

// Another user who has the index open while it is rebuilt (a tool appended
// to the table meanwhile) goes on with the new tree.
TEST_F(IndexInStep, AnotherUserOfTheIndexSeesItRebuilt) {
    makeKeyed("t", keys_);
    ASSERT_TRUE(open(OpenMode::Shared, nullptr));
    db::Table& first = db::areas().cur();
    EXPECT_TRUE(first.seek(rt::Value("aa"), false));
    std::string b = readFile(path("t.dbf"));
    const size_t at = rd16(b, 8) + 6u * rd16(b, 10);
    b.resize(at);
    b += " ab    9";
    b += '\x1A';
    wr32(b, 4, 7);
    writeFile(path("t.dbf"), b);
    std::string why;
    ASSERT_TRUE(open(OpenMode::Shared, &why, "T2"));
    EXPECT_NE(why, "");
    ASSERT_TRUE(first.seek(rt::Value("ab"), false));
    EXPECT_EQ(first.recNo(), 7u);
    expectAnswersForRecords(first);
}

// No key kind, deleted record, damaged number or history of changes makes
// a sound index look out of step: it is opened as it stands, in every mode.
TEST_F(IndexInStep, ASoundIndexIsLeftAsItIs) {
    auto& t = make("t", {F("K", 'C', 3), F("N", 'N', 6, 2), F("D", 'D'), F("L", 'L'), F("M", 'N', 4)});
    const std::vector<std::string> keys = {"K", "UPPER(K)+DTOS(D)", "STR(N,6,2)+K",     "N",
                                           "D", "K+STR(M,4)",       "IIF(L, K, 'zz ')", "DTOS(D)+STR(N,8,1)"};
    for (int i = 0; i < 40; ++i) {
        t.appendBlank();
        t.put("K", rt::Value(std::string(1, static_cast<char>('a' + (i * 7) % 26)) + "x"));
        t.put("N", rt::Value(static_cast<double>((i * 37) % 50) - 20.5));
        t.put("D", rt::Value(rt::Date::fromYmd(2020 + i % 3, 1 + i % 12, 1 + i % 28)));
        t.put("L", rt::Value(i % 3 == 0));
        t.put("M", rt::Value(static_cast<double>(i % 5)));
        if (i % 4 == 0) t.deleteRecord();
    }
    t.commit();
    {  // A number another program stored in a form we do not write: its
        // key reads it as 0, at the build and at the check alike.
        db::areas().closeAll();
        std::string b = readFile(path("t.dbf"));
        const size_t n5 = rd16(b, 8) + 4u * rd16(b, 10) + 1 + 3;
        b.replace(n5, 6, "1x3.45");
        writeFile(path("t.dbf"), b);
        ASSERT_TRUE(db::areas().use(path("t.dbf"), "T", OpenMode::Exclusive, -1));
    }
    db::Table& w = db::areas().cur();
    for (size_t i = 0; i < keys.size(); ++i) w.createIndex(path("i" + std::to_string(i)), keys[i]);
    w.clearIndexes();
    for (size_t i = 0; i < keys.size(); ++i) ASSERT_TRUE(w.addIndex(path("i" + std::to_string(i) + ".ntx")));
    // Changes kept in every order: appends, changed keys, deletions.
    for (int i = 0; i < 300; ++i) {
        w.appendBlank();
        w.put("K", rt::Value(std::to_string(i % 97)));
        w.put("N", rt::Value(static_cast<double>(i % 13)));
        w.put("D", rt::Value(rt::Date::fromYmd(2021, 1 + i % 12, 3)));
    }
    for (uint32_t r = 2; r <= w.recCount(); r += 5) {
        w.goTo(r);
        w.put("K", rt::Value("q" + std::to_string(r % 10)));
        if (r % 3 == 0) w.deleteRecord();
    }
    w.commit();
    db::areas().closeAll();
    std::vector<std::string> files;
    for (size_t i = 0; i < keys.size(); ++i) files.push_back(readFile(path("i" + std::to_string(i) + ".ntx")));
    for (OpenMode mode : {OpenMode::Exclusive, OpenMode::Shared, OpenMode::ReadOnly}) {
        ASSERT_TRUE(db::areas().use(path("t.dbf"), "T", mode, -1));
        for (size_t i = 0; i < keys.size(); ++i) {
            std::string why = "x";
            rt::Status st = db::areas().cur().addIndex(path("i" + std::to_string(i) + ".ntx"), &why);
            EXPECT_TRUE(st) << keys[i] << ": " << st.message();
            EXPECT_EQ(why, "") << keys[i];
        }
        db::areas().closeAll();
        EXPECT_TRUE(db::areas().takeWarnings().empty());
        for (size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(readFile(path("i" + std::to_string(i) + ".ntx")), files[i]) << keys[i];
    }
}

// A page that two parents name, or a loop of pages, is damage, told as
// what it is with the file's name when the index is opened: the check
// never walks a page twice or for ever.
TEST_F(IndexInStep, APageNamedTwiceOrALoopIsDamage) {
    auto& t = make("t", {F("K", 'C', 200)});
    for (int i = 0; i < 7; ++i) {  // two keys a page: three leaves under a root
        t.appendBlank();
        t.put("K", rt::Value(std::string(1, static_cast<char>('a' + i))));
    }
    t.createIndex(path("t"), "K");
    db::areas().closeAll();
    const std::string good = readFile(path("t.ntx"));
    const uint32_t root = rd32(good, 4);
    const uint32_t leaf = rd32(good, itemAt(good, root, 0));
    ASSERT_NE(leaf, 0u);
    struct Case {
        const char* what;
        uint32_t page, item, pointsTo;
        std::string told;
    } cases[] = {
        {"a leaf named by two items of the root", root, 1, leaf, "jest wskazywana wie`cej nix` raz"},
        {"the root naming itself", root, 1, root,
         "strona " + std::to_string(root) + " wskazuje sama na siebie (strony tworza` pe`tle`)"},
        {"a leaf naming the root above it", leaf, 0, root,
         "strona " + std::to_string(leaf) + " wskazuje na strone` " + std::to_string(root) +
             " nad soba` (strony tworza` pe`tle`)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string b = good;
        wr32(b, itemAt(b, c.page, c.item), c.pointsTo);
        writeFile(path("t.ntx"), b);
        rt::Status st = open(OpenMode::Shared, nullptr);
        EXPECT_FALSE(st);
        EXPECT_NE(st.message().find(db::dosName(path("t.ntx"))), std::string::npos) << st.message();
        EXPECT_NE(st.message().find(rt::fromBackquote(c.told)), std::string::npos) << st.message();
        EXPECT_EQ(st.message().find("poza plik"), std::string::npos) << st.message();
        EXPECT_EQ(db::areas().cur().orderCount(), 0u);
        db::areas().closeAll();
    }
}

// A key in capitals (a name index, UPPER(NAZWISKO+IMIE)) is read straight
// from the record's bytes: every record's key in the index is the one the
// evaluator gives it, whatever the letters (ASCII, code page 852, the
// stored backquote notation), and a seek by that key finds it.
TEST_F(IndexInStep, KeysInCapitalsAreTheEvaluatorsKeys) {
    auto& t = make("t", {F("A", 'C', 7), F("B", 'C', 4), F("N", 'N', 3), F("D", 'D')});
    const std::vector<std::pair<std::string, std::string>> rows = {{"kowal", "jan"},
                                                                   {"Kowal", "Jan"},
                                                                   {"z`o`l`w", "ala"},
                                                                   {"\xA5la", "\x86wa"},  // ą, ć
                                                                   {"ab12_x", "Zz"},
                                                                   {"", ""},
                                                                   {"\x88\xA2"
                                                                    "d\x9D",
                                                                    "\xBE\xAB"}};  // ł ó d Ł, ż ź
    for (size_t i = 0; i < rows.size(); ++i) {
        t.appendBlank();
        t.put("A", rt::Value(rows[i].first));
        t.put("B", rt::Value(rows[i].second));
        t.put("N", rt::Value(static_cast<double>(i * 7)));
        t.put("D", rt::Value(rt::Date::fromYmd(2024, 1 + static_cast<int>(i), 2)));
    }
    t.commit();
    const std::vector<std::string> keys = {"UPPER(A+B)",        "upper( a + b )",   "UPPER(A)+STR(N,3)",
                                           "UPPER(A)+UPPER(B)", "UPPER(A+DTOS(D))", "B+UPPER(A)"};
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string file = path("u" + std::to_string(i));
        t.createIndex(file, keys[i]);
        const db::Expression key = db::Expression::compile(keys[i]);
        for (uint32_t r = 1; r <= t.recCount(); ++r) {
            t.goTo(r);
            const rt::Value want = key.eval();
            ASSERT_TRUE(want.isText()) << keys[i];
            EXPECT_TRUE(t.seek(want, false)) << keys[i] << " record " << r;
            EXPECT_EQ(key.eval().asText(), want.asText()) << keys[i] << " record " << r;
        }
        t.clearIndexes();
    }
}

// A table of several megabytes is checked in stretches read at once, its
// keys made from the bytes: a sound index is left as it is, with keys of
// fields, of capitals and of a number; a key changed behind the index in
// the first or the last stretch, or a record cut off the end, is found as
// in a small table, and the index rebuilt.
TEST_F(IndexInStep, ALargeTableIsCheckedInStretches) {
    constexpr int kRecords = 20000;  // of 262 bytes: 5 MB
    auto keyOf = [](int i) {
        char k[8];
        std::snprintf(k, sizeof k, "%05d", (i * 7919) % kRecords);
        return std::string(k);
    };
    auto makeLarge = [&] {
        auto& t = make("t", {F("K", 'C', 5), F("N", 'N', 6), F("PAD", 'C', 250)});
        for (int i = 0; i < kRecords; ++i) {
            t.appendBlank();
            t.put("K", rt::Value(keyOf(i)));
            t.put("N", rt::Value(static_cast<double>(i % 1000)));
            t.put("PAD", rt::Value(std::string("wiersz ") + std::to_string(i)));
        }
        t.createIndex(path("t"), "K");
        t.createIndex(path("u"), "UPPER(PAD)+K");
        t.createIndex(path("n"), "N");
        db::areas().closeAll();
    };
    // Record r's key field (bytes 1 to 5 of the record) given another key.
    auto changeKey = [this](uint32_t r, const std::string& key) {
        std::string b = readFile(path("t.dbf"));
        b.replace(rd16(b, 8) + static_cast<size_t>(r - 1) * rd16(b, 10) + 1, 5, key);
        writeFile(path("t.dbf"), b);
    };
    makeLarge();
    ASSERT_GT(readFile(path("t.dbf")).size(), size_t{4} << 20);
    for (OpenMode mode : {OpenMode::Exclusive, OpenMode::Shared, OpenMode::ReadOnly}) {
        ASSERT_TRUE(db::areas().use(path("t.dbf"), "T", mode, -1));
        for (const char* index : {"t.ntx", "u.ntx", "n.ntx"}) {
            std::string why = "x";
            ASSERT_TRUE(db::areas().cur().addIndex(path(index), &why)) << index;
            EXPECT_EQ(why, "") << index;
        }
        db::areas().closeAll();
    }
    const std::vector<std::pair<uint32_t, const char*>> cases = {
        {2, "klucz rekordu 2 ro`x`ni sie` od zapisanego w indeksie"},
        {kRecords - 3, "klucz rekordu 19997 ro`x`ni sie` od zapisanego w indeksie"},
    };
    for (const auto& [record, told] : cases) {
        SCOPED_TRACE(record);
        changeKey(record, "zzzzz");
        std::string why;
        ASSERT_TRUE(open(OpenMode::Exclusive, &why));
        EXPECT_NE(why.find(rt::fromBackquote(told)), std::string::npos) << why;
        db::Table& t = db::areas().cur();
        EXPECT_TRUE(t.seek(rt::Value(std::string("zzzzz")), false));
        EXPECT_EQ(t.recNo(), record);
        db::areas().closeAll();
        ASSERT_TRUE(open(OpenMode::Exclusive, &why));
        EXPECT_EQ(why, "");
        db::areas().closeAll();
        changeKey(record, keyOf(static_cast<int>(record) - 1));
        ASSERT_TRUE(open(OpenMode::Exclusive, &why));  // rebuilt once more, to the key it had
        db::areas().closeAll();
    }
    {  // The table cut short by a record: the counts differ.
        std::string b = readFile(path("t.dbf"));
        const uint32_t n = rd32(b, 4);
        b.resize(rd16(b, 8) + static_cast<size_t>(n - 1) * rd16(b, 10));
        b += '\x1A';
        wr32(b, 4, n - 1);
        writeFile(path("t.dbf"), b);
        std::string why;
        ASSERT_TRUE(open(OpenMode::Exclusive, &why));
        EXPECT_NE(why.find(rt::fromBackquote("liczba kluczy (20000) ro`x`ni sie` od liczby rekordo`w (19999)")),
                  std::string::npos)
            << why;
        db::areas().closeAll();
    }
}
