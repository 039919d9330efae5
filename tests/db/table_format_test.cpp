// The DBF and DBT layouts: structures, field values, numbers, memos, and
// damaged files.
#include <fcntl.h>
#include <unistd.h>
#include <ctime>

#include <fstream>

#include "db/dbf_structure.h"
#include "db/field_codec.h"
#include "db_fixture.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "support/files.h"

using namespace dbtest;
using db::OpenMode;

namespace {

using support::readFile;
void writeFile(const std::string& p, const std::string& s) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << s;
}

}  // namespace

TEST_F(DbTest, EveryFieldTypeSurvivesReopen) {
    auto& t = make("all", {F("NAME", 'C', 20), F("AMOUNT", 'N', 12, 2), F("BORN", 'D'), F("ACTIVE", 'L'),
                           F("NOTE", 'M'), F("COUNT", 'N', 5)});
    ASSERT_TRUE(t.appendBlank());
    t.put("name", rt::Value("Pl\xA5tnik \x86"));  // code page 852 bytes kept as they are
    t.put("amount", rt::Value(-1234.56));
    t.put("born", rt::Value(rt::Date::fromYmd(1975, 2, 28)));
    t.put("active", rt::Value(true));
    t.put("note", rt::Value(std::string(700, 'x') + "\r\nend"));
    t.put("count", rt::Value(42));
    ASSERT_TRUE(t.appendBlank());
    db::areas().closeAll();

    ASSERT_EQ(db::areas().use(path("ALL.DBF"), "", OpenMode::Shared).message(), "");
    auto& r = db::areas().cur();
    EXPECT_EQ(r.alias(), "ALL");
    ASSERT_EQ(r.fieldCount(), 6u);
    EXPECT_EQ(r.fields()[1].len, 12);
    EXPECT_EQ(r.fields()[1].dec, 2);
    EXPECT_EQ(r.fields()[4].type, 'M');
    EXPECT_EQ(r.recCount(), 2u);
    EXPECT_EQ(r.get("NAME").asText(), std::string("Pl\xA5tnik \x86") + std::string(11, ' '));
    EXPECT_DOUBLE_EQ(r.get("AMOUNT").asNum(), -1234.56);
    EXPECT_EQ(r.fieldText(1), "    -1234.56");
    EXPECT_EQ(r.get("BORN").asDate(), rt::Date::fromYmd(1975, 2, 28));
    EXPECT_TRUE(r.get("ACTIVE").asBool());
    EXPECT_EQ(r.get("NOTE").asText(), std::string(700, 'x') + "\r\nend");
    EXPECT_EQ(r.get(5).asNum(), 42);
    r.skip();
    EXPECT_EQ(r.get("NOTE").asText(), "");
    EXPECT_TRUE(r.get("BORN").asDate().empty());
    EXPECT_FALSE(r.get("ACTIVE").asBool());
}

TEST_F(DbTest, HeaderBytesFollowDbase3) {
    auto& t = make("h", {F("A", 'C', 3), F("N", 'N', 4, 1)});
    t.appendBlank();
    t.put("a", rt::Value("xy"));
    t.put("n", rt::Value(2.5));
    db::areas().closeAll();
    std::string b = readFile(path("h.dbf"));
    ASSERT_EQ(b.size(), 32u + 64 + 1 + 8 + 1);
    EXPECT_EQ(static_cast<uint8_t>(b[0]), 0x03);
    EXPECT_EQ(b[4], 1);                         // one record
    EXPECT_EQ(static_cast<uint8_t>(b[8]), 97);  // header length
    EXPECT_EQ(b[10], 8);                        // record length
    EXPECT_EQ(b.substr(32, 1), "A");
    EXPECT_EQ(b[43], 'C');
    EXPECT_EQ(b[96], 0x0D);
    EXPECT_EQ(b.substr(97, 8), " xy  2.5");
    EXPECT_EQ(b.back(), 0x1A);
    // The date of the last update: the year as years since 1900 (2026 is
    // 126), as every other reader of the format takes it.  Both the header
    // of a new table and the one a write rewrites.
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    EXPECT_EQ(static_cast<uint8_t>(b[1]), tm.tm_year);
    EXPECT_EQ(b[2], tm.tm_mon + 1);
    db::Table::create(path("e.dbf"), {F("A", 'C', 3)});
    EXPECT_EQ(static_cast<uint8_t>(readFile(path("e.dbf"))[1]), tm.tm_year);
    db::DbfHeader h;
    h.fields = {F("A", 'C', 3)};
    db::normalizeFields(h.fields);
    h.recordLen = 4;
    h.year = 2026;
    h.month = 3;
    h.day = 5;
    const std::string encoded = db::encodeHeader(h);
    EXPECT_EQ(static_cast<uint8_t>(encoded[1]), 126);
    EXPECT_EQ(db::decodeHeader(encoded, "e.dbf").year, 2026);
}

