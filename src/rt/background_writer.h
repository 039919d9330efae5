#pragma once
// Files written whole by a few threads of their own while the caller goes
// on.
//
// A run that writes a file per employee makes each file's bytes and hands
// them over; the temporary file, the write and the rename into the target
// are done beside the run, as writeFileAtomically does them.  At most a
// bounded amount waits to be written: beyond it, handing over waits.  Two
// files of one target are written in the order handed over.  A batch's
// flush (and its end) first waits for every file handed over, so that a
// flushed run has all of them in place; the process's end waits too, so a
// program ended in the middle of a run writes what it had handed over and
// leaves nothing half written.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "rt/atomic_file.h"
#include "rt/status.h"

namespace rt {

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
// it) atomically; `tag` names the file in its failure; `condition` says
// what the file may replace when it takes its name (atomic_file.h: one
// refused so is a failure that targetChanged tells).  The cached listings
// (path.h) are told of the file at once.
void writeFileInBackground(std::string path, std::string data, std::string tag = {},
                           const TargetCondition& condition = {});
// The same with the bytes made on the writer's thread; a document that
// cannot be made is a failure (made false) and leaves no file.
void writeFileInBackground(std::string path, std::unique_ptr<BackgroundDocument> document, std::string tag = {},
                           const TargetCondition& condition = {});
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

}  // namespace rt
