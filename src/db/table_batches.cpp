// The batches of one open table's reads and writes: a ReadBatch's hold of
// its order, a WriteBatch's holds of the append lock and the orders, and
// the holds KeptWriteBatches keep from one batch to the next (table.h says
// what each promises).

#include "db/table.h"
#include "db/table_internal.h"

#include <pthread.h>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "db/key_lock.h"
#include "db/work_areas.h"
#include "rt/wait.h"

namespace db {

namespace {

// The tables whose batch holds its order's lock now, on this thread.  Plain
// data with no destructor: tables closed while the program ends (after the
// thread's objects are gone) still find it.  A batch beyond the last slot
// holds nothing: each of its reads takes the lock alone.
constexpr size_t kHeldSlots = 32;
thread_local Table* t_held[kHeldSlots];
thread_local size_t t_heldCount = 0;

// The tables whose write holds an ended WriteBatch keeps, on this thread,
// and how many KeptWriteBatches live.  A batch beyond the last slot gives
// its holds back at its end, as without them.
thread_local Table* t_kept[kHeldSlots];
thread_local size_t t_keptCount = 0;
thread_local int t_keepWrites = 0;

void unlistKept(const Table* t) {
    for (size_t i = 0; i < t_keptCount; ++i)
        if (t_kept[i] == t) {
            t_kept[i] = t_kept[--t_keptCount];
            return;
        }
}

// What rt::beforeWait runs: every hold of the thread's batches, of reads
// and of ended writes.
void giveBackThreadsHolds() {
    giveBackReadBatches();
    KeptWriteBatches::giveBack();
    KeptRecordLocks::giveBackAll();
}

}  // namespace

void detail::hookWaits() {
    static const bool hooked = (rt::setBeforeWait(&giveBackThreadsHolds), true);
    (void)hooked;
}

ReadBatch::ReadBatch(Table& t) : t_(nullptr) {
    if (!t.isOpen() || !t.shared() || t.order_ == 0) return;
    // A change still in the buffer goes out now, under its own locks.  (A
    // table with one never waits for a parent's move, so nothing is sought
    // here.)
    if (t.batchDepth_ == 0 && t.dirty_) t.flush();
    hookWaits();
    ++t.batchDepth_;
    t_ = &t;
    owner_ = t.owner_;
    area_ = t.area_;
    openId_ = t.openId_;
}

Table* ReadBatch::live() const {
    if (!t_) return nullptr;
    // Closing an area destroys its table: it is looked for in its area
    // before it is touched.
    if (owner_ && owner_->at(area_) != t_) return nullptr;
    return t_->openId_ == openId_ && t_->isOpen() ? t_ : nullptr;
}

ReadBatch::~ReadBatch() {
    if (Table* t = live(); t && t->batchDepth_ > 0 && --t->batchDepth_ == 0) t->releaseReadBatch();
}

void ReadBatch::giveBack() {
    if (Table* t = live()) t->giveBatchHoldBack();
}

void giveBackReadBatches() {
    // Each give-back takes its table off the list.
    while (t_heldCount > 0) t_held[t_heldCount - 1]->giveBatchHoldBack();
}

void giveBackReadHoldsOver(const Table& writer) {
    for (size_t i = t_heldCount; i-- > 0;) {
        Table* held = t_held[i];
        bool same = held == &writer;
        if (!same && held->order_ > 0 && static_cast<size_t>(held->order_) <= held->orders_.size()) {
            const std::string& path = held->orders_[static_cast<size_t>(held->order_ - 1)]->ix.path();
            for (const auto& o : writer.orders_) same = same || o->ix.path() == path;
        }
        if (same) held->giveBatchHoldBack();
    }
}

void Table::takeBatchHold() {
    if (!shared() || order_ == 0 || t_heldCount == kHeldSlots) return;
    // A child made by fork shares its parent's open files and their locks:
    // nothing it does may give back the parent's batches through them.
    static const bool forkForgets = (pthread_atfork(nullptr, nullptr, [] { t_heldCount = 0; }), true);
    (void)forkForgets;
    // A damaged index throws here, before anything is held or listed.
    batchHold_.emplace(orders_[static_cast<size_t>(order_ - 1)]->ix);
    t_held[t_heldCount++] = this;
}

void Table::giveBatchHoldBack() {
    if (!batchHold_) return;
    countHeld_ = false;
    heldCopyCount_ = heldCopyNext_ = 0;
    batchHold_.reset();
    for (size_t i = 0; i < t_heldCount; ++i)
        if (t_held[i] == this) {
            t_held[i] = t_held[--t_heldCount];
            break;
        }
}

void Table::releaseReadBatch() {
    giveBatchHoldBack();
    countHeld_ = false;
    batchDepth_ = 0;
}

WriteBatch::WriteBatch(Table& t) : t_(nullptr) {
    t.settle();
    if (!t.isOpen() || t.mode() != OpenMode::Shared || t.writeBatchOpen_ || t.batchDepth_ > 0) return;
    t.flush();
    if (t.inWriteBatch_) {
        // The holds an ended batch kept: this one goes on under them.
        unlistKept(&t);
        t.writeBatchOpen_ = true;
        t_ = &t;
        return;
    }
    // A read batch of this process over the same files would wait on us.
    giveBackReadHoldsOver(t);
    // The append lock first, then the orders' in the order of their names,
    // as every append takes them: two writers never wait on each other
    // crosswise.
    if (!t.dbf_.waitLock(lockbase::kAppend, 1, true)) return;
    t.appendHeld_ = true;
    t.inWriteBatch_ = true;
    try {
        std::vector<NtxIndex*> orders;
        for (auto& o : t.orders_) orders.push_back(&o->ix);
        std::sort(orders.begin(), orders.end(), [](NtxIndex* a, NtxIndex* b) { return a->path() < b->path(); });
        for (NtxIndex* ix : orders) t.writeHolds_.push_back(std::make_unique<NtxIndex::WriteHold>(*ix));
        // Batches to be kept: their changes of the orders are one change,
        // begun unmarked (the first change that writes a key marks it).
        if (t_keepWrites > 0)
            for (NtxIndex* ix : orders) {
                ix->beginChange(false, false);
                t.changesKept_.push_back(ix);
            }
    } catch (...) {
        t.releaseWriteBatch();
        throw;
    }
    t.writeBatchOpen_ = true;
    t_ = &t;
}

WriteBatch::~WriteBatch() {
    if (!t_) return;
    t_->writeBatchOpen_ = false;
    // Kept for the next batch of the table while a KeptWriteBatches lives
    // (not when the batch ends by an error, nor when the table gave them
    // up meanwhile).  A change still in the buffer takes the locks of its
    // own when written, or nests in the kept ones.
    if (t_keepWrites > 0 && t_->inWriteBatch_ && std::uncaught_exceptions() == 0 && t_keptCount < kHeldSlots) {
        t_kept[t_keptCount++] = t_;
        if (t_->keyLockFile_) t_->keyLockFile_->writesKept = true;
        return;
    }
    t_->releaseWriteBatch();
}

void Table::releaseWriteBatch() {
    if (inWriteBatch_) countHeld_ = false;
    // The gathered records and the count first: the orders' pages then name
    // no record the file lacks.  A failure abandons the orders' change
    // (writeGathered) and is told below.
    if (!gathered_.empty()) {
        try {
            writeHeaderCount();
        } catch (const std::exception& e) {
            if (gatherFailure_.empty()) std::fprintf(stderr, "%s\n", e.what());
        }
    }
    // The shared change's pages and headers, its markers cleared.  A failure
    // leaves the index marked (abandoned by endChange), to be rebuilt: the
    // records are all in the table.  It cannot be thrown from here (a
    // batch's end, a wait, a close), and the next use of the index tells it.
    for (NtxIndex* ix : std::exchange(changesKept_, {})) {
        try {
            ix->endChange();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
        }
    }
    writeHolds_.clear();
    if (appendHeld_) dbf_.unlock(lockbase::kAppend, 1);
    appendHeld_ = false;
    inWriteBatch_ = false;
    writeBatchOpen_ = false;
    unlistKept(this);
    if (keyLockFile_) KeyLock::releaseKept(*keyLockFile_);
    // Told last, with nothing held: the warning may be shown, and waits.
    if (!gatherFailure_.empty()) {
        const std::string failure = std::exchange(gatherFailure_, {});
        try {
            if (owner_) owner_->warn(failure);
            else std::fprintf(stderr, "%s\n", failure.c_str());
        } catch (...) {
            std::fprintf(stderr, "%s\n", failure.c_str());
        }
    }
}

KeptWriteBatches::KeptWriteBatches() {
    hookWaits();
    // A child made by fork shares its parent's locks: it gives back none
    // of the parent's kept holds.
    static const bool forkForgets = (pthread_atfork(nullptr, nullptr, [] { t_keptCount = 0; }), true);
    (void)forkForgets;
    ++t_keepWrites;
}

KeptWriteBatches::~KeptWriteBatches() {
    if (--t_keepWrites == 0) giveBack();
}

void KeptWriteBatches::giveBack() {
    // Each give-back takes its table off the list.
    while (t_keptCount > 0) t_kept[t_keptCount - 1]->releaseWriteBatch();
}

}  // namespace db
