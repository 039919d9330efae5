// A supplement that fails the same way at every run after it has converted
// some enterprises, and the corrected supplement that takes its unfinished
// installation over when the clerk agrees: every enterprise's table is
// converted by the corrected script from the structure it stands in, none
// twice, no row lost, also when the take-over is killed at any write.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "db/file_handle.h"
#include "fixture.h"

namespace {

// The first supplement's message where it divides by zero.
constexpr const char* kDivided = "dzielenie przez zero";

class TakeOver : public InstallerTest {
protected:
    void SetUp() override {
        InstallerTest::SetUp();
        rt::writeSavedVariablesFile(rt::Path::toHost("C:\\SYS\\EXE\\wersja.mem"), {{"wersja", rt::Value(5.0)}});
        // OSOBY with a work-time fraction; the second employee of A_B has
        // none, and the first supplement divides by it.
        table("C:\\SYS\\PRZEDS\\001\\OSOBY.DBF", {F("NR", 'N', 4), F("NAZWISKO", 'C', 12), F("WYMIAR", 'N', 4, 2)},
              {{rt::Value(1.0), rt::Value("Kowal"), rt::Value(1.0)},
               {rt::Value(2.0), rt::Value("Nowak"), rt::Value(0.5)}});
        table("C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBF", {F("NR", 'N', 4), F("NAZWISKO", 'C', 12), F("WYMIAR", 'N', 4, 2)},
              {{rt::Value(1.0), rt::Value("Kowal"), rt::Value(1.0)},
               {rt::Value(2.0), rt::Value("Zero"), rt::Value(0.0)},
               {rt::Value(3.0), rt::Value("Nowak"), rt::Value(0.5)}});
        table("C:\\SUPP\\OSOBY_N.DBF",
              {F("NR", 'N', 4), F("NAZWISKO", 'C', 12), F("WYMIAR", 'N', 4, 2), F("STAWKA", 'N', 8, 2)});
    }
    // Version 5 to 6, OSOBY of every enterprise into the new structure, its
    // STAWKA raised by `rate` (an expression over the old table `stara`):
    // a table that has a STAWKA already keeps it and gets the rate on top.
    static std::vector<std::string> supplement(const std::string& rate) {
        return {"[wer]",
                "u_zm1=EXE\\wersja.mem|wersja|6",
                "warunek={||u_zm1==5}",
                "[dbase]",
                "STATUS=+PRZEDS",
                "src_base=OSOBY_N.DBF|nowa",
                "dst_base=OSOBY.DBF|stara|przeds",
                "base_blok={|| DBSELECTAR('nowa'), _DB_ZAP(), DBSELECTAR('stara')}",
                "rek_blok={|| u_zm1:=READ_REKORD(), DBSELECTAR('nowa'), DBAPPEND(), WRITE_REKORD(u_zm1),"
                " FIELDPUT(4, FIELDGET(4) + " +
                    rate + "), DBSELECTAR('stara')}",
                "kon_copy=OSOBY_N.DBF|OSOBY.DBF",
                "-"};
    }
    static std::vector<std::string> failing() { return supplement("12 / stara->WYMIAR"); }
    static std::vector<std::string> corrected() {
        return supplement("IIF(stara->WYMIAR == 0, 0, 100 / stara->WYMIAR)");
    }
    static double version() {
        return rt::functions().call("READ_MEM", {rt::Value("C:\\SYS\\EXE\\wersja.mem"), rt::Value("wersja")}).asNum();
    }
    // The first supplement has converted 001 and failed in A_B.
    void expectFailedHalfway(const std::string& when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(rows("C:\\SYS\\PRZEDS\\001\\OSOBY.DBF"),
                  (std::vector<std::string>{"NR=1;NAZWISKO=Kowal;WYMIAR=1.00;STAWKA=12.00;",
                                            "NR=2;NAZWISKO=Nowak;WYMIAR=0.50;STAWKA=24.00;"}));
        EXPECT_EQ(rows("C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBF"),
                  (std::vector<std::string>{"NR=1;NAZWISKO=Kowal;WYMIAR=1.00;", "NR=2;NAZWISKO=Zero;WYMIAR=0.00;",
                                            "NR=3;NAZWISKO=Nowak;WYMIAR=0.50;"}));
        EXPECT_EQ(version(), 5);
        EXPECT_TRUE(exists("C:\\SYS\\zelvin.jrn"));
    }
    // The corrected supplement has converted both: 001 from the structure
    // the first one gave it (its STAWKA kept, the new rate on top, once),
    // A_B from its own; the version recorded, nothing of the runs left.
    void expectTakenOver(const std::string& when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(rows("C:\\SYS\\PRZEDS\\001\\OSOBY.DBF"),
                  (std::vector<std::string>{"NR=1;NAZWISKO=Kowal;WYMIAR=1.00;STAWKA=112.00;",
                                            "NR=2;NAZWISKO=Nowak;WYMIAR=0.50;STAWKA=224.00;"}));
        EXPECT_EQ(rows("C:\\SYS\\PRZEDS\\A_B\\OSOBY.DBF"),
                  (std::vector<std::string>{"NR=1;NAZWISKO=Kowal;WYMIAR=1.00;STAWKA=100.00;",
                                            "NR=2;NAZWISKO=Zero;WYMIAR=0.00;STAWKA=0.00;",
                                            "NR=3;NAZWISKO=Nowak;WYMIAR=0.50;STAWKA=200.00;"}));
        EXPECT_EQ(version(), 6);
        EXPECT_FALSE(exists("C:\\SYS\\zelvin.jrn"));
        for (auto& e : fs::recursive_directory_iterator(root_ + "/SYS")) {
            std::string name = e.path().filename().string();
            EXPECT_EQ(name.find("_zlv"), std::string::npos) << e.path();
            EXPECT_EQ(name.find("_zlk"), std::string::npos) << e.path();
        }
    }
    std::string screen() const {
        std::ifstream in(root_ + "/screen.txt");
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
};

TEST_F(TakeOver, CorrectedSupplementTakesTheUnfinishedOneOver) {
    headless_->setScreenFile(root_ + "/screen.txt");
    // The first supplement fails at the same record at every run; what it
    // finished is not converted again.
    for (int run = 1; run <= 2; ++run) {
        keys(answer(kDivided, "SNAP ENTER"));
        EXPECT_FALSE(this->run(failing()));
        EXPECT_EQ(notAsked(), kNone);
        expectFailedHalfway("run " + std::to_string(run));
    }
    EXPECT_NE(screen().find("dzielenie przez zero"), std::string::npos) << screen();
    const std::string journalBefore = read("C:\\SYS\\zelvin.jrn");

    // The corrected one asks; "Nie" leaves everything as it was and says
    // how to get out.
    keys(answer(kTakeOver, "SNAP ENTER") + answer(kNotTakenOver, "SNAP ENTER"));
    EXPECT_FALSE(run(corrected()));
    EXPECT_EQ(notAsked(), kNone);
    expectFailedHalfway("declined");
    EXPECT_EQ(read("C:\\SYS\\zelvin.jrn"), journalBefore);
    EXPECT_NE(screen().find("Czy to uzupełnienie ma przejąć niedokończoną instalację ?"), std::string::npos)
        << screen();
    EXPECT_NE(screen().find("albo pozwolić temu uzupełnieniu ją przejąć"), std::string::npos) << screen();

    // "Tak": it converts every enterprise.
    keys(answer(kTakeOver, "\"t\""));
    EXPECT_TRUE(run(corrected()));
    EXPECT_EQ(notAsked(), kNone);
    expectTakenOver("taken over");
}

// A run that took another over keeps its journal even when it fails before
// it has converted anything: the first supplement, run again, asks before
// it meets the tables it converted once more.
TEST_F(TakeOver, FailedTakeOverStaysAnnounced) {
    keys(answer(kDivided, "ENTER"));
    EXPECT_FALSE(run(failing()));
    std::vector<std::string> wrongVersion = corrected();
    wrongVersion[2] = "warunek={||u_zm1==4}";
    keys(answer(kTakeOver, "\"t\""));
    EXPECT_FALSE(run(wrongVersion));
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(exists("C:\\SYS\\zelvin.jrn"));
    keys(answer(kTakeOver, "ENTER") + answer(kNotTakenOver, "ENTER"));  // the question, "Nie" as proposed, the refusal
    EXPECT_FALSE(run(failing()));
    EXPECT_EQ(notAsked(), kNone);
    expectFailedHalfway("the first one refused");
    keys(answer(kTakeOver, "\"t\""));
    EXPECT_TRUE(run(corrected()));
    expectTakenOver("taken over again");
}

// The take-over killed at every write (the journal rewritten for it, the
// copies, the tables, the version, the stamp): the corrected supplement run
// again finishes it, asking again only while the journal is the first one's.
TEST_F(TakeOver, EveryWriteOfATakeOverIsSurvived) {
    keys(answer(kDivided, "ENTER"));
    ASSERT_FALSE(run(failing()));
    const std::string seed = root_ + ".seed";
    fs::create_directories(seed);
    fs::copy(root_, seed, fs::copy_options::recursive);
    const std::string firstJournal = read("C:\\SYS\\zelvin.jrn");
    auto restore = [&] {
        fs::current_path(root_);
        fs::remove_all(root_ + "/SYS");
        fs::remove_all(root_ + "/SUPP");
        fs::copy(seed, root_, fs::copy_options::recursive);
        fs::current_path(root_ + "/SUPP");
    };
    long n = 1;
    for (;; ++n) {
        ASSERT_LT(n, 2000) << "the run never runs through";
        restore();
        headless_->clear();
        pid_t pid = ::fork();
        if (pid == 0) {
            keys(answer(kTakeOver, "\"t\""));
            db::crashpoint::arm(n);
            bool ok = run(corrected());
            db::crashpoint::arm(0);
            ::_exit(ok ? 0 : 2);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "write " << n;
        const int rc = WEXITSTATUS(status);
        ASSERT_TRUE(rc == 0 || rc == db::crashpoint::kCrashExit) << "write " << n << ": exit " << rc;
        if (rc == 0) break;
        // Killed: the next run asks only while the journal is the first
        // supplement's, and a finish it finds cut short it makes and tells.
        const std::string left = exists("C:\\SYS\\zelvin.jrn") ? read("C:\\SYS\\zelvin.jrn") : std::string();
        const bool firstStill = left == firstJournal;
        const bool finishing = left.find("\nfinish\n") != std::string::npos;
        keys(firstStill  ? answer(kTakeOver, "\"t\"")
             : finishing ? answer("Przerwana instalacja tego uzupełnienia została dokończona", "ENTER")
                         : "");
        EXPECT_TRUE(run(corrected())) << "after a crash at write " << n;
        EXPECT_EQ(notAsked(), kNone) << "after a crash at write " << n;
        expectTakenOver("after a crash at write " + std::to_string(n));
        if (HasFailure()) break;
    }
    expectTakenOver("run through at write " + std::to_string(n));
    EXPECT_GT(n, 10);
    fs::remove_all(seed);
}

}  // namespace
