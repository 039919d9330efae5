#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "out/atomic_file.h"
#include "out/print_device.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/out_atomic_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }
    size_t entries(const fs::path& d) const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(d), fs::directory_iterator()));
    }
    fs::path dir_;
};

TEST_F(AtomicFileTest, BatchShowsEachFileAtOnceAndFlushesThemTogether) {
    fs::create_directories(dir_ / "a");
    fs::create_directories(dir_ / "b");
    {
        out::SyncBatch batch;
        rt::Status s = out::writeFileAtomically(dir_ / "a" / "1.xml", "<one/>");
        ASSERT_TRUE(s) << s.message();
        EXPECT_EQ(readAll(dir_ / "a" / "1.xml"), "<one/>");  // in place before the flush
        s = out::writeFileAtomically(dir_ / "a" / "1.xml", "<two/>");
        ASSERT_TRUE(s) << s.message();
        s = out::writeFileAtomically(dir_ / "b" / "2.xml", "<b/>");
        ASSERT_TRUE(s) << s.message();
        s = batch.flush();
        EXPECT_TRUE(s) << s.message();
        s = batch.flush();
        EXPECT_TRUE(s) << s.message();  // nothing pending: fine
    }
    EXPECT_EQ(readAll(dir_ / "a" / "1.xml"), "<two/>");
    EXPECT_EQ(entries(dir_ / "a"), 1u);  // no temporary file left
}

TEST_F(AtomicFileTest, BatchFlushReportsADirectoryThatIsGone) {
    fs::create_directories(dir_ / "gone");
    out::SyncBatch batch;
    ASSERT_TRUE(out::writeFileAtomically(dir_ / "gone" / "x.xml", "x"));
    fs::remove_all(dir_ / "gone");
    rt::Status s = batch.flush();
    EXPECT_FALSE(s);
    EXPECT_NE(s.message().find("gone"), std::string::npos) << s.message();
}

TEST_F(AtomicFileTest, FailedWriteLeavesTheOldFile) {
    { std::ofstream(dir_ / "t.xml") << "old"; }
    // A target in a directory that does not exist: nothing is made.
    rt::Status s = out::writeFileAtomically(dir_ / "none" / "t.xml", "new");
    EXPECT_FALSE(s);
    EXPECT_FALSE(s.message().empty());
    out::AtomicFile f(dir_ / "t.xml");
    ASSERT_TRUE(f.open());
    ASSERT_TRUE(f.write("new"));
    f.discard();
    EXPECT_EQ(readAll(dir_ / "t.xml"), "old");
    EXPECT_EQ(entries(dir_), 1u);
}

}  // namespace

namespace {

// The id of a process that has ended.
long deadPid() {
    pid_t p = ::fork();
    if (p == 0) ::_exit(0);
    int st = 0;
    ::waitpid(p, &st, 0);
    return p;
}

}  // namespace

// A writer killed before its rename leaves ".<name>.<pid>.<hex>.tmp": the
// first write into that directory removes it, whatever file it was for;
// one of a live process stays.
TEST_F(AtomicFileTest, TemporaryFilesOfADeadWriterGoAtTheNextWrite) {
    const std::string dead = "." + std::string("PIT-11.xml.") + std::to_string(deadPid()) + ".0badf00d.tmp";
    const std::string live = ".PIT-11.xml.1.0badf00d.tmp";  // process 1 always runs
    const std::string other = ".INNY.xml." + std::to_string(deadPid()) + ".0badf00d.tmp";
    for (const auto& n : {dead, live, other}) std::ofstream(dir_ / n) << "partial";
    ASSERT_TRUE(out::writeFileAtomically(dir_ / "PIT-11.xml", "<a/>"));
    EXPECT_FALSE(fs::exists(dir_ / dead));
    EXPECT_TRUE(fs::exists(dir_ / live));
    EXPECT_FALSE(fs::exists(dir_ / other));
    EXPECT_EQ(readAll(dir_ / "PIT-11.xml"), "<a/>");
}

// Writes are gathered in memory: many short ones, long ones and empty ones
// mixed still give the file byte for byte, and nothing shows under the
// target's name before the commit.
TEST_F(AtomicFileTest, GatheredWritesGiveTheWholeFile) {
    std::string expected;
    out::AtomicFile f(dir_ / "print.prn");
    ASSERT_TRUE(f.open());
    for (int i = 0; i < 30000; ++i) {
        std::string piece = i % 997 == 0   ? std::string(70000 + i, static_cast<char>('a' + i % 26))
                            : i % 997 == 1 ? std::string(5000, 'm')  // nothing gathered before it
                            : i % 5 == 0   ? std::string()
                                         : "line " + std::to_string(i) + "\r\n";
        expected += piece;
        ASSERT_TRUE(f.write(piece));
    }
    EXPECT_FALSE(fs::exists(dir_ / "print.prn"));
    ASSERT_TRUE(f.commit());
    EXPECT_EQ(readAll(dir_ / "print.prn"), expected);
    EXPECT_EQ(entries(dir_), 1u);
}

// A write the disk refuses (here: the process's file size limit) fails the
// commit even when every write before it only went to memory, and even
// when the caller did not look at the write's answer; the old target stays
// and no temporary file is left.  The print device reports it at close.
TEST_F(AtomicFileTest, AWriteFailureIsNeverACommit) {
    const std::string old = "old contents";
    { std::ofstream(dir_ / "t.prn", std::ios::binary) << old; }
    const std::vector<std::pair<const char*, std::function<bool()>>> cases = {
        {"short writes, all gathered", [&] {
             out::AtomicFile f(dir_ / "t.prn");
             if (!f.open()) return false;
             // 20000 bytes: less than is gathered before a write to disk.
             for (int i = 0; i < 200; ++i) (void)f.write(std::string(100, 'x'));
             return !f.commit() && f.errorNumber() != 0;
         }},
        {"a failed write not looked at", [&] {
             out::AtomicFile f(dir_ / "t.prn");
             if (!f.open()) return false;
             (void)f.write(std::string(200000, 'x'));
             (void)f.write("tail");
             return !f.commit();
         }},
        {"the print device", [&] {
             auto dev = out::PrintDevice::open(dir_, "t", {});
             if (!dev) return false;
             for (int i = 0; i < 2000; ++i) (*dev)->line("a line of the print");
             return !(*dev)->close();
         }},
        {"the print device past its first block", [&] {
             auto dev = out::PrintDevice::open(dir_, "t", {});
             if (!dev) return false;
             for (int i = 0; i < 8000; ++i) (*dev)->line("a line of the print");
             return !(*dev)->line("after the failure") && !(*dev)->close();
         }},
    };
    for (const auto& [what, run] : cases) {
        pid_t p = ::fork();
        if (p == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit = {10000, 10000};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::_exit(run() ? 0 : 1);
        }
        int st = 0;
        ASSERT_EQ(::waitpid(p, &st, 0), p);
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << what;
        EXPECT_EQ(readAll(dir_ / "t.prn"), old) << what;
        EXPECT_EQ(entries(dir_), 1u) << what;
    }
}
