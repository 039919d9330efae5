// The built program on a demo data set where a table of a form run cannot
// be computed from: its file cut short or its header length off, or an
// index file that cannot be rebuilt.  The PIT-11 and PIT-40 runs (and, for
// the income-tax tables, the PIT-40, PIT-8C and PIT-2) end before their
// first employee with their window naming the table and why; nothing is
// written, DANE_WE stays as it was to the byte.  An index that only
// needs its tree rebuilt is rebuilt while another user has the table open.
// Skipped when the program has not been built.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "db/work_areas.h"
#include "forms/pit11/pit11_edition_table.h"
#include "forms/pit40/pit40_edition_table.h"
#include "forms/pit8c/pit8c_edition_table.h"
#include "program_run.h"
#include "rt/path.h"
#include "support/answers.h"
#include "support/editions.h"

namespace {

namespace fs = std::filesystem;
using e2e::rd16;
using e2e::readAll;
using e2e::windowText;
using e2e::writeAll;

std::string withHeaderLen(std::string b, unsigned len) {
    e2e::put16(b, 8, len);
    return b;
}

size_t declarationsWritten(const fs::path& root) {
    size_t files = 0;
    if (fs::exists(root / "EDEKLAR"))
        for (auto& e : fs::recursive_directory_iterator(root / "EDEKLAR")) files += e.is_regular_file();
    return files;
}

// The runs, from the quick entry: the window of the run's end, snapped and
// closed, then leave.
struct FormCall {
    std::string name;
    std::string keys;
};
FormCall formCall(const std::string& name, const std::string& runName) {
    return {name, "\"" + runName + "(.F.)\" ENTER\n" + support::answer("- podsumowanie", "SNAP ENTER ESC") +
                      e2e::leaveAnswer()};
}
// A form in its newest edition, the one filed for the demo's year.
template <class Rows>
FormCall newestCall(const char* form, const Rows& rows) {
    const auto& newest = support::newestEdition(rows);
    return formCall(std::string(form) + " (" + support::twoDigits(newest.number) + ")", newest.runName);
}
const forms::pit11::Pit11Edition& pit11Newest() { return support::newestEdition(forms::pit11::kEditions); }
FormCall pit11Call() { return newestCall("PIT-11", forms::pit11::kEditions); }
FormCall pit40Call() { return newestCall("PIT-40", forms::pit40::kEditions); }
FormCall pit8cCall() { return newestCall("PIT-8C", forms::pit8c::kEditions); }
const FormCall kPit2 = formCall("PIT-2 (06)", "PIT2_06");

struct Damage {
    const char* name;
    const char* table;  // its DOS path below C:\VOVOR, without ".DBF"
    std::function<std::string(const std::string& good)> apply;
    const char* told;  // what is wrong, as the window says it
    std::vector<FormCall> calls;
};

// The income-tax tables (FUN_TABL) are a table of the runs that compute a
// tax (PIT-40, PIT-8C, PIT-2): cut short, or with an amount that is no
// number, they end those runs as the others do, and no employee is told
// that no tax table was chosen.
TEST(VevevezProgram, ADamagedTableEndsTheRunBeforeItsFirstEmployee) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    const std::vector<Damage> damages = {
        {"ARCHIW cut to half, its header unchanged",
         "PRZEDS\\0001\\ARCHIW",
         [](const std::string& g) {
             const size_t records = (g.size() - rd16(g, 8)) / rd16(g, 10);
             return g.substr(0, rd16(g, 8) + records / 2 * rd16(g, 10) + 100);
         },
         "rekordów, a plik mieści",
         {pit11Call(), pit40Call()}},
        {"ARCHIW's header length past the end",
         "PRZEDS\\0001\\ARCHIW",
         [](const std::string& g) { return withHeaderLen(g, 0xFFFF); },
         "nie zgadza się z opisem pól",
         {pit11Call(), pit40Call()}},
        {"MAIN_2's header length 7 bytes too long",
         "PRZEDS\\0001\\MAIN_2",
         [](const std::string& g) { return withHeaderLen(g, rd16(g, 8) + 7); },
         "nie zgadza się z opisem pól",
         {pit11Call(), pit40Call()}},
        {"MAIN_2's header length a byte short",
         "PRZEDS\\0001\\MAIN_2",
         [](const std::string& g) { return withHeaderLen(g, rd16(g, 8) - 1); },
         "nie zgadza się z opisem pól",
         {pit11Call(), pit40Call()}},
        {"ARCHIW's header length 40 bytes short",
         "PRZEDS\\0001\\ARCHIW",
         [](const std::string& g) { return withHeaderLen(g, rd16(g, 8) - 40); },
         "długość rekordu",
         {pit11Call(), pit40Call()}},
        {"FUN_TABL cut short",
         "FUN_TABL",
         [](const std::string& g) { return g.substr(0, rd16(g, 8) + rd16(g, 10) * 2 + 5); },
         "rekordów, a plik mieści",
         {pit40Call(), pit8cCall(), kPit2}},
        {"an amount of FUN_TABL that is no number",
         "FUN_TABL",
         [](const std::string& g) {
             std::string b = g;
             b[rd16(g, 8) + 2 * rd16(g, 10) - 1] = 'x';  // the last field of the second record
             return b;
         },
         "rekord 2",
         {pit40Call(), pit8cCall(), kPit2}},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        e2e::ProgramRun p("vevevez_damaged_table");
        ASSERT_EQ(p.error(), "");
        const fs::path root = p.root();
        const fs::path dir = root / "VOVOR" / "PRZEDS" / "0001";
        p.saveParameters(e2e::formRunParameters());
        const std::string dosTable = std::string("C:\\VOVOR\\") + d.table + ".DBF";
        std::string hostTable = d.table;
        for (char& c : hostTable)
            if (c == '\\') c = '/';
        const fs::path table = root / "VOVOR" / (hostTable + ".DBF");
        const std::string damaged = d.apply(readAll(table));
        writeAll(table, damaged);
        const std::string daneWe = readAll(dir / "DANE_WE.DBF");
        for (const FormCall& call : d.calls) {
            SCOPED_TRACE(call.name);
            EXPECT_EQ(p.run(call.keys), 0) << p.screen();
            const std::string screen = p.screen();
            const std::string window = windowText(screen.substr(0, screen.find("=== EXIT")));
            // The table by its DOS name, what is wrong, what to do.
            EXPECT_NE(window.find("Baza " + dosTable + " jest uszkodzona"), std::string::npos) << screen;
            EXPECT_NE(window.find(d.told), std::string::npos) << screen;
            EXPECT_NE(window.find("kopii zapasowej"), std::string::npos) << screen;
            EXPECT_NE(window.find("Nie zapisano żadnego formularza, wydruku ani e-deklaracji."), std::string::npos)
                << screen;
            EXPECT_EQ(screen.find("tabeli podatku"), std::string::npos) << screen;
            EXPECT_EQ(declarationsWritten(root), 0u) << screen;
            EXPECT_FALSE(fs::exists(dir / "SPEC" / "WYDRUKI" / "rozlicz.prn")) << screen;
            EXPECT_TRUE(readAll(dir / "DANE_WE.DBF") == daneWe) << screen;
            EXPECT_TRUE(readAll(table) == damaged) << screen;  // left as found, for its restore
        }
    }
}

