// An installation killed at every write of a run that converts a table in
// two enterprises through a working index and records a new version: a
// child process runs it with the table engine's crash point armed at its
// n-th write (of a table, an index, a copy, the journal, a saved-variables
// file or the time stamp), for n = 1, 2, ... until it runs through.  After
// each crash a second run of the same script must leave every enterprise's
// table in the new structure with every row, the new version recorded, and
// nothing of either run behind (no working copy, no temporary file of a
// rebuild, an index or the version file, in the system or the
// supplement); a second installer started beside a running one is refused.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "db/file_handle.h"
#include "fixture.h"
#include "rt/codepage.h"
#include "support/files.h"

namespace {

class InstallerCrash : public InstallerTest {
protected:
    void SetUp() override {
        InstallerTest::SetUp();
        rt::writeSavedVariablesFile(rt::Path::toHost("C:\\SYS\\EXE\\wersja.mem"), {{"wersja", rt::Value(5.0)}});
        table("C:\\SUPP\\OSOBY_N.DBF", {F("NR", 'N', 4), F("NAZWISKO", 'C', 12), F("STAWKA", 'N', 8, 2)});
    }
    // The supplement: version 5 to 6, OSOBY of every enterprise moved into
    // the new structure through the supplement's copy of it.
    static std::vector<std::string> supplement() {
        return {"[wer]",
                "u_zm1=EXE\\wersja.mem|wersja|6",
                "warunek={||u_zm1==5}",
                "[dbase]",
                "STATUS=+PRZEDS",
                "src_base=OSOBY_N.DBF|nowa",
                "dst_base=OSOBY.DBF|stara|przeds",
                "index=stara|OSOBY_NR.NTX|NR",
                "base_blok={|| DBSELECTAR('nowa'), _DB_ZAP(), DBSELECTAR('stara')}",
                "rek_blok={|| u_zm1:=READ_REKORD(), DBSELECTAR('nowa'), DBAPPEND(), WRITE_REKORD(u_zm1),"
                " FIELDPUT(3, FIELDGET(3) + 1.5), DBSELECTAR('stara')}",
                "kon_copy=OSOBY_N.DBF|OSOBY.DBF",
                "-",
                "[koniec]",
                "blad={||ERRORLEVEL(3)}"};
    }
    // Every enterprise converted, the version recorded, nothing left over.
    void expectInstalled(const std::string& when) {
        SCOPED_TRACE(when);
        for (const char* folder : {"001", "A_B"}) {
            std::string path = std::string("C:\\SYS\\PRZEDS\\") + folder + "\\OSOBY.DBF";
            EXPECT_EQ(rows(path),
                      (std::vector<std::string>{std::string("NR=1;NAZWISKO=Kowal ") + folder + ";STAWKA=1.50;",
                                                "NR=2;NAZWISKO=Nowak;STAWKA=1.50;"}))
                << folder;
        }
        EXPECT_EQ(
            rt::functions().call("READ_MEM", {rt::Value("C:\\SYS\\EXE\\wersja.mem"), rt::Value("wersja")}).asNum(), 6);
        EXPECT_TRUE(exists("C:\\SYS\\exe\\z_n_a_c_z.nik"));
        EXPECT_FALSE(exists("C:\\SYS\\zelvin.jrn"));
        for (const char* dir : {"/SYS", "/SUPP"})
            for (auto& e : fs::recursive_directory_iterator(root_ + dir)) {
                std::string name = e.path().filename().string();
                EXPECT_EQ(name.find("_zlv"), std::string::npos) << e.path();
                EXPECT_EQ(name.find("_zlk"), std::string::npos) << e.path();
                EXPECT_EQ(name.find(".tmp"), std::string::npos) << e.path();
                EXPECT_EQ(name.rfind("wersja.mem.", 0), std::string::npos) << e.path();
            }
    }
    // Runs the script in a child with the crash point at write n: whether
    // it ran through.
    bool runChild(long n) {
        pid_t pid = ::fork();
        if (pid == 0) {
            db::crashpoint::arm(n);
            bool ok = run(supplement());
            db::crashpoint::arm(0);
            ::_exit(ok ? 0 : 2);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << "write " << n;
        const int rc = WEXITSTATUS(status);
        EXPECT_TRUE(rc == 0 || rc == db::crashpoint::kCrashExit) << "write " << n << ": exit " << rc;
        return rc == 0;
    }
    // The installed system as the seed left it.
    void restore(const std::string& seed) {
        fs::current_path(root_);
        fs::remove_all(root_ + "/SYS");
        fs::remove_all(root_ + "/SUPP");
        fs::copy(seed, root_, fs::copy_options::recursive);
        fs::current_path(root_ + "/SUPP");
    }
};

TEST_F(InstallerCrash, EveryWriteOfAConversionRunIsSurvived) {
    const std::string seed = root_ + ".seed";
    fs::create_directories(seed);
    fs::copy(root_, seed, fs::copy_options::recursive);
    long n = 1;
    for (;; ++n) {
        ASSERT_LT(n, 2000) << "the run never runs through";
        restore(seed);
        if (runChild(n)) break;
        // The next run finishes what the killed one began, and may say so.
        keys(answer("Przerwana instalacja tego uzupełnienia została dokończona", "ENTER"));
        EXPECT_TRUE(run(supplement())) << "after a crash at write " << n;
        expectInstalled("after a crash at write " + std::to_string(n));
        if (HasFailure()) break;
    }
    expectInstalled("run through at write " + std::to_string(n));
    EXPECT_GT(n, 20);  // the walk went over the whole run
    fs::remove_all(seed);
}

// The same walk over an installation whose conversion drops a field that
// holds values in one enterprise (its own field, and a memo), installed at
// the clerk's "Tak": after a crash at any write the rerun asks nothing again
// once the killed run has written its journal, finishes the installation,
// and the table is kept as it stood, with its memo, in one copy.
TEST_F(InstallerCrash, AfterTheClerkAgreedToKeepATableEveryWriteIsSurvived) {
    const std::string osoby = "C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBF";
    table(osoby, {F("NR", 'N', 4), F("NAZWISKO", 'C', 12), F("NRDOW", 'C', 8), F("OPIS", 'M', 10)},
          {{rt::Value(1.0), rt::Value("Kowal A_B"), rt::Value("AB123"), rt::Value(std::string(700, 'u'))},
           {rt::Value(2.0), rt::Value("Nowak"), rt::Value(""), rt::Value("druga")}});
    const std::string table = read(osoby), memo = read("C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBT");
    const std::string seed = root_ + ".seed";
    fs::create_directories(seed);
    fs::copy(root_, seed, fs::copy_options::recursive);
    const std::string keep = answer("Czy zainstalować uzupełnienie mimo to ?", "\"t\"");
    const std::string end = answer("Instalacja zakończona z ostrzeżeniami", "ENTER");
    long n = 1;
    for (;; ++n) {
        ASSERT_LT(n, 2000) << "the run never runs through";
        restore(seed);
        keys(keep + end);
        if (runChild(n)) break;
        const bool journal = exists("C:\\SYS\\zelvin.jrn");
        keys((journal ? "" : keep) +
             support::optionalAnswers(answer("Przerwana instalacja tego uzupełnienia została dokończona", "ENTER")) +
             end);
        EXPECT_TRUE(run(supplement())) << "after a crash at write " << n;
        EXPECT_EQ(notAsked(), kNone) << "after a crash at write " << n;
        expectInstalled("after a crash at write " + std::to_string(n));
        EXPECT_EQ(read("C:\\SYS\\PRZEDS\\A_B\\OSOBY_OLD.DBF"), table) << "after a crash at write " << n;
        EXPECT_EQ(read("C:\\SYS\\PRZEDS\\A_B\\OSOBY_OLD.DBT"), memo) << "after a crash at write " << n;
        EXPECT_FALSE(exists("C:\\SYS\\PRZEDS\\A_B\\OSOBY_OLD2.DBF")) << "after a crash at write " << n;
        if (HasFailure()) break;
    }
    expectInstalled("run through at write " + std::to_string(n));
    EXPECT_EQ(read("C:\\SYS\\PRZEDS\\A_B\\OSOBY_OLD.DBF"), table);
    EXPECT_GT(n, 20);
    fs::remove_all(seed);
}

// A second installer on the same system, in another process, is refused at
// its start while the first holds the system, told that another
// installation is at work (not that the enterprises' table the first holds
// is in use); afterwards it runs.
TEST_F(InstallerCrash, SecondInstallerInAnotherProcessIsRefused) {
    int toChild[2], fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        // Without its own write end, the child is let go when this process
        // ends, whatever failed here.
        ::close(toChild[1]);
        ::close(fromChild[0]);
        installer::InstallRun held("C:\\SYS\\", "C:\\SUPP\\", "other");
        char c = held.start() == installer::InstallRun::Start::Run && held.hold("C:\\SYS\\PRZEDS.DBF") ? 'y' : 'n';
        if (::write(fromChild[1], &c, 1) != 1) ::_exit(3);
        if (::read(toChild[0], &c, 1) != 1) ::_exit(3);
        held.abandon();
        ::_exit(0);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    char c = 0;
    ASSERT_EQ(::read(fromChild[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    keys(answer("trwa już inna instalacja uzupełnienia", "ENTER"));
    EXPECT_FALSE(run(supplement()));
    EXPECT_EQ(notAsked(), kNone);  // told
    EXPECT_EQ(rt::functions().call("READ_MEM", {rt::Value("C:\\SYS\\EXE\\wersja.mem"), rt::Value("wersja")}).asNum(),
              5);
    EXPECT_EQ(::write(toChild[1], "x", 1), 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(run(supplement()));
    expectInstalled("after the other installer ended");
}

// A system directory where the lock cannot be made (nothing may be
// written in it, as on a read-only medium) is refused saying why, with
// nothing changed.
TEST_F(InstallerCrash, ASystemWhereTheLockCannotBeMadeIsRefused) {
    if (!immutable("C:\\SYS")) GTEST_SKIP() << "the system directory cannot be made read-only here";
    const auto before = filesBelow(root_ + "/SYS");
    support::TempDir shots;
    headless_->setScreenFile((shots.path / "screen.txt").string());
    keys(answer("Nie można zablokować katalogu systemu", "SNAP ENTER"));
    EXPECT_FALSE(run(supplement()));
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_NE(boxText(support::readFile(shots.path / "screen.txt"))
                  .find("Nie można zablokować katalogu systemu C:\\SYS\\ dla instalacji: plik blokady "
                        "C:\\SYS\\zelvin.lck: brak uprawnień do pliku lub katalogu W systemie niczego nie "
                        "zmieniono."),
              std::string::npos)
        << support::readFile(shots.path / "screen.txt");
    EXPECT_EQ(filesBelow(root_ + "/SYS"), before);
}

// An installation waiting at the clerk's question (a child process: its
// question answered through a pipe) holds the system from before its
// check: a second installer is told that another is at work, and a clerk's
// program is refused the table the question is about and the enterprises'
// table.  A file that takes the kept copy's name meanwhile is no copy of
// the installation's: at "Tak" the copy takes the next name, and when the
// installation then fails (the version changed meanwhile, as by another
// supplement) it removes its own copy alone.
TEST_F(InstallerCrash, AnInstallationAtItsQuestionHoldsTheSystem) {
    const std::string osoby = "C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBF";
    table(osoby, {F("NR", 'N', 4), F("NAZWISKO", 'C', 12), F("NRDOW", 'C', 8)},
          {{rt::Value(1.0), rt::Value("Kowal A_B"), rt::Value("AB123")}, {rt::Value(2.0), rt::Value("Nowak")}});
    const std::string before = read(osoby);
    int asked[2], answered[2];
    ASSERT_EQ(::pipe(asked), 0);
    ASSERT_EQ(::pipe(answered), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(asked[0]);
        ::close(answered[1]);
        const int ask = asked[1], hear = answered[0];
        rt::functions().add("DECYZJA", [ask, hear](rt::Args&) -> rt::Value {
            char c = '?';
            if (::write(ask, &c, 1) != 1 || ::read(hear, &c, 1) != 1) ::_exit(3);
            return rt::Value(c == 't');
        });
        ::_exit(run(supplement()) ? 0 : 1);
    }
    ::close(asked[1]);
    ::close(answered[0]);
    char c = 0;
    ASSERT_EQ(::read(asked[0], &c, 1), 1);  // at its question

    keys(answer("trwa już inna instalacja uzupełnienia", "ENTER"));
    EXPECT_FALSE(run(supplement()));
    EXPECT_EQ(notAsked(), kNone);
    for (const std::string& held : {osoby, std::string("C:\\SYS\\PRZEDS.DBF")}) {
        db::AreaGuard keep;
        const rt::Status opened = db::areas().use(held, "CLERK", db::OpenMode::Shared, -1);
        EXPECT_EQ(opened.message(), rt::fromBackquote("Baza " + held + " jest ux`ywana przez innego ux`ytkownika"));
        if (opened) db::areas().close(db::areas().current());
    }
    write("C:\\SYS\\PRZEDS\\A_B\\OSOBY_OLD.DBF", "a file of the clerk's");
    rt::writeSavedVariablesFile(rt::Path::toHost("C:\\SYS\\EXE\\wersja.mem"), {{"wersja", rt::Value(6.0)}});

    ASSERT_EQ(::write(answered[1], "t", 1), 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);  // the version condition failed
    EXPECT_EQ(read("C:\\SYS\\PRZEDS\\A_B\\OSOBY_OLD.DBF"), "a file of the clerk's");
    EXPECT_FALSE(exists("C:\\SYS\\PRZEDS\\A_B\\OSOBY_OLD2.DBF"));
    EXPECT_EQ(read(osoby), before);
    EXPECT_FALSE(exists("C:\\SYS\\zelvin.jrn"));
}

}  // namespace
