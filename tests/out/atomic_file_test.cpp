#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "out/atomic_file.h"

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
