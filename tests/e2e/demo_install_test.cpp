// A firm's administrator's own supplement installed with the installer
// into the demo data set the tax program runs on: both programs serve one
// installed system.  Skipped when the programs have not been built.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "db/work_areas.h"
#include "installer/installer.h"
#include "program_run.h"
#include "rt/memfile.h"
#include "rt/path.h"
#include "support/answers.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using e2e::rd16;
using e2e::readAll;

const fs::path kBin = TORVELA_BINARY_DIR;

// Every file below `dir` with its bytes, by its path relative to `dir`.
std::map<std::string, std::string> filesBelow(const fs::path& dir) {
    std::map<std::string, std::string> out;
    if (!fs::exists(dir)) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out[fs::relative(e.path(), dir).generic_string()] = readAll(e.path());
    return out;
}

// The declarations of the newest PIT-11 for all employees, as the menu
// runs them, on the data set of `p` in the enterprise `enterprise`: the
// files written below EDEKLAR.
std::map<std::string, std::string> declarations(const e2e::ProgramRun& p, const std::string& enterprise = "0001") {
    const fs::path ini = p.root() / "SYS_TOR" / "VOVOR.INI";
    std::string config = readAll(ini);
    const size_t at = config.find("PRZEDS=");
    config.replace(at + 7, 4, enterprise);
    e2e::writeAll(ini, config);
    rt::writeSavedVariablesFile((p.root() / "VOVOR" / "PRZEDS" / enterprise / "SPEC" / "vevevez.plt").string(),
                                {{"pl_edekl", rt::Value(3)}, {"pl_edkat", rt::Value("C:\\EDEKLAR")}});
    EXPECT_EQ(p.run(e2e::kPit11FromTheMenu + e2e::pit11ToTheEnd("ENTER ESC ESC ESC")), 0) << p.screen();
    // The run's notices are answered whatever they say: none may be an
    // index of MAIN found out of step and rebuilt.
    EXPECT_EQ(p.screen().find("Indeks"), std::string::npos) << p.screen();
    return filesBelow(p.root() / "EDEKLAR");
}

// MAIN of the second enterprise out of employee-number order (its first
// two records swapped) with its fourth record deleted, and its index files
// rebuilt for it as the tax program's first open of it rebuilds them.
void reorderSecondEnterprise(const fs::path& root) {
    const fs::path main = root / "VOVOR" / "PRZEDS" / "0002" / "MAIN.DBF";
    std::string b = readAll(main);
    const size_t head = rd16(b, 8), size = rd16(b, 10);
    ASSERT_GE((b.size() - head) / size, 4u);
    const std::string first = b.substr(head, size);
    b.replace(head, size, b.substr(head + size, size));
    b.replace(head + size, size, first);
    b[head + 3 * size] = '*';
    e2e::writeAll(main, b);
    rt::paths().mapDrive('C', root.string());
    db::AreaGuard keep;
    ASSERT_TRUE(db::areas().use("C:\\VOVOR\\PRZEDS\\0002\\MAIN.DBF", "SWAP", db::OpenMode::Exclusive, -1));
    for (const char* ntx : {"MAIN1.NTX", "MAIN2.NTX", "NR_PSEUDO.NTX"}) {
        std::string rebuilt;
        ASSERT_TRUE(db::areas().cur().addIndex(std::string("C:\\VOVOR\\PRZEDS\\0002\\") + ntx, &rebuilt));
        EXPECT_NE(rebuilt, "") << ntx << " answered for the records swapped";
    }
    db::areas().close(db::areas().current());
}

