// Shared and exclusive opens and record locks between two processes, and
// between two handles of one process.
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <functional>
#include <set>

#include "db/key_lock.h"
#include "db/table_hold.h"
#include "db_fixture.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/wait.h"
#include "support/files.h"

using namespace dbtest;
using db::OpenMode;

namespace {

// Runs fn in a child process (which opens tables of its own: inherited
// handles would share this process's locks) and returns its exit code.
int inChild(const std::function<int()>& fn) {
    pid_t pid = fork();
    if (pid == 0) {
        int rc = 99;
        try {
            rc = fn();
        } catch (...) {
            rc = 98;
        }
        _exit(rc);  // no destructors: the parent's tables are not ours to close
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool openIn(const std::string& p, const char* alias, OpenMode m) { return db::areas().use(p, alias, m, -1).isOk(); }

// Another user, in a child process, locks record 3 of the table at `p`,
// writes "zzz" into its field A and lets it go: 0 when he did.
int theyWriteRecordThree(const std::string& p) {
    return inChild([&] {
        if (!openIn(p, "THEIRS", OpenMode::Shared)) return 10;
        auto& o = db::areas().cur();
        o.goTo(3);
        if (!o.rlock()) return 11;
        o.put("A", rt::Value("zzz"));
        o.unlock();
        return 0;
    });
}

// Another writer of a keyed table (DbTest::keyedShared), in a child
// process: he opens it with its index and takes what `first` takes; then
// he tells us so and waits for our go, and runs `then`.  His exit code is 0
// when both did what they were to do; his alarm ends him when he waits on
// us for good.  What the steps hold lives in the child's copy of the
// caller's frame.
class OtherWriter {
public:
    using Step = std::function<bool(db::Table&)>;
    OtherWriter(const std::string& dbf, const std::string& ntx, const Step& first, const Step& then) {
        if (pipe(ready_) != 0 || pipe(go_) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            alarm(5);
            int rc = 1;
            try {
                db::Table other(nullptr, 1);
                char c = 0;
                if (other.open(dbf, "o", OpenMode::Shared) && other.addIndex(ntx) && first(other) &&
                    write(ready_[1], "x", 1) == 1 && read(go_[0], &c, 1) == 1 && then(other))
                    rc = 0;
            } catch (...) {
                rc = 2;
            }
            _exit(rc);
        }
        close(ready_[1]);
        close(go_[0]);
        char c = 0;
        started_ = pid_ > 0 && read(ready_[0], &c, 1) == 1;
        close(ready_[0]);
    }
    // A test left early: he is told to go on without us, and waited for.
    ~OtherWriter() {
        if (go_[1] >= 0) close(go_[1]);
        if (pid_ > 0 && !waited_) waitpid(pid_, nullptr, 0);
    }
    // Whether he holds what `first` took.
    bool started() const { return started_; }
    bool letGo() {
        const bool told = write(go_[1], "x", 1) == 1;
        close(go_[1]);
        go_[1] = -1;
        return told;
    }
    // His exit code; -1 when he did not exit by himself (his alarm).
    int exitCode() {
        int status = 0;
        if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    int ready_[2] = {-1, -1}, go_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool started_ = false, waited_ = false;
};
}  // namespace

TEST_F(DbTest, OpenModesExcludeEachOtherAcrossProcesses) {
    db::Table::create(path("t.dbf"), {F("A", 'C', 3)});
    std::string p = path("t.dbf");
    struct Case {
        OpenMode mine, theirs;
        bool theyGetIn;
    } cases[] = {
        {OpenMode::Exclusive, OpenMode::Shared, false},   {OpenMode::Exclusive, OpenMode::Exclusive, false},
        {OpenMode::Exclusive, OpenMode::ReadOnly, false}, {OpenMode::Shared, OpenMode::Shared, true},
        {OpenMode::Shared, OpenMode::ReadOnly, true},     {OpenMode::Shared, OpenMode::Exclusive, false},
        {OpenMode::ReadOnly, OpenMode::Exclusive, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(openIn(p, "MINE", c.mine));
        int rc = inChild([&] { return openIn(p, "THEIRS", c.theirs) ? 1 : 0; });
        EXPECT_EQ(rc, c.theyGetIn ? 1 : 0) << static_cast<int>(c.mine) << "/" << static_cast<int>(c.theirs);
        // Two handles in this process behave as two users too.
        EXPECT_EQ(openIn(p, "AGAIN", c.theirs), c.theyGetIn);
        db::areas().closeAll();
    }
    int rc = inChild([&] { return openIn(p, "THEIRS", OpenMode::Exclusive) ? 1 : 0; });
    EXPECT_EQ(rc, 1);  // nobody holds it now
}

// A table held by this process: its own opens pass (exclusive ones too),
// another user's (a child process, even one forked from the holder) are
// refused as an exclusive open refuses them, and a hold is refused while
// another user has the table open.  Two holds share the lock, which goes
// with the last; a file renamed over the table's name is not held.
TEST_F(DbTest, AHeldTableIsThisProcesssAlone) {
    db::Table::create(path("h.dbf"), {F("A", 'C', 3)});
    const std::string p = path("h.dbf");
    const auto theyOpen = [&](OpenMode m) { return inChild([&] { return openIn(p, "THEIRS", m) ? 1 : 0; }); };
    {
        db::TableHold first, second;
        ASSERT_TRUE(first.take(p));
        ASSERT_TRUE(second.take(p));
        for (OpenMode m : {OpenMode::Shared, OpenMode::Exclusive, OpenMode::ReadOnly}) {
            EXPECT_EQ(theyOpen(m), 0) << static_cast<int>(m);
            ASSERT_TRUE(openIn(p, "MINE", m)) << static_cast<int>(m);
            db::areas().closeAll();
        }
        // A child forked from the holder is another user: his hold is
        // refused with the usual words.
        EXPECT_EQ(inChild([&] {
                      db::TableHold theirs;
                      const rt::Status st = theirs.take(p);
                      return !st && st.message().find(rt::fromBackquote("jest ux`ywana przez innego")) !=
                                         std::string::npos
                                 ? 0
                                 : 1;
                  }),
                  0);
        first.release();
        EXPECT_EQ(theyOpen(OpenMode::Shared), 0);  // the second hold keeps it
        second.release();
        EXPECT_EQ(theyOpen(OpenMode::Shared), 1);

        // A table another user has open cannot be held.
        ASSERT_TRUE(openIn(p, "MINE", OpenMode::Shared));
        EXPECT_FALSE(first.take(p));
        db::areas().closeAll();

        // The hold is the file's: one renamed over its name is free.
        ASSERT_TRUE(first.take(p));
        db::Table::create(path("n.dbf"), {F("A", 'C', 3)});
        ASSERT_EQ(::rename(path("n.dbf").c_str(), p.c_str()), 0);
        EXPECT_EQ(theyOpen(OpenMode::Exclusive), 1);
    }
    EXPECT_EQ(theyOpen(OpenMode::Exclusive), 1);
}

TEST_F(DbTest, RecordAndFileLocksAcrossProcesses) {
    auto& t = make("l", {F("A", 'C', 3)}, OpenMode::Shared);
    std::string p = path("l.dbf");
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(t.appendBlank());
        t.put("A", rt::Value(std::to_string(i)));
    }
    t.unlock();
    t.goTo(2);
    ASSERT_TRUE(t.rlock());
    // Theirs: record 2 refused, record 1 free, the file refused.
    auto probe = [&] {
        return inChild([&] {
            if (!openIn(p, "THEIRS", OpenMode::Shared)) return 10;
            auto& o = db::areas().cur();
            int r = 0;
            o.goTo(2);
            if (o.rlock()) r |= 1;
            o.goTo(1);
            if (o.rlock()) r |= 2;
            o.unlock();
            if (o.flock()) r |= 4;
            return r;
        });
    };
    EXPECT_EQ(probe(), 2);
    // Writing needs the lock.
    t.goTo(1);
    EXPECT_THROW(t.put("A", rt::Value("x")), rt::Error);
    t.goTo(2);
    t.put("A", rt::Value("new"));
    t.unlock();
    EXPECT_EQ(probe(), 1 | 2 | 4);
    // What they wrote under a lock we read at once; standing on the record
    // while they change it, our lock brings their change in before ours.
    t.goTo(3);
    EXPECT_EQ(t.get("A").asText(), "2  ");
    EXPECT_EQ(theyWriteRecordThree(p), 0);
    ASSERT_TRUE(t.rlock());
    EXPECT_EQ(t.get("A").asText(), "zzz");
    t.unlock();
    t.goTo(2);
    EXPECT_EQ(t.get("A").asText(), "new");
    ASSERT_TRUE(t.flock());
    EXPECT_EQ(probe(), 0);
    t.unlock();
}

// A record lock is a write lock: a table open for reading only is refused
// it (and holds nothing another user would meet); its unlock gives back
// nothing of theirs.
TEST_F(DbTest, AReadOnlyOpenTakesNoRecordLock) {
    auto& t = make("ro", {F("A", 'C', 3)}, OpenMode::Shared);
    ASSERT_TRUE(t.appendBlank());
    t.unlock();
    db::areas().closeAll();
    const std::string p = path("ro.dbf");
    ASSERT_TRUE(openIn(p, "MINE", OpenMode::ReadOnly));
    auto& mine = db::areas().cur();
    mine.goTo(1);
    EXPECT_FALSE(mine.rlock());
    EXPECT_FALSE(mine.isLocked(1));
    mine.unlock();
    const int rc = inChild([&] {
        if (!openIn(p, "THEIRS", OpenMode::Shared)) return 10;
        auto& o = db::areas().cur();
        o.goTo(1);
        return o.rlock() ? 0 : 11;
    });
    EXPECT_EQ(rc, 0);
}

TEST_F(DbTest, ConcurrentAppendsAndKeysFromTwoProcesses) {
    auto& t = make("ap", {F("WHO", 'C', 1), F("N", 'N', 5)}, OpenMode::Exclusive);
    t.createIndex(path("ap"), "WHO+STR(N,5)");
    db::areas().closeAll();
    std::string p = path("ap.dbf");
    auto writer = [&](const char* who) {
        return [&, who] {
            if (!openIn(p, "W", OpenMode::Shared)) return 10;
            auto& o = db::areas().cur();
            if (!o.addIndex(path("ap.ntx"))) return 11;
            for (int i = 0; i < 150; ++i) {
                if (!o.appendBlank()) return 12;
                o.put("WHO", rt::Value(who));
                o.put("N", rt::Value(i));
                o.unlock();
            }
            o.close();
            return 0;
        };
    };
    pid_t a = fork();
    if (a == 0) _exit(writer("a")());
    pid_t b = fork();
    if (b == 0) _exit(writer("b")());
    int sa = 0, sb = 0;
    waitpid(a, &sa, 0);
    waitpid(b, &sb, 0);
    ASSERT_TRUE(WIFEXITED(sa) && WEXITSTATUS(sa) == 0);
    ASSERT_TRUE(WIFEXITED(sb) && WEXITSTATUS(sb) == 0);
    ASSERT_TRUE(openIn(p, "R", OpenMode::Exclusive));
    auto& r = db::areas().cur();
    EXPECT_EQ(r.recCount(), 300u);
    EXPECT_TRUE(db::areas().takeWarnings().empty());
    ASSERT_TRUE(r.addIndex(path("ap.ntx")));
    std::vector<std::string> keys;
    for (r.goTop(); !r.eof(); r.skip()) keys.push_back(r.get("WHO").asText() + std::to_string(int(r.get("N").asNum())));
    ASSERT_EQ(keys.size(), 300u);
    EXPECT_EQ(keys.front(), "a0");
    EXPECT_EQ(keys[150], "b0");
    EXPECT_EQ(keys.back(), "b149");
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 300u);
}

TEST_F(DbTest, TwoHandlesSeeEachOthersKeysAndLocks) {
    auto& t = make("two", {F("K", 'C', 4)});
    for (const char* k : {"aaaa", "bbbb", "cccc"}) {
        t.appendBlank();
        t.put("K", rt::Value(k));
    }
    t.createIndex(path("two"), "K");
    db::areas().closeAll();
    auto& w = db::areas();
    ASSERT_EQ(w.use(path("two"), "one", OpenMode::Shared, 1).message(), "");
    ASSERT_EQ(w.use(path("two"), "other", OpenMode::Shared, 2).message(), "");
    auto& a = *w.at(1);
    auto& b = *w.at(2);
    ASSERT_TRUE(a.addIndex(path("two.ntx")));
    ASSERT_TRUE(b.addIndex(path("two.ntx")));
    ASSERT_TRUE(b.seek(rt::Value("bbbb"), false));
    ASSERT_TRUE(a.seek(rt::Value("bbbb"), false));
    ASSERT_TRUE(a.rlock());
    EXPECT_FALSE(b.rlock());
    a.put("K", rt::Value("zzzz"));
    a.appendBlank();  // releases the lock on record 2, locks record 4
    a.put("K", rt::Value("abcd"));
    a.unlock();
    EXPECT_FALSE(b.seek(rt::Value("bbbb"), false));
    EXPECT_TRUE(b.seek(rt::Value("zzzz"), false));
    EXPECT_EQ(b.recNo(), 2u);
    EXPECT_TRUE(b.rlock());
    std::vector<std::string> keys;
    for (b.goTop(); !b.eof(); b.skip()) keys.push_back(b.get("K").asText());
    EXPECT_EQ(keys, (std::vector<std::string>{"aaaa", "abcd", "cccc", "zzzz"}));
    EXPECT_EQ(b.recCount(), 4u);
}

// A batch of seeks (db::ReadBatch) holds the controlling order's lock for
// reading from its first seek to its end: the seeks inside find what they
// find outside, and a writer's change waits meanwhile.  A change of the
// table inside the batch gives the lock back and is made under its own
// locks, never under the read lock; the next seek takes the lock again and
// finds the change.
TEST_F(DbTest, ABatchOfSeeksHoldsTheOrderForReading) {
    auto& t0 = make("bat", {F("K", 'C', 4)});
    for (const char* k : {"aaaa", "bbbb", "cccc"}) {
        t0.appendBlank();
        t0.put("K", rt::Value(k));
    }
    t0.createIndex(path("bat"), "K");
    db::areas().closeAll();
    ASSERT_EQ(db::areas().use(path("bat"), "bat", OpenMode::Shared, 1).message(), "");
    auto& t = *db::areas().at(1);
    ASSERT_TRUE(t.addIndex(path("bat.ntx")));
    db::FileHandle other;  // another user's hold of the index file
    ASSERT_TRUE(other.open(path("bat.ntx"), db::FileHandle::Mode::ReadWrite));
    auto othersMayWrite = [&] {
        const bool got = other.tryLock(db::lockbase::kIndex, 1, true);
        if (got) other.unlock(db::lockbase::kIndex, 1);
        return got;
    };
    {
        db::ReadBatch batch(t);
        EXPECT_TRUE(othersMayWrite());  // nothing is held before the first read
        for (const char* k : {"cccc", "aaaa", "bbbb"}) {
            ASSERT_TRUE(t.seek(rt::Value(k), false)) << k;
            EXPECT_EQ(t.get("K").asText(), k);
            EXPECT_FALSE(othersMayWrite()) << k;
        }
        EXPECT_TRUE(other.tryLock(db::lockbase::kIndex, 1, false));  // readers read beside it
        other.unlock(db::lockbase::kIndex, 1);
        EXPECT_FALSE(t.seek(rt::Value("zzzz"), false));
        ASSERT_TRUE(t.seek(rt::Value("bbbb"), false));
        ASSERT_TRUE(t.rlock());
        t.put("K", rt::Value("zzzz"));
        t.flush();
        EXPECT_TRUE(othersMayWrite());
        EXPECT_FALSE(t.seek(rt::Value("bbbb"), false));
        EXPECT_TRUE(t.seek(rt::Value("zzzz"), false));
        EXPECT_FALSE(othersMayWrite());
    }
    EXPECT_TRUE(othersMayWrite());
    t.unlock();
    EXPECT_TRUE(t.seek(rt::Value("zzzz"), false));
    EXPECT_TRUE(t.seek(rt::Value("aaaa"), false));
}

// The record count is read once inside a batch (no appender gets past the
// hold), and afresh once the batch has ended: a row another user added
// after it moves the end of file.  An exact seek that misses lands at the
// end of file whether or not a key follows the one sought.
TEST_F(DbTest, ABatchReadsTheCountOnceAndTheNextSeesAppends) {
    auto& t0 = make("cnt", {F("K", 'C', 4)});
    for (const char* k : {"aaaa", "cccc", "eeee"}) {
        t0.appendBlank();
        t0.put("K", rt::Value(k));
    }
    t0.createIndex(path("cnt"), "K");
    db::areas().closeAll();
    ASSERT_TRUE(openIn(path("cnt"), "R", OpenMode::Shared));
    auto& r = db::areas().cur();
    ASSERT_TRUE(r.addIndex(path("cnt.ntx")));
    ASSERT_TRUE(openIn(path("cnt"), "W", OpenMode::Shared));
    auto& w = db::areas().cur();
    ASSERT_TRUE(w.addIndex(path("cnt.ntx")));
    {
        db::ReadBatch batch(r);
        for (const char* k : {"bbbb", "zzzz", "cccc", "dddd"}) {
            const bool hit = std::string(k) == "cccc";
            EXPECT_EQ(r.seek(rt::Value(k), false), hit) << k;
            EXPECT_EQ(r.eof(), !hit) << k;
            EXPECT_EQ(r.recNo(), hit ? 2u : 4u) << k;
            EXPECT_EQ(r.get("K").asText(), hit ? "cccc" : "    ") << k;
        }
    }
    ASSERT_TRUE(w.appendRecord([&] { w.put("K", rt::Value("bbbb")); }));
    w.unlock();
    for (int pass = 0; pass < 2; ++pass) {
        db::ReadBatch batch(r);
        EXPECT_FALSE(r.seek(rt::Value("dddd"), false));
        EXPECT_EQ(r.recNo(), 5u);
        ASSERT_TRUE(r.seek(rt::Value("bbbb"), false));
        EXPECT_EQ(r.recNo(), 4u);
    }
    EXPECT_FALSE(r.seek(rt::Value("dd"), true));  // a soft seek still stops at the next key
    EXPECT_EQ(r.get("K").asText(), "eeee");
}

// A shared append locks its new record unless the writer says it changes
// nothing more in it (the payroll write): then another user can lock it at
// once, and a later change of it needs a lock first.
TEST_F(DbTest, AnAppendNotKeptLockedLeavesTheRecordFree) {
    db::Table::create(path("al.dbf"), {F("K", 'C', 4)});
    ASSERT_TRUE(openIn(path("al.dbf"), "W", OpenMode::Shared));
    auto& w = db::areas().cur();
    ASSERT_TRUE(openIn(path("al.dbf"), "R", OpenMode::Shared));
    auto& r = db::areas().cur();
    auto otherLocks = [&](uint32_t rec) {
        r.goTo(rec);
        const bool got = r.rlock();
        r.unlock();
        return got;
    };
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept locked" : "not kept locked");
        ASSERT_TRUE(w.appendRecord([&] { w.put("K", rt::Value(keep ? "kept" : "free")); }, keep));
        const uint32_t rec = w.recNo();
        EXPECT_EQ(w.isLocked(rec), keep);
        EXPECT_EQ(otherLocks(rec), !keep);
        if (!keep) {
            EXPECT_THROW(w.put("K", rt::Value("x")), rt::Error);
        }
        w.unlock();
        EXPECT_TRUE(otherLocks(rec));
        r.goTo(rec);
        EXPECT_EQ(r.get("K").asText(), keep ? "kept" : "free");
    }
    EXPECT_EQ(r.recCount(), 2u);
}

// A write batch holds the append lock and the order's lock from before the
// seek to its end: the append and the replace inside take them from it
// (and do not give them back early), others wait for the end, and what was
// written is there for them afterwards.
TEST_F(DbTest, AWriteBatchHoldsTheAppendAndTheOrderToItsEnd) {
    auto& t0 = make("wb", {F("K", 'C', 4), F("V", 'C', 2)});
    t0.appendBlank();
    t0.put("K", rt::Value("aaaa"));
    t0.createIndex(path("wb"), "K");
    db::areas().closeAll();
    ASSERT_TRUE(openIn(path("wb"), "W", OpenMode::Shared));
    auto& w = db::areas().cur();
    ASSERT_TRUE(w.addIndex(path("wb.ntx")));
    ASSERT_TRUE(openIn(path("wb"), "R", OpenMode::Shared));
    auto& r = db::areas().cur();
    ASSERT_TRUE(r.addIndex(path("wb.ntx")));
    db::FileHandle table, index;  // another user's probes
    ASSERT_TRUE(table.open(path("wb.dbf"), db::FileHandle::Mode::ReadWrite));
    ASSERT_TRUE(index.open(path("wb.ntx"), db::FileHandle::Mode::ReadWrite));
    auto othersMayAppend = [&] {
        if (!table.tryLock(db::lockbase::kAppend, 1, true)) return false;
        table.unlock(db::lockbase::kAppend, 1);
        return true;
    };
    auto othersMayRead = [&] {
        if (!index.tryLock(db::lockbase::kIndex, 1, false)) return false;
        index.unlock(db::lockbase::kIndex, 1);
        return true;
    };
    {
        db::WriteBatch batch(w);
        EXPECT_FALSE(othersMayAppend());
        EXPECT_FALSE(othersMayRead());
        EXPECT_FALSE(w.seek(rt::Value("bbbb"), false));
        ASSERT_TRUE(w.appendRecord([&] { w.put("K", rt::Value("bbbb")); }, false));
        EXPECT_FALSE(othersMayAppend());
        EXPECT_FALSE(othersMayRead());
        ASSERT_TRUE(w.seek(rt::Value("aaaa"), false));
        ASSERT_TRUE(w.rlock());
        w.put("V", rt::Value("x"));
        w.commit();
        w.unlock();
        EXPECT_FALSE(othersMayRead());
    }
    EXPECT_TRUE(othersMayAppend());
    EXPECT_TRUE(othersMayRead());
    ASSERT_TRUE(r.seek(rt::Value("bbbb"), false));
    EXPECT_EQ(r.recNo(), 2u);
    ASSERT_TRUE(r.seek(rt::Value("aaaa"), false));
    EXPECT_EQ(r.get("V").asText(), "x ");
    // The reader's own appends go on as before.
    ASSERT_TRUE(r.appendRecord([&] { r.put("K", rt::Value("cccc")); }));
    r.unlock();
    EXPECT_TRUE(othersMayAppend());
}

// A write batch takes the record count from the file's size under its
// append lock: a record another user appended since this handle last
// looked is neither missed by the end of file of a seek that fails nor
// written over by the append that follows.
TEST_F(DbTest, AWriteBatchCountsWhatOthersAppended) {
    auto& t0 = make("wc", {F("K", 'C', 4)});
    t0.appendBlank();
    t0.put("K", rt::Value("aaaa"));
    t0.createIndex(path("wc"), "K");
    db::areas().closeAll();
    ASSERT_TRUE(openIn(path("wc"), "W", OpenMode::Shared));
    auto& w = db::areas().cur();
    ASSERT_TRUE(w.addIndex(path("wc.ntx")));
    EXPECT_EQ(w.recCount(), 1u);
    // Another user (another handle behaves as one) appends.
    ASSERT_TRUE(openIn(path("wc"), "O", OpenMode::Shared));
    auto& o = db::areas().cur();
    ASSERT_TRUE(o.addIndex(path("wc.ntx")));
    ASSERT_TRUE(o.appendRecord([&] { o.put("K", rt::Value("bbbb")); }, false));
    o.unlock();
    {
        db::WriteBatch batch(w);
        EXPECT_FALSE(w.seek(rt::Value("cccc"), false));
        EXPECT_EQ(w.recNo(), 3u);
        EXPECT_EQ(w.recCount(), 2u);
        ASSERT_TRUE(w.appendRecord([&] { w.put("K", rt::Value("cccc")); }, false));
        EXPECT_EQ(w.recNo(), 3u);
        EXPECT_FALSE(w.seek(rt::Value("dddd"), false));
        EXPECT_EQ(w.recNo(), 4u);
        w.commit();
        w.unlock();
    }
    ASSERT_TRUE(openIn(path("wc"), "R", OpenMode::Shared));
    auto& r = db::areas().cur();
    ASSERT_TRUE(r.addIndex(path("wc.ntx")));
    EXPECT_EQ(r.recCount(), 3u);
    const char* keys[] = {"aaaa", "bbbb", "cccc"};
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(r.seek(rt::Value(keys[i]), false)) << keys[i];
        EXPECT_EQ(r.recNo(), i + 1) << keys[i];
    }
}

