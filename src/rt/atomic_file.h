#pragma once
// Writing a file so that it is either wholly there or not changed at all.
//
// Declarations, PDF copies and print files are written to a fresh temporary
// file in the target's directory (one without a name where the file system
// makes them, a hidden named one elsewhere) and given the target's name only
// once every byte is written, so a full disk or a crash never leaves a torn
// file under the name the user or the tax office will open.
//
// A run that writes thousands of files cannot wait for the disk after each
// one: while a SyncBatch is alive, a file is given its name as soon as it
// is written, and the batch makes them all durable when it is flushed or
// ends.  While the run writes, a thread of the batch's flushes the file
// systems written on in rounds (the disk writes the files beside the run),
// and the batch's flush is one more flush of each file system (which also
// puts the renames on the disk); only when such a flush reports a failed
// write-back, and for a batch of a few files, is each file flushed by
// itself, to name the one that failed.  A file is still never seen half
// written by anybody while the system runs; only a power cut or a crash of
// the whole machine in the middle of such a run can leave a file of that
// run short or empty, and the run, being unfinished, is made again.  A
// file written alone (no batch) is flushed before it takes its name, but
// its directory is not: after a power cut it is there whole, or the old
// file (or none) is.  docs/PERFORMANCE.md says it for the clerk's side.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rt/status.h"

namespace rt {

// Writes data to path atomically.  On failure nothing is left behind (no
// temporary file, the old target untouched), and the status tells why.
Status writeFileAtomically(const std::filesystem::path& path, std::string_view data);

// Copies an existing file to path atomically (same rules).
Status copyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to);
// The same for a work file, whose way to the disk its caller sees to (it
// flushes the file before anything relies on it, or removes it): the copy
// takes its name unflushed, so that a copy only read and then thrown away
// never waits for the disk.
Status copyWorkFile(const std::filesystem::path& from, const std::filesystem::path& to);

// While a batch is alive (batches nest: the outermost one counts), a file
// written atomically takes its name as soon as it is written, and its
// durability waits for the batch, as the opening of this header says.
class SyncBatch {
public:
    SyncBatch();
    // Flushes what is still pending when the last batch ends; a failure
    // there can only be logged, so callers flush() first to report it.
    ~SyncBatch();
    SyncBatch(const SyncBatch&) = delete;
    SyncBatch& operator=(const SyncBatch&) = delete;

    // Makes every file committed so far durable (waiting first for the
    // files handed to writeFileInBackground); a failure when the system
    // reports that some of it could not be written.
    Status flush();

    // Whether a batch is alive.
    static bool active();
};

// Makes those of the files committed in the batch that its flush has still
// to do durable now, their data and their directories, and takes them off
// what the flush waits for.  For a file whose writing ends well before the
// batch does (a form printed in the middle of a walk): its disk's wait is
// then spent beside the run, not at its end.  A failure leaves them to the
// batch's flush, which tells it at its moment.
void flushFilesNow(const std::vector<std::string>& files);

// For the tests: the next `n` flushes of a whole file system report a
// failed write-back (EIO), as the system does after a disk error, so that
// how the batch's flush then finds and names the file can be seen.
void failFileSystemFlushesForTests(int n);

// writeFileAtomically for a thread other than the one that keeps the cached
// listings (path.h): they are not told of the file; the caller notes it
// (noteCreated) on that thread.
Status writeFileAtomicallyUnnoted(const std::filesystem::path& path, std::string_view data);

// The wall time spent waiting for batches' flushes (flush() and the end
// of the last batch) since the program started: what a run's end waits for
// the disk, for the benchmarks.
double syncWaitSeconds();

// Files written by a few threads of their own while the caller goes on.
// A run that writes a file per employee makes each file's bytes and hands
// them over; the temporary file, the write and the rename into the target
// are done beside the run, as writeFileAtomically does them.  At most a
// bounded amount waits to be written: beyond it, handing over waits.  Two
// files of one target are written in the order handed over.  A batch's
// flush (and its end) first waits for every file handed over, so that a
// flushed run has all of them in place; the process's end waits too, so a
// program ended in the middle of a run writes what it had handed over and
// leaves nothing half written.
//
// What could not be written is kept, with the caller's tag, until taken.
struct BackgroundWriteFailure {
    std::filesystem::path target;
    std::string tag;
    Status status;
    int errorNumber = 0;  // the system's error number, 0 when none
    bool made = true;     // false: the file's bytes could not be made
};

// A file's bytes made by the writer's thread that writes it.  What it
// makes them from is its own (no state of the caller's is read on the
// way); it is destroyed on that thread too once they are made.
class BackgroundDocument {
public:
    virtual ~BackgroundDocument() = default;
    // The bytes, or why they cannot be made (no file is then written).
    virtual Result<std::string> make() = 0;
    // About how many bytes it holds while it waits (the bound of what
    // waits to be written counts them).
    virtual size_t size() const = 0;
};

// Hands `data` over to be written to `path` (a host path, as toHost gives
// it) atomically; `tag` names the file in its failure.  The cached
// listings (path.h) are told of the file at once.
void writeFileInBackground(std::string path, std::string data, std::string tag = {});
// The same with the bytes made on the writer's thread; a document that
// cannot be made is a failure (made false) and leaves no file.
void writeFileInBackground(std::string path, std::unique_ptr<BackgroundDocument> document, std::string tag = {});
// How many threads at most write the files handed over.
unsigned fileWriterThreads();
// Whether a file handed over for this path is not yet written (or failed).
bool backgroundWritePending(const std::string& path);
// Waits until every file handed over so far is written or failed.
void waitForBackgroundWrites();
// Waits as waitForBackgroundWrites, then ends the writer's threads (the
// next file handed over starts them anew).  A process about to fork calls
// it: the child gets a copy of every thread's memory but not the thread,
// and what a copy holds is seen by nothing in the child (the leak check of
// the sanitized build takes it for lost).
void endBackgroundWriters();
// The failures since the last call, in the order handed over; the caller
// has waited first when it needs all of them.
std::vector<BackgroundWriteFailure> takeBackgroundWriteFailures();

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
    friend Status writeFileAtomicallyUnnoted(const std::filesystem::path& path, std::string_view data);
    // Writes the gathered bytes and then data to the temporary file.
    Status writeOut(std::string_view data);
    // Gives the file without a name the target's.
    Status nameUnnamed();
    // commit(); `noteTarget` tells the cached listings of the new file,
    // which only the thread that keeps them may do; `flush` false leaves
    // the file's way to the disk to the caller.
    Status commitFile(bool noteTarget, bool flush = true);

    std::filesystem::path target_;
    std::filesystem::path temp_;  // empty while the file has no name
    int fd_ = -1;
    bool unnamed_ = false;  // made without a name (O_TMPFILE), named at commit
    uint64_t size_ = 0;     // bytes written
    int errno_ = 0;
    std::string pending_;  // written but not yet in the temporary file
    Status failed_;        // the first failed write, kept for commit
};

}  // namespace rt