TEST_F(DbTest, NumbersAreWrittenRoundedAndNeverCut) {
    struct Case {
        double v;
        int len, dec;
        const char* text;  // nullptr: does not fit
    } cases[] = {
        {0, 5, 2, " 0.00"},
        {1.005, 6, 2, "  1.01"},
        {-1.005, 6, 2, " -1.01"},
        {1234.565, 8, 2, " 1234.57"},
        {-0.001, 6, 2, "  0.00"},
        {99999, 5, 0, "99999"},
        {100000, 5, 0, nullptr},
        {-9999, 5, 0, "-9999"},
        {-10000, 5, 0, nullptr},
        {999.995, 6, 2, nullptr},
        {12.5, 4, 0, "  13"},
        {0.1 + 0.2, 4, 2, "0.30"},
        // Whole numbers: with and without decimals, a sign, zero of either sign.
        {2022, 4, 0, "2022"},
        {7, 2, 0, " 7"},
        {-0.0, 6, 2, "  0.00"},
        {-42, 8, 3, " -42.000"},
        {123456, 9, 2, "123456.00"},
        {123456, 8, 2, nullptr},
        {1e13, 16, 0, "  10000000000000"},
        {-7, 2, 0, "-7"},
        {-17, 2, 0, nullptr},
        // Large whole numbers are written as they are, never moved by the rounding.
        {1e15, 16, 0, "1000000000000000"},
        {-3e14, 19, 2, "-300000000000000.00"},
        {1e17, 18, 0, "100000000000000000"},
    };
    for (const auto& c : cases) {
        if (c.text) {
            EXPECT_EQ(db::formatNumber(c.v, c.len, c.dec), c.text) << c.v;
        } else {
            EXPECT_THROW(db::formatNumber(c.v, c.len, c.dec), rt::Error) << c.v;
        }
    }
    auto& t = make("n", {F("N", 'N', 6, 2)});
    t.appendBlank();
    t.put("n", rt::Value(12.34));
    EXPECT_THROW(t.put("n", rt::Value(1000.0)), rt::Error);
    EXPECT_EQ(t.fieldText(0), " 12.34");  // the failed write changed nothing
    t.putNumberText(0, "-5.1");
    EXPECT_EQ(t.fieldText(0), " -5.10");
    EXPECT_THROW(t.putNumberText(0, "1.234"), rt::Error);
    EXPECT_THROW(t.putNumberText(0, "12a"), rt::Error);
    EXPECT_THROW(t.put("n", rt::Value("12")), rt::Error);
}

// A date field's bytes: "YYYYMMDD" with the leading zeros, blanks for the
// empty date.
TEST_F(DbTest, DateFieldBytes) {
    auto& t = make("d", {F("D", 'D')});
    t.appendBlank();
    const std::pair<rt::Date, const char*> cases[] = {{rt::Date::fromYmd(1975, 2, 28), "19750228"},
                                                      {rt::Date::fromYmd(2026, 12, 31), "20261231"},
                                                      {rt::Date::fromYmd(999, 10, 9), "09991009"},
                                                      {rt::Date::fromYmd(1, 1, 1), "00010101"},
                                                      {rt::Date(), "        "}};
    for (const auto& [date, bytes] : cases) {
        t.put(0, rt::Value(date));
        EXPECT_EQ(t.fieldText(0), bytes);
        EXPECT_EQ(t.get(0).asDate(), date) << bytes;
    }
}