// Under db::KeptWriteBatches a write batch's holds outlive it: the next
// batch of the table goes on under them, and others may neither append nor
// read the order until they are given back: by giveBack(), before a wait
// (rt::beforeWait, which a lock wait of this process's other handle runs
// too), by a batch ended by an error, by closing the table, and when the
// last scope ends.  Each row is in the files as soon as its change ended.
TEST_F(DbTest, KeptWriteBatchesHoldFromOneBatchToTheNext) {
    auto& w = keyedShared("kw");
    ASSERT_TRUE(w.isOpen());
    ASSERT_TRUE(openIn(path("kw"), "R", OpenMode::Shared));
    auto& r = db::areas().cur();
    ASSERT_TRUE(r.addIndex(path("kw.ntx")));
    db::FileHandle table, index;  // another user's probes
    ASSERT_TRUE(table.open(path("kw.dbf"), db::FileHandle::Mode::ReadWrite));
    ASSERT_TRUE(index.open(path("kw.ntx"), db::FileHandle::Mode::ReadWrite));
    auto othersMayWrite = [&] {
        const bool append = table.tryLock(db::lockbase::kAppend, 1, true);
        if (append) table.unlock(db::lockbase::kAppend, 1);
        const bool read = index.tryLock(db::lockbase::kIndex, 1, false);
        if (read) index.unlock(db::lockbase::kIndex, 1);
        EXPECT_EQ(append, read);
        return append && read;
    };
    auto countOnDisk = [&] {
        unsigned char b[4];
        table.readAt(4, b, 4);
        return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    };
    auto write = [&](const char* key) {
        db::WriteBatch batch(w);
        EXPECT_FALSE(w.seek(rt::Value(key), false)) << key;
        EXPECT_TRUE(w.appendRecord([&] { w.put("K", rt::Value(key)); }, false)) << key;
        w.commit();
        w.unlock();
    };
    {
        db::KeptWriteBatches kept;
        write("bbbb");
        EXPECT_FALSE(othersMayWrite());
        EXPECT_EQ(countOnDisk(), 2u);
        write("cccc");
        EXPECT_FALSE(othersMayWrite());
        EXPECT_EQ(countOnDisk(), 3u);
        kept.giveBack();
        EXPECT_TRUE(othersMayWrite());
        write("dddd");
        EXPECT_FALSE(othersMayWrite());
        rt::beforeWait();
        EXPECT_TRUE(othersMayWrite());
        write("eeee");
        // This process's other handle waits for no one: its lock wait gives
        // the kept holds back first, and it reads what they wrote.
        ASSERT_TRUE(r.seek(rt::Value("eeee"), false));
        EXPECT_EQ(r.recNo(), 5u);
        EXPECT_TRUE(othersMayWrite());
        write("ffff");
        EXPECT_THROW(
            {
                db::WriteBatch batch(w);
                throw rt::Error("refused");
            },
            rt::Error);
        EXPECT_TRUE(othersMayWrite());
        write("gggg");
        { db::KeptWriteBatches inner; }
        EXPECT_FALSE(othersMayWrite());
    }
    EXPECT_TRUE(othersMayWrite());
    {
        db::KeptWriteBatches kept;
        write("hhhh");
        EXPECT_FALSE(othersMayWrite());
        db::areas().close(w.area());
        EXPECT_TRUE(othersMayWrite());
    }
    ASSERT_TRUE(r.seek(rt::Value("hhhh"), false));
    EXPECT_EQ(r.recNo(), 8u);
    EXPECT_EQ(r.recCount(), 8u);
    const char* keys[] = {"aaaa", "bbbb", "cccc", "dddd", "eeee", "ffff", "gggg", "hhhh"};
    for (uint32_t i = 0; i < 8; ++i) {
        ASSERT_TRUE(r.seek(rt::Value(keys[i]), false)) << keys[i];
        EXPECT_EQ(r.recNo(), i + 1) << keys[i];
    }
}

