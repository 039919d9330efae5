#include "db/key_lock.h"

#include <unistd.h>

namespace db {

bool KeyLock::acquire(Table& table, std::string_view key) {
    release();
    if (table.mode() == OpenMode::ReadOnly) return false;
    std::shared_ptr<Table::KeyLockFile> f;
    const long self = static_cast<long>(getpid());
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
