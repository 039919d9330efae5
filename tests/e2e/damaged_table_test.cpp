// The built program on a demo data set where a table of a form run cannot
// be computed from: its file cut short or its header length off, or an
// index file that cannot be rebuilt.  The PIT-11 and PIT-40 runs end before
// their first employee with their window naming the table and why; nothing
// is written, DANE_WE stays as it was to the byte.  An index that only
// needs its tree rebuilt is rebuilt while another user has the table open.
// Skipped when the program has not been built.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "db/work_areas.h"
#include "program_run.h"
#include "rt/path.h"

namespace {

namespace fs = std::filesystem;
using e2e::readAll;
using e2e::writeAll;

unsigned rd16(const std::string& b, size_t at) {
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}
std::string withHeaderLen(std::string b, unsigned len) {
    b[8] = static_cast<char>(len & 0xFF);
    b[9] = static_cast<char>(len >> 8);
    return b;
}

// The lines of the screen text inside the windows' frames, joined by
// blanks: a text wrapped in a window found whole.
std::string windowText(const std::string& screen) {
    std::string out;
    size_t from = 0;
    while (from < screen.size()) {
        size_t end = screen.find('\n', from);
        if (end == std::string::npos) end = screen.size();
        const std::string line = screen.substr(from, end - from);
        from = end + 1;
        const size_t left = line.find("│"), right = line.rfind("│");
        if (left == std::string::npos || right <= left) continue;
        std::string inner = line.substr(left + 3, right - left - 3);
        const size_t a = inner.find_first_not_of(' '), b = inner.find_last_not_of(' ');
        if (a != std::string::npos) out += inner.substr(a, b - a + 1) + " ";
    }
    return out;
}

size_t declarationsWritten(const fs::path& root) {
    size_t files = 0;
    if (fs::exists(root / "EDEKLAR"))
        for (auto& e : fs::recursive_directory_iterator(root / "EDEKLAR")) files += e.is_regular_file();
    return files;
}

// The two runs, from the quick entry: the window of the run's end, closed,
// then leave.
struct FormCall {
    const char* name;
    const char* keys;
};
const FormCall kCalls[] = {
    {"PIT-11 (27)", "\"PIT11_27(.F.)\" ENTER SNAP ENTER ESC \"T\"\n"},
    {"PIT-40 (22)", "\"PIT40_22(.F.)\" ENTER SNAP ENTER ESC \"T\"\n"},
};

struct Damage {
    const char* name;
    const char* table;
    std::function<std::string(const std::string& good)> apply;
    const char* told;  // what is wrong, as the window says it
};

TEST(VevevezProgram, ADamagedTableEndsTheRunBeforeItsFirstEmployee) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    const std::vector<Damage> damages = {
        {"ARCHIW cut to half, its header unchanged", "ARCHIW",
         [](const std::string& g) {
             const size_t records = (g.size() - rd16(g, 8)) / rd16(g, 10);
             return g.substr(0, rd16(g, 8) + records / 2 * rd16(g, 10) + 100);
         },
         "rekordów, a plik mieści"},
        {"ARCHIW's header length past the end", "ARCHIW", [](const std::string& g) { return withHeaderLen(g, 0xFFFF); },
         "nie zgadza się z opisem pól"},
        {"MAIN_2's header length 7 bytes too long", "MAIN_2",
         [](const std::string& g) { return withHeaderLen(g, rd16(g, 8) + 7); }, "nie zgadza się z opisem pól"},
        {"MAIN_2's header length a byte short", "MAIN_2",
         [](const std::string& g) { return withHeaderLen(g, rd16(g, 8) - 1); }, "nie zgadza się z opisem pól"},
        {"ARCHIW's header length 40 bytes short", "ARCHIW",
         [](const std::string& g) { return withHeaderLen(g, rd16(g, 8) - 40); }, "długość rekordu"},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        e2e::ProgramRun p("vevevez_damaged_table");
        ASSERT_EQ(p.error(), "");
        const fs::path root = p.root();
        const fs::path dir = root / "VOVOR" / "PRZEDS" / "0001";
        p.saveParameters({{"pl_edekl", rt::Value(3)},
                          {"pl_edkat", rt::Value("C:\\EDEKLAR")},
                          {"pl_roznica", rt::Value("40")},
                          {"pl_tabela", rt::Value("SKALA2022")}});
        const fs::path table = dir / (std::string(d.table) + ".DBF");
        const std::string damaged = d.apply(readAll(table));
        writeAll(table, damaged);
        const std::string daneWe = readAll(dir / "DANE_WE.DBF");
        for (const FormCall& call : kCalls) {
            SCOPED_TRACE(call.name);
            EXPECT_EQ(p.run(call.keys), 0) << p.screen();
            const std::string screen = p.screen();
            const std::string window = windowText(screen.substr(0, screen.find("=== EXIT")));
            // The table by its DOS name, what is wrong, what to do.
            EXPECT_NE(window.find("Baza C:\\VOVOR\\PRZEDS\\0001\\" + std::string(d.table) + ".DBF jest uszkodzona"),
                      std::string::npos)
                << screen;
            EXPECT_NE(window.find(d.told), std::string::npos) << screen;
            EXPECT_NE(window.find("kopii zapasowej"), std::string::npos) << screen;
            EXPECT_NE(window.find("Nie zapisano żadnego formularza, wydruku ani e-deklaracji."), std::string::npos)
                << screen;
            EXPECT_EQ(declarationsWritten(root), 0u) << screen;
            EXPECT_FALSE(fs::exists(dir / "SPEC" / "WYDRUKI" / "rozlicz.prn")) << screen;
            EXPECT_TRUE(readAll(dir / "DANE_WE.DBF") == daneWe) << screen;
            EXPECT_TRUE(readAll(table) == damaged) << screen;  // left as found, for its restore
        }
    }
}