// The supplement of make_supplement --demo: MAIN of every enterprise gains
// the field EMAIL C(40), walked in record order, and the version goes from
// 1 to 2.  Installed with the supplement build into C:\VOVOR, the second
// enterprise's MAIN out of employee-number order and one of its records
// deleted; MAIN converted in both enterprises, every record in its place
// and a deleted one still deleted, so that the family's index files of
// MAIN answer for the new table as they stand (no index is rebuilt at the
// first run in either enterprise); the tax program's declarations on the
// installed data set are the demo's, byte for byte.
TEST(DemoInstall, ASupplementConvertsMainInEveryEnterpriseAndTheFormsStayTheSame) {
    const fs::path zelvin = kBin / "apps" / "zelvin" / "zelvin";
    const fs::path tool = kBin / "tools" / "make_supplement" / "make_supplement";
    if (!e2e::ProgramRun::built() || !fs::exists(zelvin) || !fs::exists(tool))
        GTEST_SKIP() << "vevevez, zelvin or make_supplement is not built";
    e2e::ProgramRun demo("demo_install_plain");
    ASSERT_EQ(demo.error(), "");
    e2e::ProgramRun p("demo_install");
    ASSERT_EQ(p.error(), "");
    const fs::path root = p.root(), vovor = root / "VOVOR";
    const char* const enterprises[] = {"0001", "0002"};
    const char* const indexes[] = {"MAIN1.NTX", "MAIN2.NTX", "NR_PSEUDO.NTX"};
    reorderSecondEnterprise(root);
    if (HasFatalFailure()) return;
    std::map<std::string, std::string> before;
    for (const char* e : enterprises)
        for (const char* f : {"MAIN.DBF", "MAIN1.NTX", "MAIN2.NTX", "NR_PSEUDO.NTX"})
            before[std::string(e) + "/" + f] = readAll(vovor / "PRZEDS" / e / f);

    ASSERT_EQ(std::system(("'" + tool.string() + "' --demo '" + root.string() + "' >/dev/null").c_str()), 0);
    const fs::path keys = root.parent_path() / "zelvin_keys.txt", screenFile = root.parent_path() / "zelvin.txt";
    e2e::writeAll(keys, "SNAP ENTER\n");  // the script's closing message
    const std::string cmd = "cd '" + (root / "SUPP").string() + "' && timeout 120 '" + zelvin.string() + "' --root '" +
                            root.string() + "' --keys '" + keys.string() + "' --screen '" + screenFile.string() +
                            "' -katalog 'C:\\VOVOR' >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string screen = readAll(screenFile);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << screen;
    EXPECT_EQ(support::unansweredIn(screen), "") << screen;
    EXPECT_NE(screen.find("Instalacja zakonczona pomyslnie."), std::string::npos) << screen;
    EXPECT_EQ(rt::readSavedVariablesFile((vovor / "wersja.xpf").string()).at(0).value.asNum(), 2);
    EXPECT_EQ(readAll(vovor / "czytaj.txt"), readAll(root / "SUPP" / "czytaj.txt"));
    EXPECT_TRUE(fs::exists(vovor / "EXE" / "z_n_a_c_z.nik")) << "the time stamp in the system's program folder";

    rt::paths().mapDrive('C', root.string());
    for (const char* e : enterprises) {
        SCOPED_TRACE(std::string("enterprise ") + e);
        const fs::path folder = vovor / "PRZEDS" / e;
        const std::string old = before[std::string(e) + "/MAIN.DBF"], now = readAll(folder / "MAIN.DBF");
        // The same fields and one more, EMAIL C(40), after the last.
        const size_t oldHead = rd16(old, 8), oldSize = rd16(old, 10), head = rd16(now, 8), size = rd16(now, 10);
        ASSERT_EQ(head, oldHead + 32);
        ASSERT_EQ(size, oldSize + 40);
        EXPECT_EQ(now.substr(32, oldHead - 33), old.substr(32, oldHead - 33));
        EXPECT_EQ(now.substr(oldHead - 1, 12), std::string("EMAIL\0\0\0\0\0\0", 11) + "C");
        EXPECT_EQ(static_cast<unsigned char>(now[oldHead - 1 + 16]), 40);
        // Every record, in its place, with its values and its deletion
        // mark, and a blank address.
        const size_t records = (old.size() - oldHead) / oldSize;
        ASSERT_GT(records, 0u);
        EXPECT_EQ(now.substr(4, 4), old.substr(4, 4));
        for (size_t r = 0; r < records; ++r) {
            EXPECT_EQ(now.substr(head + r * size, oldSize), old.substr(oldHead + r * oldSize, oldSize)) << r + 1;
            EXPECT_EQ(now.substr(head + r * size + oldSize, 40), std::string(40, ' ')) << r + 1;
        }
        // The family's index files as they were, and in step with the new
        // table: opened beside it, none is rebuilt, and every employee is
        // found by number.
        db::AreaGuard keep;
        auto& areas = db::areas();
        ASSERT_TRUE(
            areas.use("C:\\VOVOR\\PRZEDS\\" + std::string(e) + "\\MAIN.DBF", "CHECK", db::OpenMode::Shared, -1));
        const int area = areas.current();
        db::Table& t = areas.cur();
        for (const char* ntx : indexes) {
            EXPECT_EQ(readAll(folder / ntx), before[std::string(e) + "/" + ntx]) << ntx;
            std::string rebuilt;
            EXPECT_TRUE(t.addIndex("C:\\VOVOR\\PRZEDS\\" + std::string(e) + "\\" + ntx, &rebuilt)) << ntx;
            EXPECT_EQ(rebuilt, "") << ntx;
        }
        for (uint32_t r = 1; r <= records; ++r) {
            if (old[oldHead + (r - 1) * oldSize] == '*') continue;  // deleted: hidden, as the family hides it
            const std::string number = old.substr(oldHead + (r - 1) * oldSize + 1, 5);
            EXPECT_TRUE(t.seek(rt::Value(number), false)) << number;
            EXPECT_EQ(t.recNo(), r) << number;
        }
        areas.close(area);
    }

    const auto installed = declarations(p), plain = declarations(demo);
    EXPECT_EQ(installed.size(), 24u);
    EXPECT_TRUE(installed == plain) << "the declarations on the installed data set differ from the demo's";
    // The second enterprise's first run opens its MAIN without a word.
    declarations(p, "0002");
}

