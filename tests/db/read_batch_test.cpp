// Batches of reads (db::ReadBatch) beside this process's own record locks,
// its other handles' changes and relations: a batch's lock is taken by its
// first read and given back before anything of this process would wait on
// it, and it changes nothing of what a walk sees or is told.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "db_fixture.h"
#include "rt/error.h"

using namespace dbtest;
using db::OpenMode;

namespace {

class ReadBatchTest : public DbTest {
protected:
    // A shared table K (keys "aaaa", "bbbb", "cccc") with its index, in a
    // new area under `alias`.
    db::Table& shared(const char* alias) {
        if (!made_) {
            auto& t = make("rb", {F("K", 'C', 4), F("V", 'C', 4)});
            for (const char* k : {"aaaa", "bbbb", "cccc"}) {
                t.appendBlank();
                t.put("K", rt::Value(k));
            }
            t.createIndex(path("rb"), "K");
            db::areas().closeAll();
            made_ = true;
        }
        if (rt::Status st = db::areas().use(path("rb.dbf"), alias, OpenMode::Shared, -1); !st)
            ADD_FAILURE() << st.message();
        db::Table& t = db::areas().cur();
        EXPECT_TRUE(t.addIndex(path("rb.ntx")));
        return t;
    }
    // Whether another user could take the index's lock for writing now.
    bool othersMayWrite(const std::string& index) {
        db::FileHandle other;
        if (!other.open(path(index), db::FileHandle::Mode::ReadWrite)) return false;
        const bool got = other.tryLock(db::lockbase::kIndex, 1, true);
        if (got) other.unlock(db::lockbase::kIndex, 1);
        return got;
    }
    bool made_ = false;
};

}  // namespace

// The record lock lies on the table's file, the batch's lock on the index's:
// taking and giving back one leaves the other held, whichever ends first.
TEST_F(ReadBatchTest, ARecordLockAndABatchOfOneProcessKeepEachOther) {
    db::Table& a = shared("A");
    db::Table& b = shared("B");
    auto bLocks = [&](uint32_t rec) {
        b.goTo(rec);
        const bool got = b.rlock();
        b.unlock();
        return got;
    };
    {
        db::ReadBatch batch(a);
        ASSERT_TRUE(a.seek(rt::Value("bbbb"), false));
        ASSERT_TRUE(a.rlock());
        EXPECT_FALSE(othersMayWrite("rb.ntx"));
        EXPECT_FALSE(bLocks(2));
        a.unlock();
        EXPECT_FALSE(othersMayWrite("rb.ntx"));  // the unlock left the batch's lock
        EXPECT_TRUE(bLocks(2));
        ASSERT_TRUE(a.seek(rt::Value("cccc"), false));
        ASSERT_TRUE(a.rlock());
    }
    EXPECT_TRUE(othersMayWrite("rb.ntx"));
    EXPECT_FALSE(bLocks(3));  // the batch's end left the record lock
    a.unlock();
    EXPECT_TRUE(bLocks(3));
}

// Another handle of this process changing the table waits for no batch of
// ours (it would wait for ever): the batch gives its lock back first, and
// its next seek takes it again and finds the change.  So does a change
// through the batch's own handle, and an append.
TEST_F(ReadBatchTest, AChangeByThisProcessGoesBeforeItsOwnBatch) {
    alarm(60);  // a change waiting on our own batch would never end
    db::Table& r = shared("R");
    db::Table& w = shared("W");
    db::ReadBatch batch(r);
    ASSERT_TRUE(r.seek(rt::Value("aaaa"), false));
    EXPECT_FALSE(othersMayWrite("rb.ntx"));
    ASSERT_TRUE(w.seek(rt::Value("bbbb"), false));
    ASSERT_TRUE(w.rlock());
    w.put("K", rt::Value("dddd"));
    w.unlock();
    EXPECT_TRUE(othersMayWrite("rb.ntx"));
    EXPECT_FALSE(r.seek(rt::Value("bbbb"), false));
    ASSERT_TRUE(r.seek(rt::Value("dddd"), false));
    EXPECT_EQ(r.recNo(), 2u);
    EXPECT_FALSE(othersMayWrite("rb.ntx"));
    ASSERT_TRUE(w.appendRecord([&] { w.put("K", rt::Value("bbbb")); }));
    w.unlock();
    ASSERT_TRUE(r.seek(rt::Value("bbbb"), false));
    EXPECT_EQ(r.recNo(), 4u);
    ASSERT_TRUE(r.rlock());
    r.put("V", rt::Value("x"));
    r.unlock();
    EXPECT_TRUE(othersMayWrite("rb.ntx"));
    ASSERT_TRUE(w.seek(rt::Value("bbbb"), false));
    EXPECT_EQ(w.get("V").asText(), "x   ");
    alarm(0);
}

