#pragma once
// A table held by this process so that no other user can open it: its open
// lock taken as an exclusive open takes it, nothing read, no work area
// used.  Two holds of one file share its lock, which goes with the last.
// This process's own opens of a table it holds are let through (the hold
// is theirs): an installation holds every table it will convert from
// before its first change to its end, and converts them through opens of
// its own, while the clerks' programs are refused it with the engine's
// usual words for a table in use.
//
// A hold belongs to the file it was taken on: a file renamed over the
// table's name later is not held by it (TableHold::take again).

#include <cstdint>
#include <string>

#include "db/file_handle.h"
#include "rt/status.h"

namespace db {

class TableHold {
public:
    TableHold() = default;
    ~TableHold() { release(); }
    TableHold(TableHold&& o) noexcept;
    TableHold& operator=(TableHold&& o) noexcept;
    TableHold(const TableHold&) = delete;
    TableHold& operator=(const TableHold&) = delete;

    // Holds the table at `path` (a DOS or host path; ".dbf" added where it
    // has no extension, as an open does).  A failure says why, as an open
    // would: another user has it open ("Baza ... jest ux`ywana przez innego
    // ux`ytkownika"), or the file cannot be opened.
    rt::Status take(const std::string& path);
    void release();
    bool isHeld() const { return id_.inode != 0 || id_.device != 0; }

    // Whether this process holds the file open in `f` (its open lock then
    // is this process's own).
    static bool holds(const FileHandle& f);

private:
    FileHandle::Id id_;  // of the file held; {0, 0} when none
};

}  // namespace db
