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
// A walk writing one key after another under kept write holds
// (db::KeptWriteBatches) keeps the keys it released on that handle until
// the holds are given back (before every wait among them) and frees them
// then in one unlock: another writer of the table waits for those holds
// anyway.  Its next key under the same holds takes every key's slot in one
// lock when none is held by anyone (it never waits for that), and the keys
// after it cost nothing.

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
    // Frees the key; while the table keeps the holds of its ended write
    // batches (db::KeptWriteBatches), the key stays locked until they are
    // given back, and goes with them.
    void release();
    // Frees the keys released under kept holds (the table's holds going):
    // every key slot of the handle but the one a lock uses now.
    static void releaseKept(Table::KeyLockFile& f);

private:
    std::shared_ptr<Table::KeyLockFile> file_;
    uint64_t slot_ = 0;
};

}  // namespace db
