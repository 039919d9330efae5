/*
 * Wraps one file descriptor: opening, positioned reads and writes, identity and byte-range locks,
 * plus a countdown that can end the process before a chosen write. fd_ is -1 whenever nothing is
 * open, and close, the moves and the lock calls rely on that. Opening with Create, writeAt,
 * truncate and renameFile pass through crashpoint::reach before they touch the disk, so a new
 * operation that alters files needs the same call to be counted. Reads, writes, size and truncate
 * throw rt::Error on failure, while open, locking and renaming return false.
 */
#include "db/file_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "db/db_text.h"
#include "rt/error.h"
#include "rt/memfile.h"
#include "rt/wait.h"

namespace db {

FileHandle::~FileHandle() { close(); }

FileHandle::FileHandle(FileHandle&& o) noexcept : fd_(o.fd_), errno_(o.errno_), path_(std::move(o.path_)) {
    // The descriptor must have one owner: without this the moved-from object's destructor would
    // close it under the new one.
    o.fd_ = -1;
}

FileHandle& FileHandle::operator=(FileHandle&& o) noexcept {
    if (this != &o) {
        close();
        fd_ = o.fd_;
        errno_ = o.errno_;
        path_ = std::move(o.path_);
        o.fd_ = -1;
    }
    return *this;
}

bool FileHandle::open(const std::string& path, Mode mode) {
    close();
    int flags = O_CLOEXEC;
    switch (mode) {
        case Mode::ReadOnly: flags |= O_RDONLY; break;
        case Mode::ReadWrite: flags |= O_RDWR; break;
        case Mode::Create:
            // Counted before the file is opened, because O_TRUNC empties an existing file at once.
            crashpoint::reach();
            flags |= O_RDWR | O_CREAT | O_TRUNC;
            break;
    }
    fd_ = ::open(path.c_str(), flags, 0666);
    // Saved right away, before the string copy and fstat below can change errno.
    errno_ = fd_ < 0 ? errno : 0;
    path_ = path;
    if (fd_ >= 0) {
        struct stat st {};
        // A directory opens without error under O_RDONLY, so it is turned away here as EISDIR
        // rather than at the first read.
        if (fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(fd_);
            fd_ = -1;
            errno_ = EISDIR;
        }
    }
    return fd_ >= 0;
}

void FileHandle::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// pread may give fewer bytes than asked, so the loop goes on from off + done until n bytes are in
// or a read returns 0, the end of the file. EINTR only repeats the call.
size_t FileHandle::readAt(uint64_t off, void* buf, size_t n) const {
    size_t done = 0;
    auto* p = static_cast<char*>(buf);
    while (done < n) {
        ssize_t r = ::pread(fd_, p + done, n - done, static_cast<off_t>(off + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            throw rt::Error(pl("Bl`a`d odczytu pliku ") + dosName(path_) + ": " + rt::systemReason(errno));
        }
        if (r == 0) break;
        done += static_cast<size_t>(r);
    }
    return done;
}

void FileHandle::readExact(uint64_t off, void* buf, size_t n) const {
    if (readAt(off, buf, n) != n)
        throw rt::damaged("File", path_, pl("kon`czy sie` przed bajtem ") + std::to_string(off + n));
}

void FileHandle::writeAt(uint64_t off, const void* buf, size_t n) {
    // One count per call, however many pwrite rounds follow.
    crashpoint::reach();
    size_t done = 0;
    const auto* p = static_cast<const char*>(buf);
    while (done < n) {
        ssize_t r = ::pwrite(fd_, p + done, n - done, static_cast<off_t>(off + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            throw rt::Error(pl("Bl`a`d zapisu pliku ") + dosName(path_) + ": " + rt::systemReason(errno));
        }
        done += static_cast<size_t>(r);
    }
}

uint64_t FileHandle::size() const {
    struct stat st {};
    if (fstat(fd_, &st) != 0)
        throw rt::Error(pl("Nie mox`na odczytac` rozmiaru pliku ") + dosName(path_) + ": " + rt::systemReason(errno));
    return static_cast<uint64_t>(st.st_size);
}

// A closed handle and a failed fstat both give {0, 0}, so two such ids compare equal; make sure
// the handles are open before taking equality for the same file.
FileHandle::Id FileHandle::id() const {
    struct stat st {};
    if (fd_ < 0 || fstat(fd_, &st) != 0) return {};
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

void FileHandle::truncate(uint64_t n) {
    crashpoint::reach();
    if (::ftruncate(fd_, static_cast<off_t>(n)) != 0)
        throw rt::Error(pl("Nie mox`na skro`cic` pliku ") + dosName(path_) + ": " + rt::systemReason(errno));
}

void FileHandle::sync() { ::fdatasync(fd_); }

namespace {
// Tries open-file-description locks first and goes on to the classic ones only on EINVAL, the
// answer of a kernel without them. EINTR repeats the call; any other error, a conflicting holder
// included, gives false. A len of 0 would lock from start to the end of every offset.
bool setLock(int fd, short type, uint64_t start, uint64_t len, bool wait = false) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(start);
    fl.l_len = static_cast<off_t>(len);
    fl.l_pid = 0;
#ifdef F_OFD_SETLK
    for (;;) {
        if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EINVAL) return false;
        break;
    }
#endif
    fl.l_pid = 0;
    for (;;) {
        if (fcntl(fd, wait ? F_SETLKW : F_SETLK, &fl) == 0) return true;
        if (errno != EINTR) return false;
    }
}
}  // namespace

bool FileHandle::tryLock(uint64_t start, uint64_t len, bool exclusive) {
    if (fd_ < 0) return false;
    return setLock(fd_, exclusive ? F_WRLCK : F_RDLCK, start, len);
}

bool FileHandle::waitLock(uint64_t start, uint64_t len, bool exclusive) {
    if (fd_ < 0) return false;
    const short type = exclusive ? F_WRLCK : F_RDLCK;
    // This first try never waits, so a free lock is taken without calling beforeWait.
    if (setLock(fd_, type, start, len)) return true;
    // Somebody holds it: what this thread holds for its batches of reads
    // is given back before it waits, so that a writer who waits on one of
    // them while holding what we wait for never waits on us in turn.
    rt::beforeWait();
    return setLock(fd_, type, start, len, true);
}

void FileHandle::unlock(uint64_t start, uint64_t len) {
    if (fd_ >= 0) setLock(fd_, F_UNLCK, start, len);
}

namespace crashpoint {
namespace {
long g_left = 0;
}
void arm(long n) {
    g_left = n;
    // A saved-variables file (a version file of an installation) is put in
    // place by a rename of its own, which counts as a write.
    rt::setBeforeSavedVariablesRename(n > 0 ? &reach : nullptr);
}
// After arm(3) two calls bring g_left down to 1 and the third to 0, where the process exits before
// its write. A counter at 0 is left alone, which is the disarmed state.
void reach() {
    if (g_left > 0 && --g_left == 0) ::_exit(kCrashExit);
}
}  // namespace crashpoint

bool renameFile(const std::string& from, const std::string& to) {
    crashpoint::reach();
    return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace db