// Under kept holds the orders' pages are written once, when the holds are
// given back: the index stays marked as being changed from the first row
// written until then (a crash in between leaves it to be rebuilt), and a
// change that writes no key (a value written again) marks nothing.
TEST_F(DbTest, KeptWriteBatchesWriteTheOrdersOnceWhenGivenBack) {
    auto& w = keyedShared("ko");
    ASSERT_TRUE(w.isOpen());
    db::FileHandle index;
    ASSERT_TRUE(index.open(path("ko.ntx"), db::FileHandle::Mode::ReadOnly));
    auto marked = [&] {
        unsigned char b = 0;
        index.readAt(1023, &b, 1);
        return b != 0;
    };
    auto write = [&](const char* key) {
        db::WriteBatch batch(w);
        if (!w.seek(rt::Value(key), false)) {
            EXPECT_TRUE(w.appendRecord([&] { w.put("K", rt::Value(key)); }, false)) << key;
        } else {
            EXPECT_TRUE(w.rlock()) << key;
            w.put("K", rt::Value(key));
        }
        w.commit();
        w.unlock();
    };
    {
        db::KeptWriteBatches kept;
        write("aaaa");  // there already: no key moves
        EXPECT_FALSE(marked());
        write("cccc");
        EXPECT_TRUE(marked());
        write("bbbb");
        EXPECT_TRUE(marked());
        kept.giveBack();
        EXPECT_FALSE(marked());
        write("dddd");
        EXPECT_TRUE(marked());
    }
    EXPECT_FALSE(marked());
    ASSERT_TRUE(openIn(path("ko"), "R", OpenMode::Shared));
    auto& r = db::areas().cur();
    ASSERT_TRUE(r.addIndex(path("ko.ntx")));
    const char* keys[] = {"aaaa", "bbbb", "cccc", "dddd"};
    for (const char* key : keys) EXPECT_TRUE(r.seek(rt::Value(key), false)) << key;
    EXPECT_EQ(r.recCount(), 4u);
}

