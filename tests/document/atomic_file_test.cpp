#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "document/atomic_writes.h"
#include "document/print_device.h"
#include "rt/background_writer.h"
#include "rt/sync_batch.h"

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
        document::SyncBatch batch;
        rt::Status s = document::writeFileAtomically(dir_ / "a" / "1.xml", "<one/>");
        ASSERT_TRUE(s) << s.message();
        EXPECT_EQ(readAll(dir_ / "a" / "1.xml"), "<one/>");  // in place before the flush
        s = document::writeFileAtomically(dir_ / "a" / "1.xml", "<two/>");
        ASSERT_TRUE(s) << s.message();
        s = document::writeFileAtomically(dir_ / "b" / "2.xml", "<b/>");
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
    document::SyncBatch batch;
    ASSERT_TRUE(document::writeFileAtomically(dir_ / "gone" / "x.xml", "x"));
    fs::remove_all(dir_ / "gone");
    rt::Status s = batch.flush();
    EXPECT_FALSE(s);
    EXPECT_NE(s.message().find("gone"), std::string::npos) << s.message();
}

// Many files are flushed by one flush of their file system; when that
// reports a failed write-back, each file is flushed by itself, on several
// threads: a file among them that cannot be flushed (a link in its place)
// is named whichever thread met it, and every other file is flushed and
// kept.  Without the failure, the flush of the whole is all.
TEST_F(AtomicFileTest, AFileThatCannotBeFlushedAmongManyIsNamed) {
    constexpr int kFiles = 200, kBad = 137;
    document::SyncBatch batch;
    for (int i = 0; i < kFiles; ++i) {
        ASSERT_TRUE(document::writeFileAtomically(dir_ / (std::to_string(i) + ".xml"), std::to_string(i)));
    }
    const fs::path bad = dir_ / (std::to_string(kBad) + ".xml"), aside = dir_ / "aside";
    fs::rename(bad, aside);
    fs::create_symlink(aside, bad);
    rt::failFileSystemFlushesForTests(1);
    rt::Status s = batch.flush();
    EXPECT_FALSE(s);
    EXPECT_NE(s.message().find(bad.filename().string()), std::string::npos) << s.message();
    for (int i = 0; i < kFiles; i += 37) {
        if (i != kBad) {
            EXPECT_EQ(readAll(dir_ / (std::to_string(i) + ".xml")), std::to_string(i));
        }
    }
    EXPECT_TRUE(batch.flush());  // told once
    for (int i = 0; i < kFiles; ++i) {
        ASSERT_TRUE(document::writeFileAtomically(dir_ / (std::to_string(i) + ".xml"), std::to_string(i)));
    }
    fs::remove(bad);
    fs::create_symlink(aside, bad);
    EXPECT_TRUE(batch.flush());  // no file was looked at by itself
}

// A run of many files has its file system flushed in rounds while it
// writes: a failed write-back that a round met (and so the end's flush no
// longer reports) still has the end flush each file by itself and name
// the one that failed.
TEST_F(AtomicFileTest, AFailureMetWhileTheRunWritesIsToldAtItsEnd) {
    constexpr int kFiles = 1500, kBad = 1234;
    document::SyncBatch batch;
    rt::failFileSystemFlushesForTests(1);
    for (int i = 0; i < kFiles; ++i) {
        ASSERT_TRUE(document::writeFileAtomically(dir_ / (std::to_string(i) + ".xml"), std::to_string(i)));
    }
    const fs::path bad = dir_ / (std::to_string(kBad) + ".xml"), aside = dir_ / "aside";
    fs::rename(bad, aside);
    fs::create_symlink(aside, bad);
    rt::Status s = batch.flush();
    EXPECT_FALSE(s);
    EXPECT_NE(s.message().find(bad.filename().string()), std::string::npos) << s.message();
    EXPECT_EQ(readAll(dir_ / "7.xml"), "7");
    EXPECT_TRUE(batch.flush());
}

