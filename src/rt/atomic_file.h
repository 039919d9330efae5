#pragma once
// Writing a file so that it is either wholly there or not changed at all.
//
// Declarations, PDF copies and print files are written to a fresh temporary
// file in the target's directory and renamed over the target only once every
// byte is on disk, so a full disk or a crash never leaves a torn file under
// the name the user or the tax office will open.
//
// A run that writes thousands of files cannot wait for the disk after each
// one: while a SyncBatch is alive, a file is renamed into place as soon as
// it is written, and the batch makes them all durable at once when it is
// flushed or ends (one flush of each file system written and of each
// directory renamed into).  A file is still never seen half written by
// anybody while the system runs; only a power cut or a crash of the whole
// machine in the middle of such a run can leave a file of that run short
// or empty, and the run, being unfinished, is made again.

#include <filesystem>
#include <string>
#include <string_view>

namespace rt {

// Writes data to path atomically.  On failure nothing is left behind (no
// temporary file, the old target untouched), error tells why.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view data,
                         std::string* error = nullptr);

// Copies an existing file to path atomically (same rules).
bool copyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to,
                        std::string* error = nullptr);

// A temporary file beside a target, renamed over the target by commit() and
// removed by the destructor when not committed.
class SyncBatch {
public:
    SyncBatch();
    // Flushes what is still pending when the last batch ends; a failure
    // there can only be logged, so callers flush() first to report it.
    ~SyncBatch();
    SyncBatch(const SyncBatch&) = delete;
    SyncBatch& operator=(const SyncBatch&) = delete;

    // Makes every file committed so far durable; false (error set) when
    // the system reports that some of it could not be written.
    bool flush(std::string* error = nullptr);
};

class AtomicFile {
public:
    explicit AtomicFile(std::filesystem::path target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file; false (error set) when it cannot.
    bool open(std::string* error = nullptr);
    bool isOpen() const { return fd_ >= 0; }
    bool write(std::string_view data, std::string* error = nullptr);
    // Flushes, closes and renames over the target.
    bool commit(std::string* error = nullptr);
    // Closes and removes the temporary file.
    void discard();

    const std::filesystem::path& target() const { return target_; }
    const std::filesystem::path& tempPath() const { return temp_; }
    // The system's error number of the last failure (0 when none).
    int errorNumber() const { return errno_; }

private:
    std::filesystem::path target_;
    std::filesystem::path temp_;
    int fd_ = -1;
    int errno_ = 0;
};

}  // namespace rt
