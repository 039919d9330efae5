#include "rt/atomic_file.h"

#include "rt/path.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {

namespace fs = std::filesystem;

namespace {
void setError(std::string* error, const std::string& what, int err) {
    if (error) *error = what + ": " + std::strerror(err);
}

// The open batches and the directories renamed into since the last flush.
int batchDepth = 0;
std::set<std::string>& pendingDirs() {
    static std::set<std::string> dirs;
    return dirs;
}

bool flushPending(std::string* error) {
    bool ok = true;
    std::set<dev_t> flushed;
    for (const std::string& dir : pendingDirs()) {
        int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            if (ok) setError(error, "cannot open " + dir, errno);
            ok = false;
            continue;
        }
        struct stat st;
        // The files' data: once per file system.  Then the directory, so
        // that the renames themselves are on disk.
        if (::fstat(fd, &st) == 0 && flushed.insert(st.st_dev).second && ::syncfs(fd) != 0) {
            if (ok) setError(error, "cannot flush the files in " + dir, errno);
            ok = false;
        }
        if (::fsync(fd) != 0 && errno != EINVAL) {
            if (ok) setError(error, "cannot flush " + dir, errno);
            ok = false;
        }
        ::close(fd);
    }
    pendingDirs().clear();
    return ok;
}
}  // namespace

SyncBatch::SyncBatch() { ++batchDepth; }

SyncBatch::~SyncBatch() {
    if (--batchDepth == 0 && !pendingDirs().empty()) {
        std::string why;
        if (!flushPending(&why)) std::fprintf(stderr, "%s\n", why.c_str());
    }
}

bool SyncBatch::flush(std::string* error) { return flushPending(error); }

AtomicFile::AtomicFile(fs::path target) : target_(std::move(target)) {}

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::open(std::string* error) {
    if (fd_ >= 0) return true;
    fs::path dir = target_.parent_path();
    if (dir.empty()) dir = ".";
    static std::mt19937_64 rng{std::random_device{}()};
    for (int attempt = 0; attempt < 20; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%d.%08llx.tmp", static_cast<int>(getpid()),
                      static_cast<unsigned long long>(rng() & 0xffffffffULL));
        fs::path candidate = dir / ("." + target_.filename().string() + suffix);
        // O_EXCL: never write through a name someone else prepared; the mode
        // leaves the final file to the user's umask like any other file.
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            fd_ = fd;
            temp_ = candidate;
            return true;
        }
        if (errno != EEXIST) {
            errno_ = errno;
            setError(error, "cannot create " + candidate.string(), errno);
            return false;
        }
    }
    if (error) *error = "cannot create a temporary file in " + dir.string();
    return false;
}

bool AtomicFile::write(std::string_view data, std::string* error) {
    if (fd_ < 0) {
        if (error) *error = "file not open";
        return false;
    }
    while (!data.empty()) {
        ssize_t n = ::write(fd_, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            errno_ = errno;
            setError(error, "cannot write " + temp_.string(), errno);
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool AtomicFile::commit(std::string* error) {
    if (fd_ < 0) {
        if (error) *error = "file not open";
        return false;
    }
    // In a batch the data reaches the disk when the batch is flushed.
    if (batchDepth == 0 && ::fsync(fd_) != 0) {
        errno_ = errno;
        setError(error, "cannot flush " + temp_.string(), errno);
        discard();
        return false;
    }
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        errno_ = errno;
        setError(error, "cannot close " + temp_.string(), errno);
        ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        errno_ = errno;
        setError(error, "cannot rename to " + target_.string(), errno);
        ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    temp_.clear();
    if (batchDepth > 0) {
        fs::path dir = target_.parent_path();
        pendingDirs().insert(dir.empty() ? std::string(".") : dir.string());
    }
    noteCreated(target_.string());
    return true;
}

void AtomicFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

bool writeFileAtomically(const fs::path& path, std::string_view data, std::string* error) {
    AtomicFile f(path);
    return f.open(error) && f.write(data, error) && f.commit(error);
}

bool copyFileAtomically(const fs::path& from, const fs::path& to, std::string* error) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        setError(error, "cannot open " + from.string(), errno);
        return false;
    }
    AtomicFile f(to);
    bool ok = f.open(error);
    char buf[65536];
    while (ok) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            setError(error, "cannot read " + from.string(), errno);
            ok = false;
            break;
        }
        if (n == 0) break;
        ok = f.write(std::string_view(buf, static_cast<size_t>(n)), error);
    }
    ::close(in);
    return ok && f.commit(error);
}

}  // namespace rt
