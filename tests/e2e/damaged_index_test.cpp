// The built program started on a demo data set whose index file
// DANEPLAC.NTX (read at the start, for the payroll-item catalogue) is
// damaged in each way a file can be: the program starts, tells it in
// Polish, and rebuilds the file from the family's definition; on a
// read-only data set it goes on with the table in record order and says so.
// Skipped when the program has not been built.

#include <functional>
#include <string>
#include <vector>

#include "db/work_areas.h"
#include "program_run.h"
#include "rt/path.h"
#include "support/answers.h"

namespace {

namespace fs = std::filesystem;
using e2e::put16;
using e2e::readAll;
using e2e::writeAll;

std::string withKey(std::string b, const std::string& key) {
    std::fill(b.begin() + 22, b.begin() + 22 + 256, '\0');
    std::copy(key.begin(), key.end(), b.begin() + 22);
    return b;
}

// The key the index file holds, or why the engine refuses it.
std::string usableKey(const fs::path& root) {
    rt::paths().mapDrive('C', root.string());
    db::AreaGuard keep;
    rt::Status st = db::areas().use("C:\\VOVOR\\PRZEDS\\0001\\DANEPLAC.DBF", "CHECK", db::OpenMode::ReadOnly, -1);
    if (!st) return st.message();
    db::Table& t = db::areas().cur();
    st = t.addIndex("C:\\VOVOR\\PRZEDS\\0001\\DANEPLAC.NTX");
    std::string key = st ? t.orderKey(1) : st.message();
    db::areas().close(db::areas().current());
    return key;
}

struct Damage {
    const char* name;
    std::function<void(const fs::path& ntx, const std::string& good)> apply;
};

const std::vector<Damage>& damages() {
    static const std::vector<Damage> d = {
        {"truncated", [](const fs::path& f, const std::string& g) { writeAll(f, g.substr(0, 300)); }},
        {"zeroed", [](const fs::path& f, const std::string& g) { writeAll(f, std::string(g.size(), '\0')); }},
        {"bad root page",
         [](const fs::path& f, const std::string& g) {
             std::string b = g;
             put16(b, 1024, 0xFFFF);  // the root page holds more keys than a page can
             writeAll(f, b);
         }},
        {"wrong key size",
         [](const fs::path& f, const std::string& g) {
             std::string b = g;
             put16(b, 14, 3);
             put16(b, 12, 11);
             put16(b, 18, 4);
             writeAll(f, b);
         }},
        {"unknown alias", [](const fs::path& f, const std::string& g) { writeAll(f, withKey(g, "NIEMA->KOD")); }},
        {"missing variable", [](const fs::path& f, const std::string& g) { writeAll(f, withKey(g, "KOD+m_niema")); }},
        {"missing file", [](const fs::path& f, const std::string&) { fs::remove(f); }},
        {"refused function",
         [](const fs::path& f, const std::string& g) { writeAll(f, withKey(g, "KOD+MEMOWRIT('x.txt', 'y')")); }},
        {"directory in the way",
         [](const fs::path& f, const std::string&) {
             fs::remove(f);
             fs::create_directories(f);
         }},
        {"another order's key",
         [](const fs::path& f, const std::string& g) { writeAll(f, withKey(g, "UPPER(SKROT)")); }},
    };
    return d;
}

// The message of the index at the start, snapped and closed; then, in
// the menu, leave.
const std::string kToldAndLeft = support::answer("DANEPLAC.NTX", "SNAP ENTER ESC") + e2e::leaveAnswer();

TEST(VevevezProgram, ADamagedIndexIsRebuiltAtTheStart) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_index");
    ASSERT_EQ(p.error(), "");
    const fs::path dir = p.root() / "VOVOR" / "PRZEDS" / "0001";
    const fs::path ntx = dir / "DANEPLAC.NTX";
    const std::string good = readAll(ntx);
    for (const Damage& d : damages()) {
        SCOPED_TRACE(d.name);
        fs::remove_all(ntx);
        writeAll(ntx, good);
        d.apply(ntx, good);
        EXPECT_EQ(p.run(kToldAndLeft), 0) << p.screen();
        const std::string screen = p.screen();
        EXPECT_NE(screen.find("DANEPLAC.NTX"), std::string::npos) << screen;
        EXPECT_NE(screen.find("Indeks odbudowano z definicji bazy DANEPLAC."), std::string::npos) << screen;
        EXPECT_EQ(screen.find("/tmp"), std::string::npos) << screen;  // never the host's directories
        EXPECT_EQ(usableKey(p.root()), "KOD");
    }
}

TEST(VevevezProgram, ADamagedIndexOfAReadOnlyDataSetLeavesRecordOrder) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_index_ro");
    ASSERT_EQ(p.error(), "");
    const fs::path ntx = p.root() / "VOVOR" / "PRZEDS" / "0001" / "DANEPLAC.NTX";
    const std::string good = readAll(ntx);
    writeAll(ntx, withKey(good, "UPPER(SKROT)"));
    if (!p.makeReadOnly()) GTEST_SKIP() << "no unprivileged user to run as";
    EXPECT_EQ(p.run(kToldAndLeft), 0) << p.screen();
    const std::string screen = p.screen();
    EXPECT_NE(screen.find("UPPER(SKROT)"), std::string::npos) << screen;
    EXPECT_NE(screen.find("w kolejności rekordów"), std::string::npos) << screen;
    EXPECT_EQ(readAll(ntx), withKey(good, "UPPER(SKROT)"));
}

}  // namespace