// Rows appended under kept holds are gathered and go into the file
// together: each is checked against the keys as it is appended (written
// again under the same holds, it is found and replaced, not doubled), its
// bytes are read back before they are in the file, and a change of a
// record the file holds writes them out before itself, so the file always
// holds the changes in the order they were made.
TEST_F(DbTest, KeptWriteBatchesGatherTheAppendedRows) {
    auto& t0 = make("kg", {F("K", 'C', 4), F("V", 'C', 2)});
    t0.appendBlank();
    t0.put("K", rt::Value("aaaa"));
    t0.put("V", rt::Value("a1"));
    t0.createIndex(path("kg"), "K");
    db::areas().closeAll();
    ASSERT_TRUE(openIn(path("kg"), "W", OpenMode::Shared));
    auto& w = db::areas().cur();
    ASSERT_TRUE(w.addIndex(path("kg.ntx")));
    db::FileHandle table;
    ASSERT_TRUE(table.open(path("kg.dbf"), db::FileHandle::Mode::ReadOnly));
    const uint64_t size0 = table.size(), rl = 7;
    auto countOnDisk = [&] {
        unsigned char b[4];
        table.readAt(4, b, 4);
        return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    };
    auto write = [&](const char* key, const char* value) {
        db::WriteBatch batch(w);
        if (w.seek(rt::Value(key), false)) {
            EXPECT_TRUE(w.rlock()) << key;
            w.put("V", rt::Value(value));
        } else {
            EXPECT_TRUE(w.appendRecord(
                [&] {
                    w.put("K", rt::Value(key));
                    w.put("V", rt::Value(value));
                },
                false))
                << key;
        }
        w.commit();
        w.unlock();
    };
    {
        db::DeferredSync onDisk;  // as a walk's: the commits wait for it
        db::KeptWriteBatches kept;
        write("cccc", "c1");
        write("bbbb", "b1");
        EXPECT_EQ(table.size(), size0);
        EXPECT_EQ(countOnDisk(), 1u);
        ASSERT_TRUE(w.seek(rt::Value("bbbb"), false));
        EXPECT_EQ(w.recNo(), 3u);
        EXPECT_EQ(w.get("V").asText(), "b1");
        write("cccc", "c2");
        EXPECT_EQ(table.size(), size0 + 2 * rl);
        EXPECT_EQ(countOnDisk(), 3u);
        write("dddd", "d1");
        EXPECT_EQ(table.size(), size0 + 2 * rl);
        kept.giveBack();
        EXPECT_EQ(table.size(), size0 + 3 * rl);
        EXPECT_EQ(countOnDisk(), 4u);
    }
    ASSERT_TRUE(openIn(path("kg"), "R", OpenMode::Shared));
    auto& r = db::areas().cur();
    ASSERT_TRUE(r.addIndex(path("kg.ntx")));
    EXPECT_EQ(r.recCount(), 4u);
    const struct {
        const char* key;
        uint32_t rec;
        const char* value;
    } rows[] = {{"aaaa", 1, "a1"}, {"bbbb", 3, "b1"}, {"cccc", 2, "c2"}, {"dddd", 4, "d1"}};
    for (const auto& row : rows) {
        ASSERT_TRUE(r.seek(rt::Value(row.key), false)) << row.key;
        EXPECT_EQ(r.recNo(), row.rec) << row.key;
        EXPECT_EQ(r.get("V").asText(), row.value) << row.key;
    }
}