// The PIT-11 e-declarations on the demo, from the menu's first PIT-11
// entry (the newest edition): the message of the open (rebuilt index)
// snapped, then as on the sound set; or the run's window at once, snapped.
const std::string kPit11Whole = e2e::kPit11FromTheMenu +
                                support::answer("Indeks odbudowano z definicji bazy", "SNAP ENTER") +
                                e2e::pit11ToTheEnd("ENTER ESC ESC ESC");
const std::string kPit11Refused =
    e2e::kPit11FromTheMenu + support::answer("- podsumowanie", "SNAP ENTER ESC ESC ESC") + e2e::leaveAnswer();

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
        {"MAIN_2.NTX deleted, the table held by another user", "MAIN_2", false, "używana przez innego użytkownika"},
    };
    for (const Unbuildable& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::ProgramRun p("vevevez_index_refused");
        ASSERT_EQ(p.error(), "");
        const fs::path root = p.root();
        const fs::path dir = root / "VOVOR" / "PRZEDS" / "0001";
        p.saveParameters({{"pl_edekl", rt::Value(3)}, {"pl_edkat", rt::Value("C:\\EDEKLAR")}});
        const fs::path ntx = dir / (std::string(c.ntx) + ".NTX");
        if (std::string(c.name).find("deleted") != std::string::npos) fs::remove(ntx);
        else
            fs::copy_file(root / "VOVOR" / "PRZEDS" / "0002" / ntx.filename(), ntx,
                          fs::copy_options::overwrite_existing);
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
        EXPECT_NE(snap.find("PIT-11 (wzór " + support::twoDigits(pit11Newest().number) + ") - podsumowanie"),
                  std::string::npos)
            << screen;
        const std::string window = windowText(snap);
        EXPECT_NE(window.find(c.told), std::string::npos) << screen;
        EXPECT_NE(window.find("Nie można odbudować indeksu"), std::string::npos) << screen;
        EXPECT_NE(window.find(std::string("Bez indeksu nie można liczyć z bazy ") + c.ntx), std::string::npos)
            << screen;
        EXPECT_EQ(window.find("brak identyfikatora"), std::string::npos) << screen;
        EXPECT_EQ(declarationsWritten(root), 0u) << screen;
    }
}

}  // namespace
