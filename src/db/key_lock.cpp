#include "db/key_lock.h"

#include "db/table.h"

namespace db {

bool KeyLock::acquire(const Table& table, std::string_view key) {
    release();
    if (table.mode() == OpenMode::ReadOnly || !file_.open(table.path(), FileHandle::Mode::ReadWrite)) return false;
    // FNV-1a: the same key gives the same slot in every process.
    uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : key) h = (h ^ c) * 1099511628211ULL;
    slot_ = lockbase::kKey + h % lockbase::kKeySlots;
    if (!file_.waitLock(slot_, 1, true)) {
        file_.close();
        return false;
    }
    return true;
}

void KeyLock::release() {
    if (!file_.isOpen()) return;
    file_.unlock(slot_, 1);
    file_.close();
}

}  // namespace db
