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
    file_ = std::move(f);
    if (!file_->file.waitLock(slot_, 1, true)) {
        file_->inUse = false;
        file_.reset();
        return false;
    }
    return true;
}

void KeyLock::release() {
    if (!file_) return;
    file_->file.unlock(slot_, 1);
    file_->inUse = false;
    file_.reset();
}

}  // namespace db