// Gathered rows the file refuses (here past a file size limit, after a
// part of them went in) are left out whole: the file is cut back where
// they began and its count stays, the order stays marked and is rebuilt
// at the next open, and the failure is told when the holds are given
// back, naming the table and whose rows were lost.
TEST_F(DbTest, GatheredRowsTheFileRefusesAreLeftOutAndTold) {
    auto& w = keyedShared("kf");
    ASSERT_TRUE(w.isOpen());
    db::FileHandle table;
    ASSERT_TRUE(table.open(path("kf.dbf"), db::FileHandle::Mode::ReadOnly));
    const uint64_t size0 = table.size();
    db::areas().takeWarnings();
    {
        db::DeferredSync onDisk;
        db::KeptWriteBatches kept;
        const std::pair<const char*, const char*> rows[] = {{"bbbb", "pracownik 2"}, {"cccc", "pracownik 3"}};
        for (const auto& [key, who] : rows) {
            db::RowOwner owner(who);
            db::WriteBatch batch(w);
            EXPECT_FALSE(w.seek(rt::Value(key), false)) << key;
            EXPECT_TRUE(w.appendRecord([&] { w.put("K", rt::Value(key)); }, false)) << key;
            w.commit();
            w.unlock();
        }
        support::withFileSizeLimit(size0 + 2, [&] { kept.giveBack(); });
    }
    const std::vector<std::string> told = db::areas().takeWarnings();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("W;"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("pracownik 2, pracownik 3"), std::string::npos) << told[0];
    EXPECT_EQ(table.size(), size0);
    ASSERT_TRUE(openIn(path("kf"), "R", OpenMode::Shared));
    auto& r = db::areas().cur();
    ASSERT_TRUE(r.addIndex(path("kf.ntx")));
    EXPECT_EQ(db::areas().takeWarnings().size(), 1u);  // the order rebuilt
    EXPECT_EQ(r.recCount(), 1u);
    EXPECT_TRUE(r.seek(rt::Value("aaaa"), false));
    EXPECT_FALSE(r.seek(rt::Value("bbbb"), false));
    EXPECT_FALSE(r.seek(rt::Value("cccc"), false));
}

