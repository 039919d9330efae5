#pragma once
// The durability of a run's many files, and of their names, left to one
// flush at the run's end.
//
// A run that writes thousands of files cannot wait for the disk after each
// one: while a SyncBatch is alive, a file written whole (atomic_file.h) is
// given its name as soon as it is written, and the batch makes them all
// durable when it is flushed or ends.  While the run writes, a thread of
// the batch's flushes the file systems written on in rounds (the disk
// writes the files beside the run), and the batch's flush is one more
// flush of each file system (which also puts the renames on the disk);
// only when such a flush reports a failed write-back, and for a batch of a
// few files, is each file flushed by itself, to name the one that failed.
// A file is still never seen half written by anybody while the system
// runs; only a power cut or a crash of the whole machine in the middle of
// such a run can leave a file of that run short or empty, and the run,
// being unfinished, is made again.  docs/PERFORMANCE.md says it for the
// clerk's side.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "rt/status.h"

namespace rt {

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

private:
    friend class AtomicFile;
    // In a batch, the file system of a file about to be written is watched
    // from before its writing can begin, so that the batch's flush hears of
    // a failed write-back of it.  Nothing outside a batch.
    static void watchFileSystemOf(const std::filesystem::path& target);
    // In a batch, a file given its name: it and its directory wait for the
    // batch's flush, and its bytes count towards the next round.  Nothing
    // outside a batch.
    static void noteCommitted(const std::filesystem::path& target, uint64_t bytes);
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

// The wall time spent waiting for batches' flushes (flush() and the end
// of the last batch) since the program started: what a run's end waits for
// the disk, for the benchmarks.
double syncWaitSeconds();

}  // namespace rt
