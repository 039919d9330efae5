#pragma once
// The family's entry lock check: two users of the same working directory
// must not run the same entry (an algorithm editor, a run that writes the
// payroll input) at once.  Each entry kind is one byte of the lock file
// "refuseLockedEntry.lck" in the working directory, write-locked (POSIX byte-range
// lock) while the entry runs; the lock goes when the menu call that took it
// returns, or when the process ends, whichever comes first.

#include <string>

namespace family::screen {

// True when another process holds entry n (the caller must not run); false
// when this process now holds it.  dir: the working directory (host path).
bool entryLocked(int n, const std::string& hostDir);
// BLOKADA(n): entryLocked in the working context's directory `_path_spec`;
// when another user holds the entry it says so in a message and answers
// true (the entry must not run).
bool refuseLockedEntry(int n);
// OKRESL_SYSTEM: the family's running system (`kav_system` when the
// working context names one, else the payroll system, 1).
int runningSystem();
// Gives back every entry this process holds.
void releaseEntryLocks();

// RAII: entry locks taken during a menu call are given back after it.
class EntryLockScope {
public:
    EntryLockScope() = default;
    ~EntryLockScope() { releaseEntryLocks(); }
    EntryLockScope(const EntryLockScope&) = delete;
    EntryLockScope& operator=(const EntryLockScope&) = delete;
};

}  // namespace family::screen