// Two writers never wait on each other through kept holds: we keep the
// table's holds and wait for a key another user holds, while he, holding
// it, waits for our holds to write his row.  Our wait gives them back
// first, he writes and lets the key go, and we get it.  (Kept through the
// wait, both would wait until his alarm.)
TEST_F(DbTest, KeptWriteHoldsAreGivenBackBeforeWaitingForAKey) {
    auto& w = keyedShared("kd");
    ASSERT_TRUE(w.isOpen());
    db::KeyLock his;
    OtherWriter he(
        path("kd.dbf"), path("kd.ntx"), [&](db::Table& o) { return his.acquire(o, "kkkk"); },
        [&](db::Table& o) {
            db::WriteBatch batch(o);
            const bool added =
                !o.seek(rt::Value("kkkk"), false) && o.appendRecord([&] { o.put("K", rt::Value("kkkk")); }, false);
            o.commit();
            return added;
        });
    db::KeptWriteBatches kept;
    {
        db::WriteBatch batch(w);
        EXPECT_FALSE(w.seek(rt::Value("bbbb"), false));
        EXPECT_TRUE(w.appendRecord([&] { w.put("K", rt::Value("bbbb")); }, false));
        w.commit();
    }
    EXPECT_TRUE(he.letGo());
    if (he.started()) usleep(50000);  // he is waiting for our holds now, or about to
    db::KeyLock key;
    EXPECT_TRUE(he.started() && key.acquire(w, "kkkk"));
    const int rc = he.exitCode();
    ASSERT_NE(rc, -1) << "the other writer waited until his alarm";
    EXPECT_EQ(rc, 0);
    ASSERT_TRUE(w.seek(rt::Value("kkkk"), false));
    EXPECT_EQ(w.recNo(), 3u);
}

