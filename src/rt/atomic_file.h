#pragma once
// Writing a file so that it is either wholly there or not changed at all.
//
// Declarations, PDF copies and print files are written to a fresh temporary
// file in the target's directory (one without a name where the file system
// makes them, a hidden named one elsewhere) and given the target's name only
// once every byte is written, so a full disk or a crash never leaves a torn
// file under the name the user or the tax office will open.
//
// A file written alone (no batch) is flushed before it takes its name, but
// its directory is not: after a power cut it is there whole, or the old
// file (or none) is.  A run that writes thousands of files gives each its
// name as soon as it is written and leaves its durability to the batch it
// writes in (sync_batch.h), or has the files written beside it
// (background_writer.h).  docs/PERFORMANCE.md says it for the clerk's side.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rt/status.h"

namespace rt {

// A file as it stands: which file it is (device and inode) and what was
// last written into it (size, modification time).
struct FileIdentity {
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};
// What stands at `path` (links followed); nothing when nothing does.
std::optional<FileIdentity> identityOf(const std::filesystem::path& path);

// What a writer may replace when its file takes the target's name: what
// stands there, whatever it is (Any); nothing (Absent: a file made there
// since the writer looked stays); or only the very file the writer saw
// (Same: another in its place stays, one gone leaves the name free).  Two
// writers of this program give the name under a lock of the directory, so
// that neither replaces what the other put there after it looked: a file
// of another run, written into the same folder at the same time, is never
// replaced without the word of the clerk who saw it.
struct TargetCondition {
    enum class Kind : uint8_t { Any, Absent, Same };
    Kind kind = Kind::Any;
    FileIdentity seen;
    static TargetCondition absent() { return {Kind::Absent, {}}; }
    static TargetCondition same(const FileIdentity& file) { return {Kind::Same, file}; }
    // What stands at `path` now: Same of it, or Absent.
    static TargetCondition now(const std::filesystem::path& path);
};
// Whether a write failed because its target was not as its condition
// wanted (failureReason says so in the clerk's words).
bool targetChanged(const Status& failed);
// Those words (852): the file there was written meanwhile by another
// program or run, and it stays.
const std::string& targetChangedReason();
// The time now as the modification times of files count it (FileIdentity).
int64_t fileClockNow();

// Whether the file at `path` (as written, the target's text) still stands
// as this process last put it there under a condition other than Any;
// true where it put none there.  The file is forgotten: a run asks once,
// at its end, of the files it counts as written.
bool standsAsWritten(const std::string& path);
// The same of many files at once (a run's end asks of every file it
// wrote): of each path, in their order, 1 where it stands as written.
// The files are looked at on a few threads while the caller waits.
std::vector<char> standAsWritten(const std::vector<const std::string*>& paths);

// Writes data to path atomically.  On failure nothing is left behind (no
// temporary file, the old target untouched), and the status tells why.
// With `condition` the file takes the target's name only as it allows.
Status writeFileAtomically(const std::filesystem::path& path, std::string_view data,
                           const TargetCondition& condition = {});

// Copies an existing file to path atomically (same rules).
Status copyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to);
// The same for a work file, whose way to the disk its caller sees to (it
// flushes the file before anything relies on it, or removes it): the copy
// takes its name unflushed, so that a copy only read and then thrown away
// never waits for the disk.
Status copyWorkFile(const std::filesystem::path& from, const std::filesystem::path& to);

// writeFileAtomically for a thread other than the one that keeps the cached
// listings (path.h): they are not told of the file; the caller notes it
// (noteCreated) on that thread.
Status writeFileAtomicallyUnnoted(const std::filesystem::path& path, std::string_view data,
                                  const TargetCondition& condition = {});

// The wall time the calling thread has waited, since it started, for the
// disk to keep the files it wrote alone (the flush before such a file
// takes its name): for the benchmarks, to tell the disk's share of a
// caller's time from its own.
double threadAloneFlushSeconds();

// Files written into `dir` from now on get a named temporary file, as in a
// directory whose file system makes no file without a name (which a test
// of that way has no other means to choose).
void useNamedTemporaryFilesIn(const std::string& dir);

// Removes the temporary files that writers of this process's kind left in
// dir when they died (their pid no longer runs); once per directory and
// process.
void removeStaleAtomicTemps(const std::string& dir);

// A temporary file beside a target, renamed over the target by commit() and
// removed by the destructor when not committed.
class AtomicFile {
public:
    explicit AtomicFile(std::filesystem::path target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file.
    Status open();
    // What commit() may replace (Any until set).
    void requireTarget(const TargetCondition& condition) { condition_ = condition; }
    bool isOpen() const { return fd_ >= 0; }
    // Appends data.  Small writes are gathered in memory and reach the
    // temporary file in large blocks, so a print of many short lines costs
    // few system calls; a failure may therefore surface only at a later
    // write or at commit().  Once a write has failed, every later write and
    // the commit fail with it: a file missing some bytes never takes the
    // target's name.
    Status write(std::string_view data);
    // Writes what is gathered, flushes, closes and renames over the target.
    Status commit();
    // The same without the flush (and outside any batch's), for a work
    // file (copyWorkFile).
    Status commitUnflushed();
    // Closes and removes the temporary file; what was gathered is dropped.
    void discard();

    const std::filesystem::path& target() const { return target_; }
    // The temporary file's name; empty while the file has none (it is
    // given the target's at commit).
    const std::filesystem::path& tempPath() const { return temp_; }
    // The system's error number of the last failure (0 when none), for
    // callers that answer with it.
    int errorNumber() const { return errno_; }

private:
    friend class BackgroundWriter;
    friend Status writeFileAtomicallyUnnoted(const std::filesystem::path& path, std::string_view data,
                                             const TargetCondition& condition);
    // Writes the gathered bytes and then data to the temporary file.
    Status writeOut(std::string_view data);
    // Gives the file without a name the target's.
    Status nameUnnamed();
    // Gives the named temporary file the target's.
    Status nameNamed();
    // commit(); `noteTarget` tells the cached listings of the new file,
    // which only the thread that keeps them may do; `flush` false leaves
    // the file's way to the disk to the caller.
    Status commitFile(bool noteTarget, bool flush = true);

    std::filesystem::path target_;
    std::filesystem::path temp_;  // empty while the file has no name
    int fd_ = -1;
    bool unnamed_ = false;  // made without a name (O_TMPFILE), named at commit
    uint64_t size_ = 0;     // bytes written
    uint64_t out_ = 0;      // of them, in the temporary file
    uint64_t begun_ = 0;    // of those, the bytes whose writing to the disk was begun (writeOut)
    int errno_ = 0;
    std::string pending_;  // written but not yet in the temporary file
    Status failed_;        // the first failed write, kept for commit
    TargetCondition condition_;
};

}  // namespace rt