// The keys of the PIT-11 (27) e-declarations on the demo, from the menu:
// the message of the open first (rebuilt index), then as on the sound set.
const char* const kPit11Whole = "ENTER ENTER DOWN ENTER\n"
                                "SNAP ENTER\n"
                                "\"2022\" ENTER ENTER ENTER ENTER\n"
                                "\"N\"*6\n"
                                "ENTER ESC ESC ESC \"T\"\n";
const char* const kPit11Refused = "ENTER ENTER DOWN ENTER SNAP ENTER ESC ESC ESC \"T\"\n";

// Another user has the table open: here, this test's process (its locks are
// another process's to the program).
class HeldOpen {
public:
    HeldOpen(const fs::path& root, const std::string& table) {
        rt::paths().mapDrive('C', root.string());
        db::AreaGuard keep;
        ok_ = db::areas().use("C:\\VOVOR\\PRZEDS\\0001\\" + table + ".DBF", "HELD", db::OpenMode::Shared, -1).isOk();
        area_ = db::areas().current();
    }
    ~HeldOpen() {
        if (ok_) db::areas().close(area_);
    }
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
    int area_ = 0;
};

TEST(VevevezProgram, AnIndexOutOfStepIsRebuiltWhileAnotherUserHasTheTableOpen) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_index_held");
    ASSERT_EQ(p.error(), "");
    const fs::path root = p.root();
    const fs::path dir = root / "VOVOR" / "PRZEDS" / "0001";
    p.saveParameters({{"pl_edekl", rt::Value(3)}, {"pl_edkat", rt::Value("C:\\EDEKLAR")}});
    fs::copy_file(root / "VOVOR" / "PRZEDS" / "0002" / "MAIN_2.NTX", dir / "MAIN_2.NTX",
                  fs::copy_options::overwrite_existing);
    HeldOpen other(root, "MAIN_2");
    ASSERT_TRUE(other.ok());
    EXPECT_EQ(p.run(kPit11Whole), 0) << p.screen();
    const std::string screen = p.screen();
    EXPECT_NE(screen.find("Indeks odbudowano z definicji bazy MAIN_2."), std::string::npos) << screen;
    // Every employee paid anything: the 24 of the sound data set.
    EXPECT_EQ(declarationsWritten(root), 24u) << screen;
}

// An index that cannot be rebuilt: the run refuses at its start naming the
// index, the table and why, and writes nothing; never an employee passed
// over for want of the order (MAIN_2 related in record order gave everyone
// "no identifier") nor a run broken off at ARCHIW's first seek.
struct Unbuildable {
    const char* name;
    const char* ntx;
    bool readOnly;  // else another user has the table open
    const char* told;
};

TEST(VevevezProgram, AnIndexThatCannotBeRebuiltRefusesTheRun) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    const Unbuildable cases[] = {
        {"MAIN_2.NTX deleted, the data read-only", "MAIN_2", true, "Brak indeksu C:\\VOVOR\\PRZEDS\\0001\\MAIN_2.NTX"},
        {"MAIN_2.NTX of the other enterprise, the data read-only", "MAIN_2", true,
         "Indeks C:\\VOVOR\\PRZEDS\\0001\\MAIN_2.NTX nie odpowiada bazie"},
        {"ARCHIW.NTX deleted, the data read-only", "ARCHIW", true, "Brak indeksu C:\\VOVOR\\PRZEDS\\0001\\ARCHIW.NTX"},
        {"MAIN_2.NTX deleted, the table held by another user", "MAIN_2", false,
         "używana przez innego użytkownika"},
    };
    for (const Unbuildable& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::ProgramRun p("vevevez_index_refused");
        ASSERT_EQ(p.error(), "");
        const fs::path root = p.root();
        const fs::path dir = root / "VOVOR" / "PRZEDS" / "0001";
        p.saveParameters({{"pl_edekl", rt::Value(3)}, {"pl_edkat", rt::Value("C:\\EDEKLAR")}});
        const fs::path ntx = dir / (std::string(c.ntx) + ".NTX");
        if (std::string(c.name).find("deleted") != std::string::npos)
            fs::remove(ntx);
        else
            fs::copy_file(root / "VOVOR" / "PRZEDS" / "0002" / ntx.filename(), ntx, fs::copy_options::overwrite_existing);
        std::optional<HeldOpen> other;
        if (c.readOnly && !p.makeReadOnly()) {
            GTEST_SKIP() << "no unprivileged user to run as";
        }
        if (!c.readOnly) {
            ASSERT_TRUE(other.emplace(root, c.ntx).ok());
        }
        EXPECT_EQ(p.run(kPit11Refused), 0) << p.screen();
        const std::string screen = p.screen();
        const std::string snap = screen.substr(0, screen.find("=== EXIT"));
        EXPECT_NE(snap.find("PIT-11 (wzór 27) - podsumowanie"), std::string::npos) << screen;
        const std::string window = windowText(snap);
        EXPECT_NE(window.find(c.told), std::string::npos) << screen;
        EXPECT_NE(window.find("Nie można odbudować indeksu"), std::string::npos) << screen;
        EXPECT_NE(window.find(std::string("Bez indeksu nie można liczyć z bazy ") + c.ntx), std::string::npos) << screen;
        EXPECT_EQ(window.find("brak identyfikatora"), std::string::npos) << screen;
        EXPECT_EQ(declarationsWritten(root), 0u) << screen;
    }
}

}  // namespace