// A walk writing one key after another under kept write holds keeps each
// key it releases locked until the holds go (another writer of the table
// waits for those anyway), then frees them all with the holds: by
// giveBack(), before a wait, when the last scope ends and when the table
// is closed.  A key still in use when they go keeps its lock.
TEST_F(DbTest, KeysReleasedUnderKeptWriteHoldsGoWithTheHolds) {
    auto& w = keyedShared("kk");
    ASSERT_TRUE(w.isOpen());
    db::FileHandle other;  // another user
    ASSERT_TRUE(other.open(path("kk.dbf"), db::FileHandle::Mode::ReadWrite));
    auto free = [&](uint64_t start, uint64_t len) {
        if (!other.tryLock(start, len, true)) return false;
        other.unlock(start, len);
        return true;
    };
    auto keysFree = [&] { return free(db::lockbase::kKey, db::lockbase::kKeySlots); };
    // The key's slot as every process finds it (FNV-1a of the key's bytes).
    auto keyFree = [&](const std::string& key) {
        uint64_t h = 1469598103934665603ULL;
        for (unsigned char c : key) h = (h ^ c) * 1099511628211ULL;
        return free(db::lockbase::kKey + h % db::lockbase::kKeySlots, 1);
    };
    // As the payroll write-back writes a row: the key, then the batch.
    auto write = [&](const char* key) {
        db::KeyLock held;
        ASSERT_TRUE(held.acquire(w, key));
        db::WriteBatch batch(w);
        EXPECT_FALSE(w.seek(rt::Value(key), false)) << key;
        EXPECT_TRUE(w.appendRecord([&] { w.put("K", rt::Value(key)); }, false)) << key;
        w.commit();
    };
    write("zzzz");
    EXPECT_TRUE(keysFree());  // no kept holds: the key went at once
    {
        db::KeptWriteBatches kept;
        write("bbbb");
        write("cccc");
        EXPECT_FALSE(keyFree("bbbb"));
        EXPECT_FALSE(keyFree("cccc"));
        kept.giveBack();
        EXPECT_TRUE(keysFree());
        write("dddd");
        EXPECT_FALSE(keyFree("dddd"));
        rt::beforeWait();
        EXPECT_TRUE(keysFree());
        write("eeee");
        {
            db::KeyLock inUse;
            ASSERT_TRUE(inUse.acquire(w, "ffff"));
            kept.giveBack();
            EXPECT_TRUE(keyFree("eeee"));
            EXPECT_FALSE(keyFree("ffff"));
            EXPECT_TRUE(free(db::lockbase::kKey, 1));
            EXPECT_TRUE(free(db::lockbase::kKey + db::lockbase::kKeySlots - 1, 1));
        }
        EXPECT_TRUE(keysFree());
        write("gggg");
        EXPECT_FALSE(keyFree("gggg"));
    }
    EXPECT_TRUE(keysFree());
    {
        db::KeptWriteBatches kept;
        write("hhhh");
        EXPECT_FALSE(keyFree("hhhh"));
        db::areas().close(w.area());
        EXPECT_TRUE(keysFree());
    }
}

// We keep a key under kept write holds and wait for a key another user
// holds, while he, holding it, waits for the key we keep.  Our wait gives
// the kept key back with the holds: he gets it, writes, lets both go, and
// we get ours.  (Kept through the wait, both would wait until his alarm.)
TEST_F(DbTest, KeptKeysAreGivenBackBeforeWaitingForAKey) {
    auto& w = keyedShared("kx");
    ASSERT_TRUE(w.isOpen());
    db::KeyLock his, ours;
    OtherWriter he(
        path("kx.dbf"), path("kx.ntx"), [&](db::Table& o) { return his.acquire(o, "kkkk"); },
        [&](db::Table& o) {
            if (!ours.acquire(o, "bbbb")) return false;
            db::WriteBatch batch(o);
            return o.seek(rt::Value("bbbb"), false);
        });
    db::KeptWriteBatches kept;
    {
        db::KeyLock held;
        ASSERT_TRUE(held.acquire(w, "bbbb"));
        db::WriteBatch batch(w);
        EXPECT_FALSE(w.seek(rt::Value("bbbb"), false));
        EXPECT_TRUE(w.appendRecord([&] { w.put("K", rt::Value("bbbb")); }, false));
        w.commit();
    }
    EXPECT_TRUE(he.letGo());
    if (he.started()) usleep(50000);  // he is waiting for the key we keep now, or about to
    db::KeyLock key;
    EXPECT_TRUE(he.started() && key.acquire(w, "kkkk"));
    const int rc = he.exitCode();
    ASSERT_NE(rc, -1) << "the other writer waited until his alarm";
    EXPECT_EQ(rc, 0);
}

// A key lock of a table open shared goes through a handle the table keeps
// from one lock to the next: each release frees the key for other users, a
// second lock held at the same time keeps its key when the first goes, and
// a lock outlives the close of its table.
TEST_F(DbTest, KeyLocksThroughTheTablesKeptHandle) {
    db::Table::create(path("kl.dbf"), {F("K", 'C', 4)});
    ASSERT_TRUE(openIn(path("kl.dbf"), "KL", OpenMode::Shared));
    auto& t = db::areas().cur();
    db::FileHandle other;  // another user, over every key's slot
    ASSERT_TRUE(other.open(path("kl.dbf"), db::FileHandle::Mode::ReadWrite));
    auto keysFree = [&] {
        if (!other.tryLock(db::lockbase::kKey, db::lockbase::kKeySlots, true)) return false;
        other.unlock(db::lockbase::kKey, db::lockbase::kKeySlots);
        return true;
    };
    for (int round = 0; round < 2; ++round) {
        db::KeyLock a;
        ASSERT_TRUE(a.acquire(t, "aaaa"));
        EXPECT_FALSE(keysFree());
        a.release();
        EXPECT_TRUE(keysFree()) << round;
    }
    {
        db::KeyLock a, b;
        ASSERT_TRUE(a.acquire(t, "aaaa"));
        ASSERT_TRUE(b.acquire(t, "zzzz"));
        a.release();
        EXPECT_FALSE(keysFree());
        db::areas().closeAll();
        EXPECT_FALSE(keysFree());
    }
    EXPECT_TRUE(keysFree());
}

