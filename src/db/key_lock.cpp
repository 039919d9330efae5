#include "db/key_lock.h"

#include <pthread.h>
#include <unistd.h>

namespace db {

namespace {

// This process's id, asked of the kernel once and again in a child made by
// fork (a writer of one key after another would otherwise ask it at every
// lock).
long processId() {
    static long pid = [] {
        ::pthread_atfork(nullptr, nullptr, [] { pid = static_cast<long>(::getpid()); });
        return static_cast<long>(::getpid());
    }();
    return pid;
}

}  // namespace

bool KeyLock::acquire(Table& table, std::string_view key) {
    release();
    if (table.mode() == OpenMode::ReadOnly) return false;
    std::shared_ptr<Table::KeyLockFile> f;
    const long self = processId();
    auto& kept = table.keyLockFile_;
    if (kept && kept->owner != self) kept.reset();  // the parent's, inherited through fork
    if (table.mode() == OpenMode::Shared && kept && !kept->inUse) f = kept;
    if (!f) {
        f = std::make_shared<Table::KeyLockFile>();
        f->owner = self;
        if (!f->file.open(table.path(), FileHandle::Mode::ReadWrite)) return false;
        if (table.mode() == OpenMode::Shared && !kept) kept = f;
    }
    // FNV-1a: the same key gives the same slot in every process.
    uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : key) h = (h ^ c) * 1099511628211ULL;
    slot_ = lockbase::kKey + h % lockbase::kKeySlots;
    f->inUse = true;
    f->slotInUse = slot_;  // before the wait: kept keys given back during it leave this one alone
    file_ = std::move(f);
    if (file_->allKeysKept) return true;
    // Under kept write holds every key's slot is taken at once when nobody
    // holds any (never waiting for it): the walk's next keys cost nothing,
    // and another writer of the table waits for the holds anyway.  They go
    // with the holds, in the one unlock the kept keys go in.
    if (file_->writesKept && file_->owner == self && file_->file.tryLock(lockbase::kKey, lockbase::kKeySlots, true)) {
        file_->allKeysKept = file_->keysKept = true;
        return true;
    }
    if (!file_->file.waitLock(slot_, 1, true)) {
        file_->inUse = false;
        file_.reset();
        return false;
    }
    return true;
}

void KeyLock::release() {
    if (!file_) return;
    if (file_->writesKept && file_->owner == processId()) file_->keysKept = true;
    else file_->file.unlock(slot_, 1);
    file_->inUse = false;
    file_.reset();
}

void KeyLock::releaseKept(Table::KeyLockFile& f) {
    f.writesKept = false;
    f.allKeysKept = false;
    if (!f.keysKept || f.owner != processId()) return;
    f.keysKept = false;
    if (!f.inUse) {
        f.file.unlock(lockbase::kKey, lockbase::kKeySlots);
        return;
    }
    // A lock going on keeps its key.  (A length of 0 would reach to the
    // end of every range.)
    const uint64_t end = lockbase::kKey + lockbase::kKeySlots;
    if (f.slotInUse > lockbase::kKey) f.file.unlock(lockbase::kKey, f.slotInUse - lockbase::kKey);
    if (f.slotInUse + 1 < end) f.file.unlock(f.slotInUse + 1, end - f.slotInUse - 1);
}

}  // namespace db
