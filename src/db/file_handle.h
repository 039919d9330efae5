#pragma once
// An open file with positioned reads and writes and byte-range locks.
//
// Locks are open-file-description locks (F_OFD_SETLK): they belong to this
// handle, not to the process, so two handles on one table inside one process
// exclude each other exactly as two users do.  Where the kernel lacks them we
// fall back to classic POSIX locks, which only separate processes.

#include <cstdint>
#include <string>

namespace db {

class FileHandle {
public:
    enum class Mode { ReadOnly, ReadWrite, Create };

    FileHandle() = default;
    ~FileHandle();
    FileHandle(FileHandle&& o) noexcept;
    FileHandle& operator=(FileHandle&& o) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // Opens the file; false (with errno kept in error()) when it cannot.
    bool open(const std::string& path, Mode mode);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    int error() const { return errno_; }

    // Reads up to n bytes at off; returns the count read (short at the end).
    // rt::Error on an I/O error.
    size_t readAt(uint64_t off, void* buf, size_t n) const;
    // Reads exactly n bytes or throws rt::Error naming the file.
    void readExact(uint64_t off, void* buf, size_t n) const;
    // Writes exactly n bytes or throws rt::Error naming the file.
    void writeAt(uint64_t off, const void* buf, size_t n);
    uint64_t size() const;
    // The file's identity on the disk (device, inode): two handles of one
    // file give the same, whatever name each was opened by.  {0, 0} when
    // the handle is not open.
    struct Id {
        uint64_t device = 0, inode = 0;
        bool operator==(const Id&) const = default;
    };
    Id id() const;
    void truncate(uint64_t n);
    void sync();

    // Byte-range locks; false when another holder conflicts.
    bool tryLock(uint64_t start, uint64_t len, bool exclusive);
    // The same, waiting while another holder keeps a conflicting lock (only
    // for the short locks around one index operation).
    bool waitLock(uint64_t start, uint64_t len, bool exclusive);
    void unlock(uint64_t start, uint64_t len);

private:
    int fd_ = -1;
    int errno_ = 0;
    std::string path_;
};

// Renames a file over another (the last step of a rebuild through a
// temporary file); false with errno set when it cannot.  A write as far as
// the crash point is concerned.
bool renameFile(const std::string& from, const std::string& to);

// A crash point for the tests: armed with n, the process ends (_exit, as a
// kill would, nothing flushed or closed) just before the n-th write, rename
// or truncation of any table, memo or index file from then on, or the
// rename that puts a saved-variables file in place.  0 disarms.
// The exit status is kCrashExit.
namespace crashpoint {
constexpr int kCrashExit = 86;
void arm(long n);
// Counts one write; ends the process when the armed write is reached.
void reach();
}  // namespace crashpoint

// Lock regions far beyond any real file offset: the platform's convention of
// locking bytes past the data, so locks never stop a plain read.
namespace lockbase {
constexpr uint64_t kRecord = 1000000000ULL;    // + record number
constexpr uint64_t kFileLen = 1000000000ULL;   // the whole record range
constexpr uint64_t kAppend = 3000000000ULL;    // serialises appends
constexpr uint64_t kOpenMode = 4000000000ULL;  // shared / exclusive open
constexpr uint64_t kIndex = 1000000000ULL;     // an index file's lock byte
constexpr uint64_t kKey = 5000000000ULL;       // + a key's slot (KeyLock)
constexpr uint64_t kKeySlots = 1ULL << 20;
}  // namespace lockbase

}  // namespace db