// A child made by fork after its parent's key lock left the handle kept
// must not lock through that handle: the open file would be shared, and the
// child would get a key its parent holds.  The child here waits for the key
// until an alarm ends it.
TEST_F(DbTest, ForkedChildDoesNotShareTheKeptKeyLockHandle) {
    db::Table::create(path("kf.dbf"), {F("K", 'C', 4)});
    ASSERT_TRUE(openIn(path("kf.dbf"), "KF", OpenMode::Shared));
    auto& t = db::areas().cur();
    {
        db::KeyLock warm;
        ASSERT_TRUE(warm.acquire(t, "aaaa"));
    }
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    if (pid == 0) {
        char c = 0;
        if (read(ready[0], &c, 1) != 1) _exit(97);
        alarm(1);
        db::KeyLock mine;
        _exit(mine.acquire(t, "aaaa") ? 1 : 0);
    }
    db::KeyLock held;
    ASSERT_TRUE(held.acquire(t, "aaaa"));
    ASSERT_EQ(write(ready[1], "x", 1), 1);
    int status = 0;
    waitpid(pid, &status, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) << "the child got the key its parent holds";
}

// Record locks kept over a walk's batch (db::KeptRecordLocks): each record
// worked on is locked when its work begins and stays locked to the batch's
// end; a wait gives back every kept one but the record at hand, the
// batch's end gives back all, and nothing of another user's goes with them.
TEST_F(DbTest, RecordLocksKeptOverABatchGoTogether) {
    auto& t = make("kr", {F("A", 'C', 3)}, OpenMode::Shared);
    for (int i = 1; i <= 6; ++i) {
        ASSERT_TRUE(t.appendBlank());
        t.put("A", rt::Value(std::to_string(i)));
    }
    t.unlock();
    const std::string p = path("kr.dbf");
    // The records 1..6 another process finds locked, as bits.
    auto lockedForThem = [&] {
        return inChild([&] {
            if (!openIn(p, "THEIRS", OpenMode::Shared)) return 100;
            auto& o = db::areas().cur();
            int locked = 0;
            for (uint32_t r = 1; r <= 6; ++r) {
                o.goTo(r);
                if (!o.rlock()) locked |= 1 << (r - 1);
            }
            return locked;
        });
    };
    auto bit = [](std::initializer_list<int> recs) {
        int b = 0;
        for (int r : recs) b |= 1 << (r - 1);
        return b;
    };
    // A second user of this process holds record 5.
    auto& w = db::areas();
    ASSERT_EQ(w.use(p, "PEER", OpenMode::Shared, 9).message(), "");
    db::Table& peer = *w.at(9);
    peer.goTo(5);
    ASSERT_TRUE(peer.rlock());
    {
        db::KeptRecordLocks kept(t);
        ASSERT_EQ(db::KeptRecordLocks::over(t), &kept);
        EXPECT_EQ(db::KeptRecordLocks::over(peer), nullptr);
        for (uint32_t r : {1u, 2u}) {
            t.goTo(r);
            ASSERT_TRUE(kept.lockCurrent());
            kept.endWork();
        }
        EXPECT_EQ(lockedForThem(), bit({1, 2, 5}));
        // What they wrote before our lock is what we work on.
        t.goTo(3);
        ASSERT_EQ(theyWriteRecordThree(p), 0);
        ASSERT_TRUE(kept.lockCurrent());
        EXPECT_EQ(t.get("A").asText(), "zzz");
        // A wait in the middle of his work: only his record stays ours.  A
        // child made by fork, sharing our open files, gives back none of
        // ours when it waits.
        EXPECT_EQ(inChild([] {
                      rt::beforeWait();
                      return 0;
                  }),
                  0);
        EXPECT_EQ(lockedForThem(), bit({1, 2, 3, 5}));
        rt::beforeWait();
        EXPECT_EQ(lockedForThem(), bit({3, 5}));
        kept.endWork();
        // The same record again, kept from before: a wait leaves it ours.
        // Then one another user holds: refused, and the batch goes on.
        t.goTo(3);
        EXPECT_TRUE(kept.lockCurrent());
        rt::beforeWait();
        EXPECT_EQ(lockedForThem(), bit({3, 5}));
        kept.endWork();
        t.goTo(5);
        EXPECT_FALSE(kept.lockCurrent());
        kept.endWork();
        t.goTo(4);
        ASSERT_TRUE(kept.lockCurrent());
        kept.endWork();
        EXPECT_EQ(lockedForThem(), bit({3, 4, 5}));
        kept.giveBack();
        EXPECT_EQ(lockedForThem(), bit({5}));
        // A wait between records gives back all of them; so does the end.
        t.goTo(6);
        ASSERT_TRUE(kept.lockCurrent());
        kept.endWork();
        rt::beforeWait();
        EXPECT_EQ(lockedForThem(), bit({5}));
        for (uint32_t r : {1u, 2u}) {
            t.goTo(r);
            ASSERT_TRUE(kept.lockCurrent());
            kept.endWork();
        }
        EXPECT_EQ(lockedForThem(), bit({1, 2, 5}));
    }
    EXPECT_EQ(lockedForThem(), bit({5}));
    EXPECT_TRUE(t.lockedRecords().empty());
    // Closed with locks kept: they go with the table, and the batch's end
    // touches nothing of it.
    {
        db::KeptRecordLocks kept(t);
        t.goTo(1);
        ASSERT_TRUE(kept.lockCurrent());
        kept.endWork();
        t.close();
        EXPECT_EQ(lockedForThem(), bit({5}));
        EXPECT_EQ(db::KeptRecordLocks::over(t), nullptr);
    }
    peer.unlock();
}