// The demo supplement installed while the second enterprise's MAIN holds a
// field of its own with a value (its KARTA renamed MOJE), which the new
// structure lacks.  The installation waits at the clerk's question (a child
// process: the question answered through a pipe), and meanwhile a second
// installer is refused with the lock's words (status 1), the tax program is
// told that its table is in use, and a file is given the name the question
// named for the kept copy.  At "Tak" the installation goes on: the file
// stands as it was, the copy takes the next name and the end window names
// it (status 3).
TEST(DemoInstall, AnInstallationAtItsQuestionHoldsTheSystem) {
    const fs::path zelvin = kBin / "apps" / "zelvin" / "zelvin";
    const fs::path tool = kBin / "tools" / "make_supplement" / "make_supplement";
    if (!e2e::ProgramRun::built() || !fs::exists(zelvin) || !fs::exists(tool))
        GTEST_SKIP() << "vevevez, zelvin or make_supplement is not built";
    e2e::ProgramRun p("demo_install_held");
    ASSERT_EQ(p.error(), "");
    const fs::path root = p.root(), folder = root / "VOVOR" / "PRZEDS" / "0002";
    ASSERT_EQ(std::system(("'" + tool.string() + "' --demo '" + root.string() + "' >/dev/null").c_str()), 0);
    {
        std::string main = readAll(folder / "MAIN.DBF");
        const size_t at = main.find(std::string("KARTA\0", 6));
        ASSERT_NE(at, std::string::npos);
        main.replace(at, 5, std::string("MOJE\0", 5));
        e2e::writeAll(folder / "MAIN.DBF", main);
        e2e::DbfBytes(folder / "MAIN.DBF").put(1, "MOJE", "K-17");
    }
    const std::string main = readAll(folder / "MAIN.DBF");

    int asked[2], answered[2];
    ASSERT_EQ(::pipe(asked), 0);
    ASSERT_EQ(::pipe(answered), 0);
    const fs::path endScreen = root.parent_path() / "first.txt";
    const pid_t first = ::fork();
    if (first == 0) {
        ::close(asked[0]);
        ::close(answered[1]);
        // Whatever happens here ends this process, never the test's.
        try {
            tui::Headless& screen = support::startHeadless();
            screen.setScreenFile(endScreen.string());
            // The script's closing message, then the end window.
            screen.feed(support::answer("Instalacja zakonczona pomyslnie", "ENTER") +
                        support::answer("Instalacja zakończona z ostrzeżeniami", "SNAP ENTER"));
            installer::registerInstaller(rt::functions());
            const int ask = asked[1], hear = answered[0];
            rt::functions().add("DECYZJA", [ask, hear](rt::Args&) -> rt::Value {
                char c = '?';
                if (::write(ask, &c, 1) != 1 || ::read(hear, &c, 1) != 1) ::_exit(9);
                return rt::Value(c == 't');
            });
            rt::paths().clear();
            rt::paths().mapDrive('C', root.string());
            rt::paths().setCurrentDrive('C');
            fs::current_path(root / "SUPP");
            std::FILE* script = std::fopen("update.dat", "rb");
            if (!script) ::_exit(8);
            const installer::Outcome o =
                installer::runScript(script, "C:\\SUPP", "C:\\VOVOR", installer::Variant::Supplement);
            ::_exit(o == installer::Outcome::Warnings ? 3 : o == installer::Outcome::Installed ? 0 : 1);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            ::_exit(7);
        }
    }
    ::close(asked[1]);
    ::close(answered[0]);
    char c = 0;
    ASSERT_EQ(::read(asked[0], &c, 1), 1);  // at its question

    const fs::path keys = root.parent_path() / "keys.txt", screenFile = root.parent_path() / "second.txt",
                   told = root.parent_path() / "stderr.txt";
    e2e::writeAll(keys, "SNAP ENTER\n");
    const std::string second = "cd '" + (root / "SUPP").string() + "' && timeout 120 '" + zelvin.string() +
                               "' --root '" + root.string() + "' --keys '" + keys.string() + "' --screen '" +
                               screenFile.string() + "' -katalog 'C:\\VOVOR' >/dev/null 2>&1";
    int status = std::system(second.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(readAll(screenFile).find("W katalogu C:\\VOVOR\\ trwa już inna instalacja uzupełnienia."),
              std::string::npos)
        << readAll(screenFile);
    e2e::writeAll(keys, "ESC\n");
    const std::string taxProgram = "timeout 120 '" + e2e::ProgramRun::program().string() + "' --root '" +
                                   root.string() + "' --keys '" + keys.string() + "' --screen '" + screenFile.string() +
                                   "' >/dev/null 2>'" + told.string() + "'";
    status = std::system(taxProgram.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(readAll(told).find("Baza C:\\VOVOR\\PRZEDS.DBF jest używana przez innego użytkownika"), std::string::npos)
        << readAll(told);
    e2e::writeAll(folder / "MAIN_OLD.DBF", "a file of the clerk's");

    ASSERT_EQ(::write(answered[1], "t", 1), 1);
    ::waitpid(first, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(readAll(folder / "MAIN_OLD.DBF"), "a file of the clerk's");
    EXPECT_EQ(readAll(folder / "MAIN_OLD2.DBF"), main);
    EXPECT_NE(readAll(endScreen).find("Przedsiębiorstwo 0002: C:\\VOVOR\\PRZEDS\\0002\\MAIN_OLD2.DBF"),
              std::string::npos)
        << readAll(endScreen);
    EXPECT_EQ(rt::readSavedVariablesFile((root / "VOVOR" / "wersja.xpf").string()).at(0).value.asNum(), 2);
}

}  // namespace