// A file flushed ahead of its batch (a lone form of a walk): the batch has
// nothing left to do for it or its directory, unless something was renamed
// into that directory since; a flush ahead that fails is told by the
// batch's own flush.  A directory still pending shows when it is gone by
// then: the batch's flush names it.
TEST_F(AtomicFileTest, AFileFlushedAheadIsNoLongerTheBatchs) {
    struct Case {
        const char* name;
        bool laterRename;     // another file renamed into the directory after the flush ahead
        bool goneBeforehand;  // the directory gone before the flush ahead
        bool batchFails;
    };
    for (const Case& c : {Case{"alone", false, false, false}, Case{"renamed after", true, false, true},
                          Case{"failed ahead", false, true, true}}) {
        SCOPED_TRACE(c.name);
        const fs::path d = dir_ / c.name;
        fs::create_directories(d);
        document::SyncBatch batch;
        ASSERT_TRUE(document::writeFileAtomically(d / "form.pdf", "%PDF"));
        if (c.goneBeforehand) fs::remove_all(d);
        rt::flushFilesNow({(d / "form.pdf").string()});
        if (c.laterRename) {
            ASSERT_TRUE(document::writeFileAtomically(d / "next.pdf", "%PDF"));
        }
        fs::remove_all(d);
        rt::Status s = batch.flush();
        EXPECT_EQ(!s, c.batchFails) << s.message();
        if (!s) {
            EXPECT_NE(s.message().find(c.name), std::string::npos) << s.message();
        }
    }
    // A file the batch does not hold (written outside one): nothing to do.
    ASSERT_TRUE(document::writeFileAtomically(dir_ / "outside.pdf", "%PDF"));
    rt::flushFilesNow({(dir_ / "outside.pdf").string()});
    EXPECT_EQ(readAll(dir_ / "outside.pdf"), "%PDF");
}

// A flush ahead that failed is told by the batch's flush even when the
// file could be flushed by then: the system tells a failed write-back of a
// file only once.  (Here a link in the file's place for the moment makes
// the flush ahead fail.)  It is told once.
TEST_F(AtomicFileTest, AFailedFlushAheadIsToldByTheBatch) {
    document::SyncBatch batch;
    const fs::path form = dir_ / "form.pdf", aside = dir_ / "aside.pdf";
    ASSERT_TRUE(document::writeFileAtomically(form, "%PDF"));
    fs::rename(form, aside);
    fs::create_symlink(aside, form);
    rt::flushFilesNow({form.string()});
    fs::remove(form);
    fs::rename(aside, form);
    rt::Status s = batch.flush();
    EXPECT_FALSE(s);
    EXPECT_NE(s.message().find("form.pdf"), std::string::npos) << s.message();
    s = batch.flush();
    EXPECT_TRUE(s) << s.message();
    EXPECT_EQ(readAll(form), "%PDF");
}

// A flush ahead that finds the directory gone leaves it to the batch: the
// batch's flush tells a directory it still has and finds gone, and nothing
// when the directory is there again by then (the files removed with it were
// their user's to remove).  A flush ahead can meet a directory removed only
// after the batch's flush had it on the disk: nothing to tell either, least
// of all by the next batch.
TEST_F(AtomicFileTest, AFlushAheadThatFindsTheDirectoryGoneLeavesItToTheBatch) {
    const fs::path d = dir_ / "WYDRUKI";
    for (bool madeAgain : {false, true}) {
        SCOPED_TRACE(madeAgain);
        fs::create_directories(d);
        document::SyncBatch batch;
        ASSERT_TRUE(document::writeFileAtomically(d / "form.pdf", "%PDF"));
        fs::remove_all(d);
        rt::flushFilesNow({(d / "form.pdf").string()});
        if (madeAgain) fs::create_directories(d);
        rt::Status s = batch.flush();
        EXPECT_EQ(!s, !madeAgain) << s.message();
        EXPECT_TRUE(batch.flush());
        fs::remove_all(d);
    }
}