// Every batch of the thread gives its lock back at once (what a wait of the
// program runs); each goes on, and its next read takes the lock again.
TEST_F(ReadBatchTest, GivingBackEveryBatchLeavesThemGoingOn) {
    db::Table& a = shared("A");
    db::Table& b = shared("B");
    db::ReadBatch one(a), two(b);
    EXPECT_TRUE(othersMayWrite("rb.ntx"));  // nothing read yet
    ASSERT_TRUE(a.seek(rt::Value("aaaa"), false));
    ASSERT_TRUE(b.seek(rt::Value("cccc"), false));
    db::giveBackReadBatches();
    EXPECT_TRUE(othersMayWrite("rb.ntx"));
    a.skip(1);
    EXPECT_EQ(a.get("K").asText(), "bbbb");
    EXPECT_FALSE(othersMayWrite("rb.ntx"));
    one.giveBack();
    EXPECT_TRUE(othersMayWrite("rb.ntx"));
}

// A related table in a batch still moves only when it is used, and an index
// of it whose change was cut short is told there, in the same words as
// without a batch.
TEST_F(ReadBatchTest, ARelatedTableInABatchMovesWhenUsedAndTellsItsIndexThere) {
    std::string told[2];
    for (bool batched : {false, true}) {
        SCOPED_TRACE(batched ? "in a batch" : "alone");
        db::areas().closeAll();
        made_ = false;
        db::Table& child = shared("C");
        std::filesystem::remove(path("par.dbf"));
        db::Table& parent = make("par", {F("K", 'C', 4)});
        for (const char* k : {"aaaa", "cccc"}) {
            parent.appendBlank();
            parent.put("K", rt::Value(k));
        }
        parent.setRelation(child.area(), parent.compile("K"));
        std::optional<db::ReadBatch> batch;
        if (batched) batch.emplace(child);
        parent.goTop();
        EXPECT_EQ(child.get("K").asText(), "aaaa");
        // Another user's change cut short: the marker stays in the header.
        int fd = ::open(path("rb.ntx").c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        const char one = 1;
        ASSERT_EQ(::pwrite(fd, &one, 1, 1023), 1);
        ::close(fd);
        if (batch) batch->giveBack();     // as a wait would
        EXPECT_NO_THROW(parent.skip(1));  // the parent's move only takes the key
        try {
            child.get("K");
            ADD_FAILURE() << "no error at the use";
        } catch (const rt::Error& e) {
            told[batched] = e.what();
        }
    }
    EXPECT_FALSE(told[0].empty());
    EXPECT_EQ(told[1], told[0]);
}

// A batch that outlives its table's close (an area closed and opened again
// under a walk) does nothing more: it neither touches the closed table nor
// ends the batch of the table opened in its place.
TEST_F(ReadBatchTest, ABatchOutlivingItsTableLeavesTheNextOneAlone) {
    db::Table& first = shared("A");
    const int area = first.area();
    std::optional<db::ReadBatch> old(std::in_place, first);
    ASSERT_TRUE(first.seek(rt::Value("aaaa"), false));
    db::areas().close(area);
    EXPECT_TRUE(othersMayWrite("rb.ntx"));
    old->giveBack();
    ASSERT_EQ(db::areas().use(path("rb.dbf"), "A", OpenMode::Shared, area).message(), "");
    db::Table& again = *db::areas().at(area);
    ASSERT_TRUE(again.addIndex(path("rb.ntx")));
    db::ReadBatch now(again);
    ASSERT_TRUE(again.seek(rt::Value("cccc"), false));
    old->giveBack();
    old.reset();
    EXPECT_FALSE(othersMayWrite("rb.ntx"));
}

// Another user holds a file this process is about to wait for, and waits
// himself to write the table this process reads in a batch: the batch is
// given back before this process waits, so he gets his turn and then lets
// go of what we wait for (held on, the two would wait on each other).
TEST_F(ReadBatchTest, ABatchIsGivenBackBeforeItsHolderWaitsForALock) {
    db::Table& a = shared("A");
    const std::string other = path("inny.lck");
    ::close(::open(other.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644));
    std::atomic<bool> holds{false}, wrote{false};
    db::ReadBatch batch(a);
    ASSERT_TRUE(a.seek(rt::Value("bbbb"), false));
    ASSERT_FALSE(othersMayWrite("rb.ntx"));
    std::thread user([&] {
        db::FileHandle his, index;
        if (!his.open(other, db::FileHandle::Mode::ReadWrite) || !his.tryLock(0, 1, true) ||
            !index.open(path("rb.ntx"), db::FileHandle::Mode::ReadWrite)) {
            holds = true;
            return;
        }
        holds = true;
        // He waits for the index at most five seconds, then gives up, so
        // that a batch held on fails the test instead of hanging it.
        for (int tries = 0; tries < 5000 && !wrote; ++tries) {
            if (index.tryLock(db::lockbase::kIndex, 1, true)) {
                index.unlock(db::lockbase::kIndex, 1);
                wrote = true;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        his.unlock(0, 1);
    });
    while (!holds) std::this_thread::yield();
    db::FileHandle mine;
    ASSERT_TRUE(mine.open(other, db::FileHandle::Mode::ReadWrite));
    EXPECT_TRUE(mine.waitLock(0, 1, true));
    user.join();
    EXPECT_TRUE(wrote);
    mine.unlock(0, 1);
    // The batch goes on: its next read takes the lock again.
    EXPECT_TRUE(a.seek(rt::Value("cccc"), false));
    EXPECT_FALSE(othersMayWrite("rb.ntx"));
}

// A record read again under a batch's hold comes from what the first read
// found, which no writer can have changed meanwhile (he needs the index's
// lock the batch holds): the same record each time, whichever of many the
// walk goes back to.  Once the hold is given back, another user's change
// is read anew: by the next seek, and by a record lock of the record the
// table stands on.
TEST_F(ReadBatchTest, ARecordReadAgainInsideTheHoldIsTheFilesAndAfterItAnotherUsersChange) {
    {
        auto& t = make("many", {F("K", 'C', 4), F("V", 'C', 4)});
        for (int i = 0; i < 20; ++i) {
            t.appendBlank();
            t.put("K", rt::Value(std::string(1, static_cast<char>('a' + i)) + "key"));
            t.put("V", rt::Value(std::to_string(100 + i)));
        }
        t.createIndex(path("many"), "K");
        db::areas().closeAll();
    }
    ASSERT_TRUE(db::areas().use(path("many.dbf"), "M", OpenMode::Shared, -1));
    db::Table& m = db::areas().cur();
    ASSERT_TRUE(m.addIndex(path("many.ntx")));
    auto keyOf = [](int i) { return std::string(1, static_cast<char>('a' + i)) + "key"; };
    // Another user writes V of record `rec` as a writer does: under the
    // index's lock (taken at once: the batch has given it back).
    auto otherWrites = [&](uint32_t rec, const char* v) {
        db::FileHandle dbf, ntx;
        ASSERT_TRUE(dbf.open(path("many.dbf"), db::FileHandle::Mode::ReadWrite));
        ASSERT_TRUE(ntx.open(path("many.ntx"), db::FileHandle::Mode::ReadWrite));
        ASSERT_TRUE(ntx.tryLock(db::lockbase::kIndex, 1, true));
        unsigned char h[12];
        dbf.readExact(0, h, sizeof h);
        const uint64_t headerLen = h[8] | (h[9] << 8), recordLen = h[10] | (h[11] << 8);
        dbf.writeAt(headerLen + (rec - 1) * recordLen + 1 + 4, v, 4);
        ntx.unlock(db::lockbase::kIndex, 1);
    };
    db::ReadBatch batch(m);
    // More records than the hold keeps copies of, gone back to out of order.
    for (int round = 0; round < 3; ++round)
        for (int i : {0, 5, 1, 12, 5, 0, 19, 7, 3, 9, 11, 2, 5, 13, 0, 17, 19}) {
            ASSERT_TRUE(m.seek(rt::Value(keyOf(i)), false));
            EXPECT_EQ(m.recNo(), static_cast<uint32_t>(i + 1));
            EXPECT_EQ(m.get("K").asText(), keyOf(i));
            EXPECT_EQ(m.get("V").asText(), std::to_string(100 + i) + " ");
        }
    db::giveBackReadBatches();
    otherWrites(6, "new1");
    ASSERT_TRUE(m.seek(rt::Value(keyOf(5)), false));
    EXPECT_EQ(m.get("V").asText(), "new1");
    batch.giveBack();
    otherWrites(6, "new2");
    ASSERT_TRUE(m.rlock());
    EXPECT_EQ(m.get("V").asText(), "new2");
    m.unlock();
    // Moved along a relation from one record to the next, the table reads
    // a few records after the one it lands on with it, never past the
    // last; one of those that another user changes once the hold is given
    // back is read anew.
    {
        auto& parent = make("par", {F("K", 'C', 4)});
        for (int i = 0; i < 20; ++i) {
            parent.appendBlank();
            parent.put("K", rt::Value(keyOf(i)));
        }
        parent.setRelation(m.area(), parent.compile("K"));
        int i = 0;
        for (parent.goTop(); !parent.eof(); parent.skip(1), ++i) {
            if (i == 6) {
                db::giveBackReadBatches();
                otherWrites(8, "new3");
            }
            EXPECT_EQ(m.recNo(), static_cast<uint32_t>(i + 1));
            EXPECT_EQ(m.get("V").asText(), i == 5   ? std::string("new2")
                                           : i == 7 ? std::string("new3")
                                                    : std::to_string(100 + i) + " ")
                << i;
        }
        EXPECT_EQ(i, 20);
    }
    // Walked forward by its own steps, in the index's order and in the
    // records', the table reads a few records ahead the same way: each
    // record as the file holds it, one changed by another user once the
    // hold is given back read anew, and the walk ends at the last record.
    for (int order : {1, 0}) {
        m.setOrder(order);
        const std::string changed = "ch" + std::to_string(order) + " ";
        int i = 0;
        for (m.goTop(); !m.eof(); m.skip(1), ++i) {
            if (i == 9) {
                db::giveBackReadBatches();
                otherWrites(11, changed.c_str());
            }
            const std::string before = i == 5   ? std::string("new2")
                                       : i == 7 ? std::string("new3")
                                                : std::to_string(100 + i) + " ";
            EXPECT_EQ(m.recNo(), static_cast<uint32_t>(i + 1));
            EXPECT_EQ(m.get("V").asText(), i == 10 ? changed.substr(0, 4) : before) << order << " " << i;
        }
        EXPECT_EQ(i, 20);
        db::giveBackReadBatches();
        otherWrites(11, "110 ");
    }
}

// Seeks one key after another under a batch's hold (the amounts of one
// employee after another, each seeking his archive records) read the
// records the order names next with the one found, where they lie near it
// in the file: a read of the file for several seeks, not one for each, and
// every seek still lands on its own record's bytes.
TEST_F(ReadBatchTest, SeeksAlongTheOrderReadTheNextRecordsTogether) {
    constexpr int kRecords = 120;
    auto keyOf = [](int i) {
        char k[8];
        std::snprintf(k, sizeof k, "k%03d", i);
        return std::string(k);
    };
    {
        auto& t = make("seq", {F("K", 'C', 4), F("V", 'C', 4)});
        // Pairs written the other way round: the file is near the order's
        // way, not in it.
        for (int i = 0; i < kRecords; ++i) {
            const int key = i % 2 == 0 ? i + 1 : i - 1;
            t.appendBlank();
            t.put("K", rt::Value(keyOf(key)));
            t.put("V", rt::Value(std::to_string(1000 + key)));
        }
        t.createIndex(path("seq"), "K");
        db::areas().closeAll();
    }
    ASSERT_TRUE(db::areas().use(path("seq.dbf"), "S", OpenMode::Shared, -1));
    db::Table& s = db::areas().cur();
    ASSERT_TRUE(s.addIndex(path("seq.ntx")));
    // The process's read calls so far, as the system counts them.
    auto readCalls = [] {
        std::ifstream io("/proc/self/io");
        std::string name;
        long long n = -1;
        while (io >> name)
            if (name == "syscr:") io >> n;
        return n;
    };
    if (readCalls() < 0) GTEST_SKIP() << "the system does not count a process's reads here";
    db::ReadBatch batch(s);
    ASSERT_TRUE(s.seek(rt::Value(keyOf(0)), false));  // the order's pages read
    const long long before = readCalls();
    for (int i = 1; i < kRecords; ++i) {
        ASSERT_TRUE(s.seek(rt::Value(keyOf(i)), false)) << i;
        EXPECT_EQ(s.get("K").asText(), keyOf(i));
        EXPECT_EQ(s.get("V").asText(), std::to_string(1000 + i));
    }
    EXPECT_LT(readCalls() - before, kRecords / 3);
}
