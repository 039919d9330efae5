#pragma once
// A lock on one key of a table: what a writer holds from the seek that finds
// the key missing to the append that adds it, so that two writers of the
// same key (two users, or two processes) never both append it.  Two writers
// of other keys go on side by side.
//
// The lock is a byte of the table's file far beyond its data and every
// other lock (lockbase::kKey plus one of kKeySlots slots chosen by the key:
// keys that share a slot only wait for each other), taken through a handle
// of the lock's own, so it neither disturbs nor is released by the table's
// record and file locks (the handle's locks are open-file-description locks;
// on a kernel without them the classic locks of the fallback would be
// dropped with every lock of the process on the file when it closes).  A
// table open shared keeps that handle from one lock to the next; one open
// exclusively, or a second lock on the same table at once, opens its own.

#include <memory>
#include <string_view>

#include "db/file_handle.h"
#include "db/table.h"

namespace db {

class KeyLock {
public:
    KeyLock() = default;
    ~KeyLock() { release(); }
    KeyLock(const KeyLock&) = delete;
    KeyLock& operator=(const KeyLock&) = delete;

    // Waits until the key of the table is free and holds it; false when the
    // table's file cannot be opened for writing (a table open read-only).
    bool acquire(Table& table, std::string_view key);
    void release();

private:
    std::shared_ptr<Table::KeyLockFile> file_;
    uint64_t slot_ = 0;
};

}  // namespace db