TEST_F(AtomicFileTest, FailedWriteLeavesTheOldFile) {
    { std::ofstream(dir_ / "t.xml") << "old"; }
    // A target in a directory that does not exist: nothing is made.
    rt::Status s = document::writeFileAtomically(dir_ / "none" / "t.xml", "new");
    EXPECT_FALSE(s);
    EXPECT_FALSE(s.message().empty());
    document::AtomicFile f(dir_ / "t.xml");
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
    ASSERT_TRUE(document::writeFileAtomically(dir_ / "PIT-11.xml", "<a/>"));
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
    document::AtomicFile f(dir_ / "print.prn");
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
        {"short writes, all gathered",
         [&] {
             document::AtomicFile f(dir_ / "t.prn");
             if (!f.open()) return false;
             // 20000 bytes: less than is gathered before a write to disk.
             for (int i = 0; i < 200; ++i) (void)f.write(std::string(100, 'x'));
             return !f.commit() && f.errorNumber() != 0;
         }},
        {"a failed write not looked at",
         [&] {
             document::AtomicFile f(dir_ / "t.prn");
             if (!f.open()) return false;
             (void)f.write(std::string(200000, 'x'));
             (void)f.write("tail");
             return !f.commit();
         }},
        {"the print device",
         [&] {
             auto dev = document::PrintDevice::open(dir_, "t", {});
             if (!dev) return false;
             for (int i = 0; i < 2000; ++i) (*dev)->line("a line of the print");
             return !(*dev)->close();
         }},
        {"the print device past its first block",
         [&] {
             auto dev = document::PrintDevice::open(dir_, "t", {});
             if (!dev) return false;
             for (int i = 0; i < 8000; ++i) (*dev)->line("a line of the print");
             // Its blocks are written on a thread of its own: a later line
             // is refused once the failure is known, long before 8 MB.
             bool refused = false;
             for (int i = 0; i < 400000 && !refused; ++i) refused = !(*dev)->line("after the failure");
             return refused && !(*dev)->close();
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

namespace {

// The files below a directory, temporary ones too, by name.
std::vector<std::string> namesIn(const fs::path& d) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(d)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A declaration-sized file whose bytes tell which it is and whether it is
// whole.
std::string fileBody(int i) { return "<d n=\"" + std::to_string(i) + "\">" + std::string(3000, 'x') + "</d>\n"; }

// Waits for a child at most `seconds`; false when it still runs (killed).
bool endsWithin(pid_t p, int seconds, int& status) {
    for (int i = 0; i < seconds * 100; ++i) {
        if (::waitpid(p, &status, WNOHANG) == p) return true;
        ::usleep(10000);
    }
    ::kill(p, SIGKILL);
    ::waitpid(p, &status, 0);
    return false;
}

}  // namespace

// Files handed over are all in place, byte for byte, once the batch is
// flushed; a later file of the same target wins over an earlier one.
TEST_F(AtomicFileTest, FilesHandedOverAreInPlaceWhenTheBatchIsFlushed) {
    {
        document::SyncBatch batch;
        for (int i = 0; i < 300; ++i) rt::writeFileInBackground(dir_ / ("f" + std::to_string(i) + ".xml"), fileBody(i));
        for (int i = 0; i < 20; ++i) rt::writeFileInBackground(dir_ / "same.xml", fileBody(1000 + i));
        rt::Status flushed = batch.flush();
        ASSERT_TRUE(flushed) << flushed.message();
        EXPECT_FALSE(rt::backgroundWritePending(dir_ / "same.xml"));
        EXPECT_EQ(entries(dir_), 301u);  // no temporary file left
        for (int i = 0; i < 300; ++i) ASSERT_EQ(readAll(dir_ / ("f" + std::to_string(i) + ".xml")), fileBody(i)) << i;
        EXPECT_EQ(readAll(dir_ / "same.xml"), fileBody(1019));
    }
    EXPECT_TRUE(rt::takeBackgroundWriteFailures().empty());
}

// What cannot be written is kept with its tag and why, in the order handed
// over, and leaves nothing under its name; the rest is written.
TEST_F(AtomicFileTest, AFileThatCannotBeWrittenIsToldAndLeavesNothing) {
    fs::create_directories(dir_ / "taken.xml");  // a directory where the file goes
    document::SyncBatch batch;
    rt::writeFileInBackground(dir_ / "gone" / "a.xml", fileBody(1), "first");
    rt::writeFileInBackground(dir_ / "good.xml", fileBody(2), "good");
    rt::writeFileInBackground(dir_ / "taken.xml", fileBody(3), "second");
    rt::waitForBackgroundWrites();
    const std::vector<rt::BackgroundWriteFailure> failed = rt::takeBackgroundWriteFailures();
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[0].tag, "first");
    EXPECT_EQ(failed[0].target, dir_ / "gone" / "a.xml");
    EXPECT_EQ(failed[0].errorNumber, ENOENT);
    EXPECT_EQ(failed[1].tag, "second");
    EXPECT_NE(failed[1].errorNumber, 0);
    EXPECT_FALSE(failed[1].status);
    EXPECT_TRUE(rt::takeBackgroundWriteFailures().empty());  // told once
    EXPECT_EQ(namesIn(dir_), (std::vector<std::string>{"good.xml", "taken.xml"}));
    EXPECT_TRUE(fs::is_directory(dir_ / "taken.xml"));
    EXPECT_EQ(readAll(dir_ / "good.xml"), fileBody(2));
}

// A write that fails halfway (the process's file size limit) is a
// failure, and the file never takes its name.
TEST_F(AtomicFileTest, AWriteFailingHalfwayIsAFailure) {
    pid_t p = ::fork();
    if (p == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {10000, 10000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        document::SyncBatch batch;
        rt::writeFileInBackground(dir_ / "small.xml", fileBody(1), "small");
        rt::writeFileInBackground(dir_ / "big.xml", std::string(50000, 'b'), "big");
        rt::waitForBackgroundWrites();
        auto failed = rt::takeBackgroundWriteFailures();
        ::_exit(failed.size() == 1 && failed[0].tag == "big" && failed[0].errorNumber == EFBIG ? 0 : 1);
    }
    int st = 0;
    ASSERT_TRUE(endsWithin(p, 20, st));
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    EXPECT_EQ(namesIn(dir_), std::vector<std::string>{"small.xml"});
}

// A program ended in the middle of a run: by exit, what was handed over is
// written whole before the process ends (it does not hang); killed, no file
// is ever torn under its name, and what the dead writer left as temporary
// files goes at the next write into the directory.
TEST_F(AtomicFileTest, ARunCutOffMidwayNeitherHangsNorTearsAFile) {
    for (bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "exit");
        const fs::path dir = dir_ / (killed ? "killed" : "exit");
        fs::create_directories(dir);
        // The child ends through exit(): no writer thread of this process
        // (left by an earlier test) is copied into it half at work.
        rt::endBackgroundWriters();
        pid_t p = ::fork();
        if (p == 0) {
            document::SyncBatch batch;  // never ends: the program leaves from within
            for (int i = 0; i < 400; ++i) {
                rt::writeFileInBackground(dir / ("f" + std::to_string(i) + ".xml"), fileBody(i));
                if (i == 200) {
                    if (killed) ::kill(::getpid(), SIGKILL);
                    std::exit(0);
                }
            }
            ::_exit(3);
        }
        int st = 0;
        ASSERT_TRUE(endsWithin(p, 30, st));
        if (!killed) {
            EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
            EXPECT_EQ(entries(dir), 201u);
        }
        for (const std::string& name : namesIn(dir)) {
            if (name[0] == '.') continue;
            const int i = std::stoi(name.substr(1));
            EXPECT_EQ(readAll(dir / name), fileBody(i)) << name;
        }
        ASSERT_TRUE(document::writeFileAtomically(dir / "next.xml", "<a/>"));
        for (const std::string& name : namesIn(dir)) EXPECT_NE(name[0], '.') << name;
    }
}

namespace {

// A file put at `path` by another writer (a new file, whose name it takes
// in one step).
void putAnother(const fs::path& path, const std::string& text) {
    const fs::path other = path.parent_path() / ("other." + path.filename().string());
    std::ofstream(other, std::ios::binary) << text;
    fs::rename(other, path);
}

// A file that takes its name only as its condition allows: nothing made
// there since the writer looked (Absent), or the very file it saw (Same);
// another writer's file in its place stays, told by targetChanged, and
// nothing of the refused one is left.  Either way a file of ours takes
// its name: one without a name (the usual way) or a named temporary one.
TEST_F(AtomicFileTest, ATargetConditionReplacesOnlyWhatTheWriterSaw) {
    using Kind = rt::TargetCondition::Kind;
    struct Case {
        const char* what;
        const char* before;   // what stands when the writer looks; nullptr: nothing
        Kind kind;            // its condition, taken then
        const char* between;  // what another writer puts there before the write; "-" removes it
        bool written;
    };
    const Case cases[] = {
        {"nothing, nothing since", nullptr, Kind::Absent, nullptr, true},
        {"nothing, a file made since", nullptr, Kind::Absent, "other", false},
        {"the file seen, unchanged", "old", Kind::Same, nullptr, true},
        {"the file seen, another in its place", "old", Kind::Same, "other", false},
        {"the file seen, gone since", "old", Kind::Same, "-", true},
        {"anything", "old", Kind::Any, "other", true},
    };
    for (bool named : {false, true}) {
        const fs::path dir = dir_ / (named ? "named" : "unnamed");
        fs::create_directories(dir);
        if (named) rt::useNamedTemporaryFilesIn(dir.string());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(named ? "named: " : "unnamed: ") + c.what);
            const fs::path target = dir / "t.xml";
            fs::remove(target);
            if (c.before) std::ofstream(target) << c.before;
            rt::TargetCondition condition = rt::TargetCondition::now(target);
            ASSERT_EQ(condition.kind, c.before ? Kind::Same : Kind::Absent);
            if (c.kind == Kind::Any) condition = {};
            if (c.between && std::string(c.between) == "-") fs::remove(target);
            else if (c.between) putAnother(target, c.between);
            const rt::Status s = rt::writeFileAtomically(target, "ours", condition);
            EXPECT_EQ(s.isOk(), c.written) << s.message();
            EXPECT_EQ(rt::targetChanged(s), !c.written);
            EXPECT_EQ(readAll(target), c.written ? "ours" : c.between);
            EXPECT_EQ(entries(dir), 1u);  // no temporary file left
            // Still as it was written, until another writer replaces it.
            if (c.written && c.kind != Kind::Any) {
                EXPECT_TRUE(rt::standsAsWritten(target.string()));
                ASSERT_TRUE(rt::writeFileAtomically(target, "ours", rt::TargetCondition::now(target)));
                putAnother(target, "later");
                EXPECT_FALSE(rt::standsAsWritten(target.string()));
            }
        }
    }
}

// A run's end asks of all its files at once: each answered as alone, in
// its place in the list, over more files than one thread looks at (a
// file replaced since, one removed, one this process put there under no
// condition, one it never wrote, one asked of twice).
TEST_F(AtomicFileTest, ManyFilesAreAskedOfAtOnceEachAsAlone) {
    const fs::path dir = dir_ / "many";
    fs::create_directories(dir);
    std::vector<std::string> paths;
    std::vector<char> want;
    for (int i = 0; i < 700; ++i) {
        const fs::path target = dir / ("f" + std::to_string(i) + ".xml");
        const bool noCondition = i == 650;
        ASSERT_TRUE(rt::writeFileAtomically(target, "ours",
                                            noCondition ? rt::TargetCondition{} : rt::TargetCondition::now(target)));
        paths.push_back(target.string());
        const bool replaced = i % 97 == 5, removed = i == 333;
        if (replaced) putAnother(target, "theirs");
        if (removed) fs::remove(target);
        want.push_back(!replaced && !removed);
    }
    paths.push_back((dir / "never.xml").string());
    want.push_back(1);
    paths.push_back(paths[5]);  // replaced, but forgotten by its first answer
    want.push_back(1);
    std::vector<const std::string*> asked;
    for (const std::string& p : paths) asked.push_back(&p);
    EXPECT_EQ(rt::standAsWritten(asked), want);
    // Forgotten once asked: a second look finds nothing to tell.
    EXPECT_EQ(rt::standAsWritten(asked), std::vector<char>(paths.size(), 1));
    // A run that wrote nothing asks of nothing.
    EXPECT_TRUE(rt::standAsWritten({}).empty());
}

// The same for a file handed to the writer's threads: one made there
// since the look is a failure that targetChanged tells, and stays.
TEST_F(AtomicFileTest, AFileHandedOverTakesNoPlaceMadeSinceTheLook) {
    const fs::path target = dir_ / "d.xml";
    const rt::TargetCondition condition = rt::TargetCondition::now(target);
    putAnother(target, "other");
    rt::writeFileInBackground(target.string(), std::string("ours"), "tag", condition);
    rt::waitForBackgroundWrites();
    const std::vector<rt::BackgroundWriteFailure> failed = rt::takeBackgroundWriteFailures();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_TRUE(rt::targetChanged(failed[0].status)) << failed[0].status.message();
    EXPECT_EQ(readAll(target), "other");
    EXPECT_EQ(entries(dir_), 1u);
}

}  // namespace