// An amount stored from its decimal text: right-aligned, the decimals
// padded, leading zeros and the sign of a zero dropped; a text that is not
// a number, has more decimals than the field (other than zeros) or does not
// fit is refused and the field keeps its bytes.
TEST_F(DbTest, NumberTextsStoredAsTheFieldHoldsThem) {
    auto& t = make("nt", {F("A", 'N', 8, 2), F("W", 'N', 4, 0)});
    t.appendBlank();
    struct Case {
        size_t field;
        const char* text;
        const char* stored;  // nullptr: refused
    };
    const Case cases[] = {
        {0, "0", "    0.00"},
        {0, "-0.00", "    0.00"},
        {0, "+3", "    3.00"},
        {0, ".5", "    0.50"},
        {0, "007.10", "    7.10"},
        {0, "1.230", "    1.23"},
        {0, " \t-12.5\t ", "  -12.50"},
        {0, "99999.99", "99999.99"},
        {0, "-9999.99", "-9999.99"},
        {0, "-12.", "  -12.00"},
        {0, "-00.001", nullptr},
        {0, "1.234", nullptr},
        {0, "100000", nullptr},
        {0, "-99999.99", nullptr},
        {0, "", nullptr},
        {0, "-", nullptr},
        {0, ".", nullptr},
        {0, "1e3", nullptr},
        {0, "1 2", nullptr},
        {0, "--1", nullptr},
        {1, "12.0", "  12"},
        {1, "12.", "  12"},
        {1, "-999", "-999"},
        {1, "12.5", nullptr},
        {1, "-1000", nullptr},
        {1, "0000", "   0"},
    };
    for (const auto& c : cases) {
        t.put(c.field, rt::Value(7.0));
        const std::string before = t.fieldText(c.field);
        if (c.stored) {
            t.putNumberText(c.field, c.text);
            EXPECT_EQ(t.fieldText(c.field), c.stored) << "\"" << c.text << "\"";
        } else {
            EXPECT_THROW(t.putNumberText(c.field, c.text), rt::Error) << "\"" << c.text << "\"";
            EXPECT_EQ(t.fieldText(c.field), before) << "\"" << c.text << "\"";
        }
    }
}

// A text put in place is stored byte for byte as put() of its value stores
// it: cut to the field or padded with blanks; a field of another type
// refuses it as put() does, leaving its bytes.
TEST_F(DbTest, TextsPutInPlaceAsPutStoresThem) {
    auto& t = make("pt", {F("C", 'C', 5, 0), F("N", 'N', 4, 0)});
    t.appendBlank();
    for (const char* text : {"", "ab", "abcde", "abcdefgh", " x  ", "\x86\xa5"}) {
        t.put(0, rt::Value(std::string(text)));
        const std::string byPut = t.fieldText(0);
        t.put(0, rt::Value("zzzzz"));
        t.putText(0, text);
        EXPECT_EQ(t.fieldText(0), byPut) << "\"" << text << "\"";
    }
    t.put(1, rt::Value(7.0));
    EXPECT_THROW(t.putText(1, "12"), rt::Error);
    EXPECT_EQ(t.fieldText(1), "   7");
}

