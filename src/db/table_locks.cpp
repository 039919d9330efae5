#include "db/table.h"
#include "db/table_internal.h"

#include <set>
#include <algorithm>
#include <optional>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "db/field_codec.h"
#include "db/work_areas.h"
#include "rt/error.h"
#include "rt/path.h"
#include "rt/settings.h"
#include "rt/stale_temps.h"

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
}  // namespace db
