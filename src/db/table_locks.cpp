#include "db/table.h"
#include "db/table_internal.h"

#include <pthread.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include "db/work_areas.h"

namespace db {

// ---- locks ----------------------------------------------------------------------------

bool Table::isLocked(uint32_t rec) const {
    return fileLocked_ || std::find(locks_.begin(), locks_.end(), rec) != locks_.end();
}

std::vector<uint32_t> Table::lockedRecords() const { return locks_; }

bool Table::lockRecord(uint32_t rec) {
    settle();
    if (!shared()) return true;
    if (isLocked(rec)) return true;
    // A record lock is a write lock, which a file open for reading cannot
    // take: the system would refuse it every time.
    if (mode_ == OpenMode::ReadOnly) return false;
    if (!dbf_.tryLock(lockbase::kRecord + rec, 1, true)) return false;
    locks_.push_back(rec);
    // What another user wrote before we got the lock is what we now change.
    if (rec == recno_ && !eof_ && !dirty_) readRecord(rec);
    return true;
}

bool Table::rlock() {
    settle();
    if (!shared()) return true;
    flush();
    for (uint32_t l : locks_)
        if (l != recno_) dbf_.unlock(lockbase::kRecord + l, 1);
    bool had = std::find(locks_.begin(), locks_.end(), recno_) != locks_.end();
    locks_.clear();
    if (had || fileLocked_) {
        if (had) locks_.push_back(recno_);
        return true;
    }
    return lockRecord(recno_);
}

bool Table::flock() {
    settle();
    if (!shared()) return true;
    if (fileLocked_) return true;
    flush();
    if (!dbf_.tryLock(lockbase::kRecord, lockbase::kFileLen, true)) {
        // The failed attempt must not cost the record locks already held.
        for (uint32_t l : locks_) dbf_.tryLock(lockbase::kRecord + l, 1, true);
        return false;
    }
    locks_.clear();
    fileLocked_ = true;
    if (!eof_ && !dirty_) readRecord(recno_);
    return true;
}

void Table::unlock() {
    flush();
    if (!shared()) return;
    if (headerDirty_) writeHeaderCount();
    // Every record or file lock this handle takes is in the list or the
    // flag: with none of them there is nothing to give back.
    if (!locks_.empty() || fileLocked_) dbf_.unlock(lockbase::kRecord, lockbase::kFileLen);
    locks_.clear();
    fileLocked_ = false;
}

void Table::unlockRecord(uint32_t rec) {
    flush();
    if (!shared()) return;
    auto it = std::find(locks_.begin(), locks_.end(), rec);
    if (it != locks_.end()) {
        dbf_.unlock(lockbase::kRecord + rec, 1);
        locks_.erase(it);
    }
}
// ---- record locks kept over a batch of work -----------------------------------------

namespace {

// The calling thread's KeptRecordLocks, innermost first.  Plain data: a
// child made by fork shares its parent's open files and their locks, so it
// forgets them and gives back none of the parent's.
thread_local KeptRecordLocks* t_recordLocks = nullptr;

}  // namespace

KeptRecordLocks::KeptRecordLocks(Table& t) {
    static const bool forkForgets = (pthread_atfork(nullptr, nullptr, [] { t_recordLocks = nullptr; }), true);
    (void)forkForgets;
    if (!t.isOpen() || !t.shared()) return;
    hookWaits();
    t_ = &t;
    owner_ = t.owner_;
    area_ = t.area_;
    openId_ = t.openId_;
    outer_ = t_recordLocks;
    t_recordLocks = this;
}

KeptRecordLocks::~KeptRecordLocks() {
    KeptRecordLocks** link = &t_recordLocks;
    while (*link && *link != this) link = &(*link)->outer_;
    if (!*link) return;  // never listed, or forgotten in a child
    giveBack();
    *link = outer_;
}

Table* KeptRecordLocks::live() const {
    if (!t_) return nullptr;
    // Closing an area destroys its table: it is looked for in its area
    // before it is touched.
    if (owner_ && owner_->at(area_) != t_) return nullptr;
    return t_->openId_ == openId_ && t_->isOpen() ? t_ : nullptr;
}

KeptRecordLocks* KeptRecordLocks::over(const Table& t) {
    for (KeptRecordLocks* k = t_recordLocks; k; k = k->outer_)
        if (k->t_ == &t && k->live()) return k;
    return nullptr;
}

bool KeptRecordLocks::lockCurrent() {
    Table* t = live();
    if (!t) return false;
    t->settle();
    ++working_;
    workRec_ = t->recno_;
    // Nothing kept: whatever the table holds is not ours to keep, and goes
    // as RLOCK lets it go.
    if (kept_.empty()) return t->rlock();
    t->flush();
    return t->lockRecord(workRec_);
}

void KeptRecordLocks::endWork() {
    if (working_ > 0) --working_;
    Table* t = live();
    if (!t) {
        kept_.clear();
        return;
    }
    t->flush();
    if (t->fileLocked_ || t->headerDirty_) {
        t->unlock();
        kept_.clear();
        return;
    }
    kept_ = t->locks_;
}

void KeptRecordLocks::giveBack() {
    Table* t = live();
    if (!t || kept_.empty()) {
        kept_.clear();
        return;
    }
    const bool working = working_ > 0;
    const auto held = [t](uint32_t rec) {
        return std::find(t->locks_.begin(), t->locks_.end(), rec) != t->locks_.end();
    };
    std::vector<uint32_t> going;
    for (uint32_t rec : std::exchange(kept_, {}))
        if (!(working && rec == workRec_) && held(rec)) going.push_back(rec);
    if (going.empty()) return;
    const bool workHeld = working && held(workRec_);
    const size_t others = t->locks_.size() - (workHeld ? 1 : 0);
    if (t->fileLocked_ || others != going.size()) {
        // The work at hand holds locks of its own besides: only the kept ones go.
        for (uint32_t rec : going) {
            t->dbf_.unlock(lockbase::kRecord + rec, 1);
            t->locks_.erase(std::find(t->locks_.begin(), t->locks_.end(), rec));
        }
        return;
    }
    // Every record lock the table holds goes, in one unlock of the whole
    // range (two, around the record being worked on).
    if (workHeld) {
        t->dbf_.unlock(lockbase::kRecord, workRec_);
        t->dbf_.unlock(lockbase::kRecord + workRec_ + 1, lockbase::kFileLen - workRec_ - 1);
        t->locks_.assign(1, workRec_);
    } else {
        t->dbf_.unlock(lockbase::kRecord, lockbase::kFileLen);
        t->locks_.clear();
    }
}

void KeptRecordLocks::giveBackAll() {
    for (KeptRecordLocks* k = t_recordLocks; k; k = k->outer_) k->giveBack();
}

}  // namespace db