TEST_F(DbTest, MemoRewriteKeepsOthersIntact) {
    auto& t = make("m", {F("ID", 'N', 3), F("TXT", 'M')});
    for (int i = 1; i <= 3; ++i) {
        t.appendBlank();
        t.put("id", rt::Value(i));
        t.put("txt", rt::Value(std::string(static_cast<size_t>(100 * i), static_cast<char>('a' + i))));
    }
    t.goTo(2);
    t.put("txt", rt::Value(std::string(2000, 'Z')));  // grows: moves to the end
    t.goTo(3);
    t.put("txt", rt::Value("short"));  // shrinks: stays in place
    t.goTo(1);
    t.put("txt", rt::Value(""));
    db::areas().closeAll();
    ASSERT_EQ(db::areas().use(path("m"), "", OpenMode::ReadOnly).message(), "");
    auto& r = db::areas().cur();
    EXPECT_EQ(r.get("TXT").asText(), "");
    r.skip();
    EXPECT_EQ(r.get("TXT").asText(), std::string(2000, 'Z'));
    r.skip();
    EXPECT_EQ(r.get("TXT").asText(), "short");
    EXPECT_THROW(r.put("txt", rt::Value("x")), rt::Error);  // read-only
}

// Bytes of a numeric field that are not a number are an error naming the
// table, record and field, never an amount of 0; keys still build.
TEST_F(DbTest, NumbersThatDoNotParseAreErrorsNotZero) {
    auto& t = make("n", {F("ID", 'N', 3), F("KWOTA", 'N', 10, 2)});
    const char* good[][2] = {{"   6066.67", "6066.67"}, {"          ", "0.00"},  {"     -1.50", "-1.50"},
                             {"6066.67   ", "6066.67"}, {"        12", "12.00"}, {"      .5  ", "0.50"},
                             {"    5.    ", "5.00"},    {"   1.005  ", "1.01"},  {"  -1.004  ", "-1.00"},
                             {"-0.0050000", "-0.01"},   {"   -0     ", "0.00"},  {"9999999.99", "9999999.99"}};
    const char* bad[] = {"   6066,67", "    1x3.45", "**********", "      -   ", "   1.2.3  ", "   12 34  "};
    for (size_t i = 0; i < std::size(good) + std::size(bad); ++i) {
        t.appendBlank();
        t.put("ID", rt::Value(1));
    }
    t.createIndex(path("n_kw"), "KWOTA");
    t.commit();
    db::areas().closeAll();
    // Other programs wrote these bytes.
    {
        std::fstream f(path("n.dbf"), std::ios::in | std::ios::out | std::ios::binary);
        const size_t header = 32 + 2 * 32 + 1, rl = 14;
        size_t r = 0;
        for (auto& g : good) f.seekp(static_cast<std::streamoff>(header + r++ * rl + 4)), f.write(g[0], 10);
        for (const char* b : bad) f.seekp(static_cast<std::streamoff>(header + r++ * rl + 4)), f.write(b, 10);
    }
    ASSERT_EQ(db::areas().use(path("n"), "", OpenMode::Shared).message(), "");
    auto& r = db::areas().cur();
    for (auto& g : good) {
        EXPECT_EQ(r.money("KWOTA").toString(), g[1]) << g[0];
        r.skip();
    }
    for (const char* b : bad) {
        for (int how = 0; how < 2; ++how) {
            try {
                if (how == 0) r.money("KWOTA");
                else r.get("KWOTA");
                ADD_FAILURE() << b;
            } catch (const rt::Error& e) {
                const std::string w = e.what();
                EXPECT_NE(w.find("n.dbf"), std::string::npos) << w;
                EXPECT_NE(w.find("rekord " + std::to_string(r.recNo())), std::string::npos) << w;
                EXPECT_NE(w.find("KWOTA"), std::string::npos) << w;
            }
        }
        r.skip();
    }
    // An index over the field is still rebuilt (damage reads as 0 there).
    db::areas().closeAll();
    ASSERT_EQ(db::areas().use(path("n"), "", OpenMode::Exclusive).message(), "");
    EXPECT_NO_THROW(db::areas().cur().createIndex(path("n_kw"), "KWOTA"));
}

