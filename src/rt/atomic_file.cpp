#include "rt/atomic_file.h"

#include "rt/stale_temps.h"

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
Status failure(const std::string& what, int err) { return Status::fail(what + ": " + std::strerror(err)); }

// The open batches and the directories renamed into since the last flush.
int batchDepth = 0;
std::set<std::string>& pendingDirs() {
    static std::set<std::string> dirs;
    return dirs;
}

// Every pending directory is flushed; the first failure is the one told.
Status flushPending() {
    Status status;
    std::set<dev_t> flushed;
    for (const std::string& dir : pendingDirs()) {
        int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            if (status) status = failure("cannot open " + dir, errno);
            continue;
        }
        struct stat st;
        // The files' data: once per file system.  Then the directory, so
        // that the renames themselves are on disk.
        if (::fstat(fd, &st) == 0 && flushed.insert(st.st_dev).second && ::syncfs(fd) != 0 && status)
            status = failure("cannot flush the files in " + dir, errno);
        if (::fsync(fd) != 0 && errno != EINVAL && status) status = failure("cannot flush " + dir, errno);
        ::close(fd);
    }
    pendingDirs().clear();
    return status;
}
}  // namespace

SyncBatch::SyncBatch() { ++batchDepth; }

SyncBatch::~SyncBatch() {
    if (--batchDepth == 0 && !pendingDirs().empty()) {
        if (Status s = flushPending(); !s) std::fprintf(stderr, "%s\n", s.message().c_str());
    }
}

Status SyncBatch::flush() { return flushPending(); }

AtomicFile::AtomicFile(fs::path target) : target_(std::move(target)) {}

AtomicFile::~AtomicFile() { discard(); }

Status AtomicFile::open() {
    if (fd_ >= 0) return {};
    fs::path dir = target_.parent_path();
    if (dir.empty()) dir = ".";
    // What a writer of this file that died left behind: ".<name>.<pid>.<hex>.tmp".
    const std::string prefix = "." + target_.filename().string() + ".";
    rt::removeStaleTemps(dir.string(), [&](std::string_view n) -> long {
        if (n.size() <= prefix.size() + 4 || n.substr(0, prefix.size()) != prefix || n.substr(n.size() - 4) != ".tmp")
            return 0;
        n.remove_prefix(prefix.size());
        size_t dot = n.find('.');
        if (dot == 0 || dot == std::string_view::npos || dot > 9) return 0;
        long pid = 0;
        for (char c : n.substr(0, dot)) {
            if (c < '0' || c > '9') return 0;
            pid = pid * 10 + (c - '0');
        }
        return pid;
    });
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
            return {};
        }
        if (errno != EEXIST) return failure("cannot create " + candidate.string(), errno_ = errno);
    }
    return Status::fail("cannot create a temporary file in " + dir.string());
}

Status AtomicFile::write(std::string_view data) {
    if (fd_ < 0) return Status::fail("file not open");
    while (!data.empty()) {
        ssize_t n = ::write(fd_, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return failure("cannot write " + temp_.string(), errno_ = errno);
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return {};
}

Status AtomicFile::commit() {
    if (fd_ < 0) return Status::fail("file not open");
    // In a batch the data reaches the disk when the batch is flushed.
    if (batchDepth == 0 && ::fsync(fd_) != 0) {
        Status s = failure("cannot flush " + temp_.string(), errno_ = errno);
        discard();
        return s;
    }
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        Status s = failure("cannot close " + temp_.string(), errno_ = errno);
        ::unlink(temp_.c_str());
        temp_.clear();
        return s;
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        Status s = failure("cannot rename to " + target_.string(), errno_ = errno);
        ::unlink(temp_.c_str());
        temp_.clear();
        return s;
    }
    temp_.clear();
    if (batchDepth > 0) {
        fs::path dir = target_.parent_path();
        pendingDirs().insert(dir.empty() ? std::string(".") : dir.string());
    }
    noteCreated(target_.string());
    return {};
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

Status writeFileAtomically(const fs::path& path, std::string_view data) {
    AtomicFile f(path);
    Status s = f.open();
    if (s) s = f.write(data);
    if (s) s = f.commit();
    return s;
}

Status copyFileAtomically(const fs::path& from, const fs::path& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return failure("cannot open " + from.string(), errno);
    AtomicFile f(to);
    Status s = f.open();
    char buf[65536];
    while (s) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            s = failure("cannot read " + from.string(), errno);
            break;
        }
        if (n == 0) break;
        s = f.write(std::string_view(buf, static_cast<size_t>(n)));
    }
    ::close(in);
    if (s) s = f.commit();
    return s;
}

}  // namespace rt
