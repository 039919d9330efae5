// A batch of reads (db::ReadBatch) never keeps another user's change
// waiting while the program waits for a key: the wait gives the batch's lock
// back first.  A look at the keyboard that does not wait keeps it, as does
// the headless back end, whose keys are its script's.

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "db/work_areas.h"
#include "fixture.h"
#include "tui/keyboard.h"

namespace {

using tuitest::CheckingKeys;

// Waits (at most a minute) for the child's end; its exit status, or -1.
int endOf(pid_t pid) {
    for (int i = 0; i < 6000; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

class ReadBatchWait : public tuitest::Headless {
protected:
    void SetUp() override {
        tuitest::Headless::SetUp();
        char tmpl[] = "/tmp/tuibatchXXXXXX";
        dir_ = mkdtemp(tmpl);
        db::areas().closeAll();
        db::FieldDef k;
        k.name = "K";
        k.type = 'C';
        k.len = 4;
        db::Table::create(dbf(), {k});
        ASSERT_EQ(db::areas().use(dbf(), "t", db::OpenMode::Exclusive, 1).message(), "");
        db::Table& t = db::areas().cur();
        for (const char* key : {"aaaa", "bbbb", "cccc"}) {
            ASSERT_TRUE(t.appendBlank());
            t.put("K", rt::Value(key));
        }
        t.createIndex(dir_ + "/t", "K");
        db::areas().closeAll();
        ASSERT_EQ(db::areas().use(dbf(), "t", db::OpenMode::Shared, 1).message(), "");
        ASSERT_TRUE(db::areas().cur().addIndex(dir_ + "/t.ntx"));
    }
    void TearDown() override {
        tui::screen().setBackend(h);
        db::areas().closeAll();
        std::filesystem::remove_all(dir_);
        tuitest::Headless::TearDown();
    }
    std::string dbf() const { return dir_ + "/t.dbf"; }
    bool othersMayWrite() {
        db::FileHandle other;
        if (!other.open(dir_ + "/t.ntx", db::FileHandle::Mode::ReadWrite)) return false;
        const bool got = other.tryLock(db::lockbase::kIndex, 1, true);
        if (got) other.unlock(db::lockbase::kIndex, 1);
        return got;
    }
    // Another user's change, started now and waiting for our holds, gets
    // its turn at a key wait and ends; a look at the keys that does not
    // wait keeps the holds (he still waits).
    void writerEndsAtAKeyWait(CheckingKeys& keys) {
        const pid_t writer = otherUserChanges();
        int writerEnded = -2;
        keys.onRead = [&](int timeoutMs) {
            if (timeoutMs == 0) {
                EXPECT_FALSE(othersMayWrite());
            } else {
                writerEnded = endOf(writer);
            }
        };
        EXPECT_EQ(tui::inkey(), 0);
        EXPECT_EQ(tui::inkey(0.0), 'x');
        EXPECT_EQ(writerEnded, 0);
        keys.onRead = [](int) {};
    }
    // Another process changes key "bbbb" to "zzzz", waiting as long as it
    // must for the index's lock.
    pid_t otherUserChanges() {
        pid_t pid = fork();
        if (pid != 0) return pid;
        int rc = 1;
        try {
            db::Table other(nullptr, 1);
            if (other.open(dbf(), "w", db::OpenMode::Shared) && other.addIndex(dir_ + "/t.ntx") &&
                other.seek(rt::Value("bbbb"), false) && other.rlock()) {
                other.put("K", rt::Value("zzzz"));
                other.unlock();
                rc = 0;
            }
        } catch (...) {
            rc = 2;
        }
        _exit(rc);
    }
    std::string dir_;
};

}  // namespace

TEST_F(ReadBatchWait, AWriterWaitingOnABatchGetsItsTurnBeforeAKeyWait) {
    db::Table& t = db::areas().cur();
    CheckingKeys keys;
    tui::screen().setBackend(&keys);
    db::ReadBatch batch(t);
    ASSERT_TRUE(t.seek(rt::Value("aaaa"), false));
    ASSERT_FALSE(othersMayWrite());
    writerEndsAtAKeyWait(keys);
    // The batch goes on: its next seek takes the lock again and finds the
    // other user's change.
    EXPECT_FALSE(t.seek(rt::Value("bbbb"), false));
    EXPECT_TRUE(t.seek(rt::Value("zzzz"), false));
    EXPECT_FALSE(othersMayWrite());
    // A timed wait gives it back too.
    keys.onRead = [&](int timeoutMs) { EXPECT_TRUE(othersMayWrite()) << timeoutMs; };
    EXPECT_EQ(tui::inkey(0.5), 'x');
}

TEST_F(ReadBatchWait, ScriptedKeysKeepTheBatch) {
    db::Table& t = db::areas().cur();
    db::ReadBatch batch(t);
    ASSERT_TRUE(t.seek(rt::Value("cccc"), false));
    h->feed("ENTER");
    EXPECT_NE(tui::inkey(0.0), 0);
    EXPECT_FALSE(othersMayWrite());
}

// The write locks a walk keeps from one write batch to the next
// (db::KeptWriteBatches) are given back before a key wait as well: another
// user's change blocked by them ends while we wait, and the next batch
// takes them again.
TEST_F(ReadBatchWait, KeptWriteHoldsAreGivenBackBeforeAKeyWait) {
    db::Table& t = db::areas().cur();
    CheckingKeys keys;
    tui::screen().setBackend(&keys);
    db::KeptWriteBatches kept;
    {
        db::WriteBatch batch(t);
        ASSERT_FALSE(t.seek(rt::Value("dddd"), false));
        ASSERT_TRUE(t.appendRecord([&] { t.put("K", rt::Value("dddd")); }, false));
        t.commit();
    }
    ASSERT_FALSE(othersMayWrite());
    writerEndsAtAKeyWait(keys);
    {
        db::WriteBatch batch(t);
        EXPECT_FALSE(othersMayWrite());
        EXPECT_TRUE(t.seek(rt::Value("zzzz"), false));
    }
    EXPECT_FALSE(othersMayWrite());
}