// A memo pointer that is not a block number is an error for that field and
// never a place to write: the new memo goes to fresh blocks and the memo of
// the record it seemed to point at stays.
TEST_F(DbTest, MemoPointerThatIsNotABlockNumber) {
    auto& t = make("mp", {F("ID", 'N', 3), F("TXT", 'M')});
    for (int i = 1; i <= 2; ++i) {
        t.appendBlank();
        t.put("id", rt::Value(i));
        t.put("txt", rt::Value(std::string(300, static_cast<char>('a' + i))));
    }
    db::areas().closeAll();
    const size_t header = 32 + 2 * 32 + 1, rl = 14;
    for (const char* ptr : {"-000000001", "0000x00001", "1 1       ", "99999999999"}) {
        {
            std::fstream f(path("mp.dbf"), std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(static_cast<std::streamoff>(header + rl + 4));  // record 2
            f.write(ptr, 10);
        }
        ASSERT_EQ(db::areas().use(path("mp"), "", OpenMode::Exclusive).message(), "");
        auto& r = db::areas().cur();
        r.goTo(2);
        try {
            r.get("TXT");
            ADD_FAILURE() << ptr;
        } catch (const rt::Error& e) {
            EXPECT_NE(std::string(e.what()).find("rekord 2, pole memo TXT"), std::string::npos) << e.what();
        }
        r.put("TXT", rt::Value("new"));
        r.goTo(1);
        EXPECT_EQ(r.get("TXT").asText(), std::string(300, 'b')) << ptr;
        r.goTo(2);
        EXPECT_EQ(r.get("TXT").asText(), "new") << ptr;
        db::areas().closeAll();
    }
}

TEST_F(DbTest, BadStructuresAreRefused) {
    EXPECT_THROW(db::Table::create(path("x.dbf"), {F("A", 'C', 0)}), rt::Error);
    EXPECT_THROW(db::Table::create(path("x.dbf"), {F("A", 'X', 3)}), rt::Error);
    EXPECT_THROW(db::Table::create(path("x.dbf"), {F("A", 'C', 3), F("a", 'N', 3)}), rt::Error);
    EXPECT_THROW(db::Table::create(path("x.dbf"), {F("TOOLONGNAME1", 'C', 3)}), rt::Error);
    EXPECT_THROW(db::Table::create(path("x.dbf"), {F("N", 'N', 3, 2)}), rt::Error);
    EXPECT_THROW(db::Table::create(path("x.dbf"), {}), rt::Error);
}

// A file that cannot hold the records its header counts, or whose header
// length does not end where its field descriptors do, is not the table: it
// is refused as damaged (what to do said too), never read from shifted or
// cut.  More whole records than the count (an append cut short before its
// count) are used, with a warning, and an exclusive close puts the count
// right.
TEST_F(DbTest, AFileThatDoesNotHoldWhatItsHeaderSaysIsRefused) {
    auto& t = make("c", {F("A", 'C', 4), F("B", 'C', 2)});
    for (int i = 0; i < 5; ++i) {
        t.appendBlank();
        t.put("a", rt::Value(std::to_string(i)));
    }
    db::areas().closeAll();
    const std::string good = readFile(path("c.dbf"));
    const size_t headerLen = static_cast<uint8_t>(good[8]) | (static_cast<uint8_t>(good[9]) << 8);
    auto withHeaderLen = [&](std::string b, size_t len) {
        b[8] = static_cast<char>(len & 0xFF);
        b[9] = static_cast<char>(len >> 8);
        return b;
    };
    auto withCount = [&](uint8_t n) {
        std::string b = good;
        b[4] = static_cast<char>(n);
        return b;
    };
    // Two blank bytes after the descriptors' end, counted in the header,
    // as some writers leave them.
    std::string padded = withHeaderLen(good, headerLen + 2);
    padded.insert(headerLen, std::string(2, '\0'));
    struct Case {
        const char* what;
        std::string bytes;
        const char* told;  // in the refusal; nullptr: opens with 5 records
    } cases[] = {
        {"count above the file's records", withCount(9), "podaje 9 rekordo`w, a plik mies`ci 5"},
        {"last record cut short", good.substr(0, good.size() - 3), "podaje 5 rekordo`w, a plik mies`ci 4"},
        {"header length a few bytes long", withHeaderLen(good, headerLen + 3), "nie zgadza sie` z opisem po`l"},
        {"header length a byte short", withHeaderLen(good, headerLen - 1), "nie zgadza sie` z opisem po`l"},
        {"header length past the records", withHeaderLen(good, good.size() - 1), "nie zgadza sie` z opisem po`l"},
        {"header length past the file", withHeaderLen(good, good.size() + 40), "wewna`trz nagl`o`wka"},
        {"descriptors' end mark overwritten",
         [&] {
             auto b = good;
             b[headerLen - 1] = 'X';
             return b;
         }(),
         "brak znacznika kon`ca opisu po`l"},
        {"count below the file's records", withCount(2), nullptr},
        {"blank bytes after the descriptors", padded, nullptr},
    };
    for (const Case& c : cases) {
        writeFile(path("c.dbf"), c.bytes);
        db::areas().takeWarnings();
        for (OpenMode mode : {OpenMode::Exclusive, OpenMode::Shared, OpenMode::ReadOnly}) {
            const std::string message = db::areas().use(path("c.dbf"), "", mode).message();
            if (c.told) {
                EXPECT_NE(message.find(rt::fromBackquote("jest uszkodzona")), std::string::npos) << c.what << message;
                EXPECT_NE(message.find(rt::fromBackquote(c.told)), std::string::npos) << c.what << message;
                EXPECT_NE(message.find("kopii zapasowej"), std::string::npos) << c.what << message;
                EXPECT_NE(message.find("c.dbf"), std::string::npos) << c.what << message;
                continue;
            }
            ASSERT_EQ(message, "") << c.what;
            auto& r = db::areas().cur();
            EXPECT_EQ(r.recCount(), 5u) << c.what;
            r.goTo(5);
            EXPECT_EQ(r.get("a").asText(), "4   ") << c.what;
            db::areas().closeAll();
        }
    }
    // The low count was told once an open, and put right by the exclusive
    // close (the shared and read-only opens leave it).
    writeFile(path("c.dbf"), withCount(2));
    ASSERT_EQ(db::areas().use(path("c.dbf"), "", OpenMode::Exclusive).message(), "");
    auto w = db::areas().takeWarnings();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_NE(w[0].find("zawiera 5"), std::string::npos) << w[0];
    db::areas().closeAll();
    EXPECT_EQ(readFile(path("c.dbf"))[4], 5);
}

TEST_F(DbTest, DamagedFilesAreRefusedWithAMessage) {
    make("d", {F("A", 'C', 4), F("M", 'M')});
    db::areas().cur().appendBlank();
    db::areas().cur().put("m", rt::Value("memo"));
    db::areas().closeAll();
    std::string good = readFile(path("d.dbf"));
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"short header", good.substr(0, 20)},
        {"cut in descriptors", good.substr(0, 50)},
        {"record length lies",
         [&] {
             auto s = good;
             s[10] = 99;
             return s;
         }()},
        {"unknown type",
         [&] {
             auto s = good;
             s[32 + 11] = 'Q';
             return s;
         }()},
        {"not a table", std::string(200, 'z')},
    };
    for (const auto& c : cases) {
        writeFile(path("d.dbf"), c.bytes);
        EXPECT_NE(db::areas().use(path("d.dbf"), "", OpenMode::Exclusive).message(), "") << c.what;
        EXPECT_TRUE(db::areas().netErr());
    }
    // A memo pointer beyond the memo file is an error on the read that meets it.
    std::string s = good;
    size_t at = s.size() - 1 - 10;
    s.replace(at, 10, "     99999");
    writeFile(path("d.dbf"), s);
    ASSERT_EQ(db::areas().use(path("d.dbf"), "", OpenMode::Exclusive).message(), "");
    EXPECT_THROW(db::areas().cur().get("M"), rt::Error);
    db::areas().closeAll();
    ::unlink(path("d.dbt").c_str());
    writeFile(path("d.dbf"), good);
    EXPECT_FALSE(db::areas().use(path("d.dbf"), "", OpenMode::Exclusive));
}
