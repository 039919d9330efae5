/*
 * Checks that variables saved to a file come back bit for bit, and that a file with damage or a
 * false record is refused before it touches a variable. A fixture gives each test its own
 * temporary directory and one target path; tests write there through the library, or put raw bytes
 * there themselves, then read or restore. The save tests start from an rt::Variables table and
 * compare names and counts, while the restore tests look at the table before and after a frame is
 * popped. The last group works on encoded strings in memory, changing bytes at fixed offsets, so
 * those tests depend on the record layout.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <string>

#include "rt/error.h"
#include "rt/memfile.h"
#include "rt/vars.h"

namespace fs = std::filesystem;

namespace {

std::string allBytes() {
    std::string s;
    // The counter is an int because a char would wrap before reaching 256. The result includes
    // NUL, newlines and bytes above 127, so a text cut at a terminator or altered by newline
    // translation would show up.
    for (int b = 0; b < 256; ++b) s.push_back(static_cast<char>(b));
    return s;
}

// Numbers are compared as bit patterns because == calls -0.0 and 0.0 equal and a NaN unequal to
// itself. The memcpy reads the representation without breaking the aliasing rules.
uint64_t bitsOf(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// Exact equality: type, bytes of texts, bits of numbers.
void expectSame(const rt::Value& a, const rt::Value& b, const std::string& what) {
    // A type mismatch leaves this helper before asNum() is reached, but the calling test carries
    // on with its next value.
    ASSERT_EQ(a.type(), b.type()) << what;
    if (a.isNumber()) EXPECT_EQ(bitsOf(a.asNum()), bitsOf(b.asNum())) << what;
    else EXPECT_TRUE(a.identical(b)) << what;
}

// The cast to unsigned char matters: passing a negative char to std::tolower is undefined
// behaviour.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The visible variables by lower-case name.
std::map<std::string, rt::Value> visible(rt::Variables& v) {
    // Keys are lower-cased so tests can look names up without knowing which spelling the table
    // kept. Two names differing only in case would collapse into one entry, so the map's size
    // counts distinct names.
    std::map<std::string, rt::Value> m;
    v.forEachVisible([&](const std::string& n, rt::Value& val) { m[lower(n)] = val; });
    return m;
}

class MemFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/rt_memfile_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        file_ = dir_ + "/vevevez.plt";
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string readAll() {
        std::ifstream in(file_, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the next read. Opening it also truncates, so no tail of a longer earlier file
    // remains.
    void writeAll(const std::string& bytes) { std::ofstream(file_, std::ios::binary) << bytes; }
    std::string dir_;
    std::string file_;
};

// Values picked to break a careless format: an empty text and an empty date, negative zero, NaN,
// the smallest subnormal 5e-324, and 0.1 + 0.2, which differs from 0.3 in its last bits. The
// 300-character name cannot have its length held in one byte.
const std::vector<rt::SavedVariable> kSample = {
    {"pl_wydruk_oryginalow_pdf", rt::Value(true)},
    {"pl_edkat", rt::Value(std::string("C:\\EDEKL\\"))},
    {"pl_empty", rt::Value(std::string())},
    {"pl_bytes", rt::Value(allBytes())},
    {"pl_negzero", rt::Value(-0.0)},
    {"pl_big", rt::Value(1.2345678901234567e300)},
    {"pl_tiny", rt::Value(5e-324)},
    {"pl_fraction", rt::Value(0.1 + 0.2)},
    {"pl_nan", rt::Value(std::numeric_limits<double>::quiet_NaN())},
    {"pl_d_p", rt::Value(rt::Date::fromYmd(2020, 1, 1))},
    {"pl_d_empty", rt::Value(rt::Date{})},
    {"pl_no", rt::Value(false)},
    {std::string(300, 'n'), rt::Value(7)},
};

TEST_F(MemFile, RoundTripOfAllFourTypes) {
    rt::writeSavedVariablesFile(file_, kSample);
    auto back = rt::readSavedVariablesFile(file_);
    ASSERT_EQ(back.size(), kSample.size());
    for (size_t i = 0; i < kSample.size(); ++i) {
        EXPECT_EQ(back[i].name, kSample[i].name);  // stored as given, any length
        expectSame(back[i].value, kSample[i].value, kSample[i].name);
    }
    EXPECT_TRUE(rt::decodeSavedVariables(rt::encodeSavedVariables({})).empty());
    // No temporary file is left beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// An array, a default-constructed value and an empty name are rejected while encoding, before any
// file is involved. The last two checks cover the file system: a missing parent directory is not
// created, and a missing file is an error, not an empty list.
TEST_F(MemFile, RefusesWhatCannotBeStored) {
    EXPECT_THROW(rt::encodeSavedVariables({{"a", rt::Value::array(2)}}), rt::Error);
    EXPECT_THROW(rt::encodeSavedVariables({{"a", rt::Value()}}), rt::Error);
    EXPECT_THROW(rt::encodeSavedVariables({{"", rt::Value(1)}}), rt::Error);
    EXPECT_THROW(rt::writeSavedVariablesFile(dir_ + "/missing/dir/x.xpf", kSample), rt::Error);
    EXPECT_THROW(rt::readSavedVariablesFile(dir_ + "/none.xpf"), rt::Error);
}

// Each case overwrites the same file and reads it back. The vectors are compared in order, so
// variables must be stored in the order they were declared, public and private alike.
TEST_F(MemFile, SaveByPattern) {
    rt::Variables v;
    v.declarePublic("pl_urzad", rt::Value(std::string("1471")));
    v.declarePrivate("pl_edekl", rt::Value(3));
    v.declarePrivate("PL_SPOSOB", rt::Value(true));
    v.declarePrivate("u_zm1", rt::Value(std::string("x")));
    v.declarePrivate("pl_tab", rt::Value::array(3));  // not storable: skipped
    v.declarePrivate("pl_nil");                       // nil: skipped
    v.declarePrivate("dane", rt::Value(rt::Date::fromYmd(2024, 2, 29)));

    struct Case {
        rt::SaveFilter filter;
        const char* pattern;
        std::vector<std::string> names;
    };
    // Patterns ignore case: in PL_?D* the ? takes the e of pl_edekl and D matches its d, while
    // pl_urzad fails because its second letter after the underscore is r. A pattern that matches
    // nothing still has to write a readable file with zero records; otherwise the previous case's
    // two names would be read back.
    const Case cases[] = {
        {rt::SaveFilter::All, "", {"pl_urzad", "pl_edekl", "pl_sposob", "u_zm1", "dane"}},
        {rt::SaveFilter::Like, "pl_*", {"pl_urzad", "pl_edekl", "pl_sposob"}},
        {rt::SaveFilter::Like, "PL_?D*", {"pl_edekl"}},
        {rt::SaveFilter::Except, "pl_*", {"u_zm1", "dane"}},
        {rt::SaveFilter::Like, "nothing*", {}},
    };
    for (const Case& c : cases) {
        size_t n = rt::saveVariables(v, file_, c.filter, c.pattern);
        auto back = rt::readSavedVariablesFile(file_);
        std::vector<std::string> names;
        for (auto& sv : back) names.push_back(lower(sv.name));
        EXPECT_EQ(names, c.names) << c.pattern;
        EXPECT_EQ(n, c.names.size());
    }
}

TEST_F(MemFile, AdditiveRestoreKeepsScopesAndTakesStoredTypes) {
    // PL_EDEKL is stored in upper case on purpose: it must find the variable declared as pl_edekl.
    rt::writeSavedVariablesFile(file_, {{"PL_EDEKL", rt::Value(3)},
                                        {"pl_sposob", rt::Value(true)},  // older type wins
                                        {"pl_urzad", rt::Value(std::string("0202"))},
                                        {"pl_new", rt::Value(rt::Date::fromYmd(2021, 1, 5))}});
    rt::Variables v;
    v.declarePrivate("pl_edekl", rt::Value(1));  // the outer procedure's private
    v.declarePrivate("pl_sposob", rt::Value(2));
    v.declarePrivate("pl_keep", rt::Value(std::string("default")));
    v.declarePublic("pl_urzad", rt::Value(std::string("")));
    v.pushFrame();  // the restore runs one procedure deeper
    // The count of 4 is the three existing variables that were overwritten plus pl_new, which had
    // to be created. pl_keep is not in the file and must keep its default.
    EXPECT_EQ(rt::restoreVariables(v, file_, rt::RestoreMode::Additive), 4u);
    EXPECT_EQ(v.get("pl_edekl").asNum(), 3);
    EXPECT_TRUE(v.get("pl_sposob").isLogical());
    EXPECT_EQ(v.get("pl_urzad").asText(), "0202");
    EXPECT_TRUE(v.exists("pl_new"));
    v.popFrame();
    // The values landed in the outer variables; the new one was private to
    // the inner frame and went with it.
    EXPECT_EQ(v.get("pl_edekl").asNum(), 3);
    EXPECT_TRUE(v.get("pl_sposob").asBool());
    EXPECT_EQ(v.get("pl_urzad").asText(), "0202");
    EXPECT_EQ(v.get("pl_keep").asText(), "default");
    EXPECT_FALSE(v.exists("pl_new"));
}

// Replace clears the whole table, including publics and the outer frame's variable hidden by a
// newer one of the same name. After the pop the table is empty, which also shows that u_zm1,
// public before, came back as a private.
TEST_F(MemFile, ReplaceRestoreReleasesEverythingFirst) {
    rt::writeSavedVariablesFile(file_, {{"inst_nr", rt::Value(7)}, {"u_zm1", rt::Value(std::string("file"))}});
    rt::Variables v;
    v.declarePublic("u_zm1", rt::Value(std::string("mine")));
    v.declarePublic("u_zm2", rt::Value(std::string("two")));
    v.declarePrivate("outer", rt::Value(1));
    v.pushFrame();
    v.declarePrivate("outer", rt::Value(2));  // hides the older one
    EXPECT_EQ(rt::restoreVariables(v, file_, rt::RestoreMode::Replace), 2u);
    auto now = visible(v);
    EXPECT_EQ(now.size(), 2u);
    EXPECT_EQ(v.get("inst_nr").asNum(), 7);
    EXPECT_EQ(v.get("u_zm1").asText(), "file");
    EXPECT_FALSE(v.exists("outer"));
    EXPECT_FALSE(v.exists("u_zm2"));
    v.popFrame();
    EXPECT_TRUE(visible(v).empty());  // restored as privates of the inner frame
}

TEST_F(MemFile, DamagedFilesChangeNoVariable) {
    rt::writeSavedVariablesFile(file_, kSample);
    const std::string good = readAll();
    std::vector<std::pair<std::string, std::string>> damaged;
    // The cuts fall inside the first bytes, one byte before and exactly at offset 16, where the
    // first record starts, in the middle, and one byte short of the end.
    for (size_t cut : {size_t(0), size_t(3), size_t(15), size_t(16), good.size() / 2, good.size() - 1})
        damaged.emplace_back("cut at " + std::to_string(cut), good.substr(0, cut));
    for (size_t at :
         {size_t(0), size_t(4), size_t(8), size_t(12), size_t(16), size_t(17), good.size() / 2, good.size() - 1}) {
        std::string b = good;
        // XOR with 0x40 flips exactly one bit, so the byte is certain to differ whatever it held.
        // Offset 4 is the version, 8 the count, 16 and 17 the first record's type and name length,
        // and the last byte belongs to the checksum.
        b[at] = static_cast<char>(b[at] ^ 0x40);
        damaged.emplace_back("flip at " + std::to_string(at), b);
    }
    damaged.emplace_back("extra byte", good + "x");
    damaged.emplace_back("empty", "");

    for (const auto& [what, bytes] : damaged) {
        writeAll(bytes);
        rt::Variables v;
        v.declarePublic("pl_edkat", rt::Value(std::string("before")));
        v.declarePrivate("other", rt::Value(1));
        // Both modes run against the same table, so the Replace pass also relies on the failed
        // Additive pass having changed nothing. For Replace to pass, the file must be proved good
        // before the old variables are released.
        for (auto mode : {rt::RestoreMode::Additive, rt::RestoreMode::Replace}) {
            EXPECT_THROW(rt::restoreVariables(v, file_, mode), rt::Error) << what;
            auto now = visible(v);
            ASSERT_EQ(now.size(), 2u) << what;
            EXPECT_EQ(now["pl_edkat"].asText(), "before") << what;
            EXPECT_EQ(now["other"].asNum(), 1) << what;
        }
    }
}

TEST_F(MemFile, StructurallyBadButChecksummedFilesAreRefused) {
    // Files whose checksum is right but whose records lie: what a buggy
    // writer or a deliberate edit could make.  Each must be refused.
    auto reseal = [](std::string b) {
        // Recompute the trailer the way the writer does, via a clean encode
        // of nothing, by patching the CRC over the given body.
        uint32_t c = 0xFFFFFFFFu;
        // This is the usual reflected CRC-32, run bit by bit over everything but the last four
        // bytes. Writing the test as i + 4 < size avoids the unsigned wrap that size - 4 would
        // give on a very short string.
        for (size_t i = 0; i + 4 < b.size(); ++i) {
            c ^= static_cast<uint8_t>(b[i]);
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        c ^= 0xFFFFFFFFu;
        // The checksum is stored low byte first.
        for (int i = 0; i < 4; ++i) b[b.size() - 4 + i] = static_cast<char>((c >> (8 * i)) & 0xFF);
        return b;
    };
    const std::string one = rt::encodeSavedVariables({{"a", rt::Value(true)}});
    // The encoder accepts a and A side by side; the decoder is what refuses them, as names
    // differing only in case are duplicates. This string carries the writer's own checksum and
    // needs no resealing.
    const std::string two = rt::encodeSavedVariables({{"a", rt::Value(true)}, {"A", rt::Value(false)}});
    // Without this check the cases below would prove little: a wrong checksum from reseal would
    // make each of them throw for the wrong reason.
    EXPECT_EQ(rt::decodeSavedVariables(reseal(one)).size(), 1u);  // the resealer agrees with the writer
    std::vector<std::pair<const char*, std::string>> cases;
    std::string b = one;
    b[8] = 2;  // count says two records
    cases.emplace_back("count too high", reseal(b));
    b = one;
    b[8] = 0;
    cases.emplace_back("count too low", reseal(b));
    b = one;
    b[16] = 'X';
    cases.emplace_back("unknown type", reseal(b));
    b = one;
    // With a one-letter name the record has its type at 16, the name length from 17, the letter at
    // 19 and the logical's value at 20. A longer name would shift this offset.
    b[20] = 2;
    cases.emplace_back("logical not 0 or 1", reseal(b));
    b = one;
    b[17] = 0;
    cases.emplace_back("empty name", reseal(b));
    b = one;
    // A length byte of 255 claims far more name than this one-record file holds, so the decoder
    // must check the length against the remaining bytes before reading.
    b[17] = static_cast<char>(0xFF);
    cases.emplace_back("name past the end", reseal(b));
    b = one;
    b[4] = 2;
    cases.emplace_back("unknown version", reseal(b));
    cases.emplace_back("duplicate name", two);
    for (const auto& [what, bytes] : cases) EXPECT_THROW(rt::decodeSavedVariables(bytes), rt::Error) << what;
}

// The array is refused during the write, and the target must then hold its old bytes with no
// temporary file beside it.
TEST_F(MemFile, FailedWriteKeepsTheOldFile) {
    rt::writeSavedVariablesFile(file_, kSample);
    const std::string before = readAll();
    EXPECT_THROW(rt::writeSavedVariablesFile(file_, {{"x", rt::Value::array(1)}}), rt::Error);
    EXPECT_EQ(readAll(), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

}  // namespace
