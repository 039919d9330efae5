// The built program on a demo data set where an index file of MAIN, MAIN_2
// or ARCHIW does not answer for its table: one built on a copy of the table
// cut short (a restored backup, a table copied by another tool), or copied
// from the other enterprise.  The PIT-11 run tells it as a damaged index,
// rebuilds it, and writes every employee's declaration as on the sound
// data set.  Skipped when the program has not been built.

#include <functional>
#include <string>
#include <vector>

#include "db/work_areas.h"
#include "program_run.h"
#include "rt/path.h"
#include "support/answers.h"

namespace {

namespace fs = std::filesystem;
using e2e::rd16;
using e2e::readAll;
using e2e::writeAll;

uint32_t rd32(const std::string& b, size_t at) {
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8) |
           (static_cast<unsigned char>(b[at + 2]) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24);
}

// The index `ntx` of the table built on a copy of it keeping only its first
// `keep` records out of every `of` (the copy cut short); `ntx` is then put
// beside the whole table.
void indexOfACutCopy(const fs::path& root, const std::string& table, const std::string& ntx, const std::string& key,
                     double keep) {
    const fs::path dir = root / "VOVOR" / "PRZEDS" / "0001";
    const fs::path cut = root / "CUT";
    fs::create_directories(cut);
    std::string b = readAll(dir / (table + ".DBF"));
    const uint32_t n = rd32(b, 4);
    const uint32_t kept = static_cast<uint32_t>(n * keep);
    b.resize(rd16(b, 8) + static_cast<size_t>(kept) * rd16(b, 10));
    b += '\x1A';
    for (int i = 0; i < 4; ++i) b[4 + static_cast<size_t>(i)] = static_cast<char>((kept >> (8 * i)) & 0xFF);
    writeAll(cut / (table + ".DBF"), b);
    rt::paths().mapDrive('C', root.string());
    db::AreaGuard keepArea;
    ASSERT_TRUE(db::areas().use("C:\\CUT\\" + table + ".DBF", "CUT", db::OpenMode::Exclusive, -1));
    db::areas().cur().createIndex("C:\\CUT\\" + ntx, key);
    db::areas().close(db::areas().current());
    fs::copy_file(cut / ntx, dir / ntx, fs::copy_options::overwrite_existing);
}

// Why the engine finds the index of the table out of step now ("" when it
// answers for the records), or why it refuses it.
std::string outOfStep(const fs::path& root, const std::string& table, const std::string& ntx) {
    rt::paths().mapDrive('C', root.string());
    db::AreaGuard keep;
    const std::string dir = "C:\\VOVOR\\PRZEDS\\0001\\";
    rt::Status st = db::areas().use(dir + table + ".DBF", "CHECK", db::OpenMode::ReadOnly, -1);
    if (!st) return st.message();
    std::string why;
    st = db::areas().cur().addIndex(dir + ntx, &why);
    db::areas().close(db::areas().current());
    return st ? why : st.message();
}

struct Stale {
    const char* name;
    const char* table;
    const char* ntx;
    std::function<void(const fs::path& root)> make;
};

const std::vector<Stale>& stales() {
    static const std::vector<Stale> s = {
        {"ARCHIW indexed when cut short", "ARCHIW", "ARCHIW.NTX",
         [](const fs::path& r) { indexOfACutCopy(r, "ARCHIW", "ARCHIW.NTX", "NR_PRAC+KOD", 0.83); }},
        {"MAIN_2 indexed when cut short", "MAIN_2", "MAIN_2.NTX",
         [](const fs::path& r) { indexOfACutCopy(r, "MAIN_2", "MAIN_2.NTX", "NR_PRAC", 0.8); }},
        {"MAIN indexed when cut short", "MAIN", "MAIN1.NTX",
         [](const fs::path& r) { indexOfACutCopy(r, "MAIN", "MAIN1.NTX", "NR_PRAC", 0.8); }},
        {"ARCHIW.NTX of the other enterprise", "ARCHIW", "ARCHIW.NTX", nullptr},
        {"MAIN1.NTX of the other enterprise", "MAIN", "MAIN1.NTX", nullptr},
        {"MAIN_2.NTX of the other enterprise", "MAIN_2", "MAIN_2.NTX", nullptr},
    };
    return s;
}

TEST(VevevezProgram, AnIndexOutOfStepWithItsTableIsRebuilt) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    for (const Stale& s : stales()) {
        SCOPED_TRACE(s.name);
        e2e::ProgramRun p("vevevez_stale");
        ASSERT_EQ(p.error(), "");
        const fs::path root = p.root();
        const fs::path dir = root / "VOVOR" / "PRZEDS" / "0001";
        p.saveParameters({{"pl_edekl", rt::Value(3)}, {"pl_edkat", rt::Value("C:\\EDEKLAR")}});
        if (s.make) s.make(root);
        else
            fs::copy_file(root / "VOVOR" / "PRZEDS" / "0002" / s.ntx, dir / s.ntx,
                          fs::copy_options::overwrite_existing);
        ASSERT_NE(outOfStep(root, s.table, s.ntx), "");
        // The message of the rebuilt index snapped, then as in the run on
        // the sound data set; the run's end; leave.
        const int status =
            p.run(e2e::kPit11FromTheMenu + support::answer("Indeks odbudowano z definicji bazy", "SNAP ENTER") +
                  e2e::pit11ToTheEnd("ENTER ESC ESC ESC"));
        EXPECT_EQ(status, 0) << p.screen();
        const std::string screen = p.screen();
        const std::string snap = screen.substr(0, screen.find("=== EXIT"));
        EXPECT_NE(snap.find(std::string("C:\\VOVOR\\PRZEDS\\0001\\") + s.ntx + " nie odpowiada bazie"),
                  std::string::npos)
            << screen;
        EXPECT_NE(snap.find(std::string("Indeks odbudowano z definicji bazy ") + s.table + "."), std::string::npos)
            << screen;
        EXPECT_EQ(snap.find("/tmp"), std::string::npos) << screen;  // never the host's directories
        size_t files = 0;
        if (fs::exists(root / "EDEKLAR" / "2022"))
            for (auto& e : fs::directory_iterator(root / "EDEKLAR" / "2022")) files += e.is_regular_file();
        // Every employee paid anything: the 24 of the sound data set.
        EXPECT_EQ(files, 24u) << screen;
        EXPECT_EQ(outOfStep(root, s.table, s.ntx), "");
    }
}

}  // namespace
