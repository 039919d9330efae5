#include "rt/atomic_file.h"

#include "rt/stale_temps.h"

#include "rt/path.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <system_error>
#include <thread>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rt {

namespace fs = std::filesystem;

namespace {
Status failure(const std::string& what, int err) { return Status::fail(what + ": " + std::strerror(err)); }

// The open batches, and the files committed and the directories renamed
// into since the last flush.
int batchDepth = 0;
std::vector<std::string>& pendingFiles() {
    static auto* files = new std::vector<std::string>;  // usable until the process ends
    return *files;
}
std::set<std::string>& pendingDirs() {
    static auto* dirs = new std::set<std::string>;
    return *dirs;
}

// Flushes one file's data; a file gone since (removed by its user) has
// nothing left to keep.
Status flushFile(const std::string& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno == ENOENT ? Status() : failure("cannot open " + file, errno);
    Status s;
    if (::fdatasync(fd) != 0 && errno != EINVAL) s = failure("cannot flush " + file, errno);
    ::close(fd);
    return s;
}

// Every pending file's data, then every pending directory (so that the
// renames themselves are on disk), and nothing else of the file system:
// what other programs or this one wrote outside the batch is theirs to
// flush.  The files' writing began when each was committed; each flush
// still waits for the disk to confirm, so a run's thousands of files are
// flushed by several threads at once, whose waits the disk answers
// together.  The first failure is the one told.
Status flushPending() {
    Status status;
    const std::vector<std::string>& files = pendingFiles();
    constexpr size_t kFlushers = 16;
    const size_t flushers = std::min(kFlushers, (files.size() + 7) / 8);
    if (flushers <= 1) {
        for (const std::string& file : files)
            if (Status s = flushFile(file); !s && status) status = s;
    } else {
        std::atomic<size_t> next{0};
        std::mutex failed;
        auto flushSome = [&] {
            for (size_t i; (i = next++) < files.size();) {
                Status s = flushFile(files[i]);
                std::lock_guard<std::mutex> g(failed);
                if (!s && status) status = s;
            }
        };
        std::vector<std::thread> threads;
        try {
            for (size_t k = 1; k < flushers; ++k) threads.emplace_back(flushSome);
        } catch (const std::system_error&) {
            // Fewer helpers: this thread flushes what they would have.
        }
        flushSome();
        for (std::thread& t : threads) t.join();
    }
    for (const std::string& dir : pendingDirs()) {
        int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            if (status) status = failure("cannot open " + dir, errno);
            continue;
        }
        if (::fsync(fd) != 0 && errno != EINVAL && status) status = failure("cannot flush " + dir, errno);
        ::close(fd);
    }
    pendingFiles().clear();
    pendingDirs().clear();
    return status;
}
}  // namespace

SyncBatch::SyncBatch() { ++batchDepth; }

SyncBatch::~SyncBatch() {
    if (--batchDepth == 0 && (!pendingDirs().empty() || !pendingFiles().empty())) {
        if (Status s = flushPending(); !s) std::fprintf(stderr, "%s\n", s.message().c_str());
    }
}

Status SyncBatch::flush() { return flushPending(); }

namespace {

// The writer's pid in a temporary name ".<name>.<pid>.<8 hex>.tmp"; 0 for
// any other name.
long atomicTempPid(std::string_view n) {
    constexpr std::string_view kTmp = ".tmp";
    if (n.size() < 1 + kTmp.size() + 9 + 2 || n.front() != '.' || n.substr(n.size() - kTmp.size()) != kTmp) return 0;
    n.remove_suffix(kTmp.size());
    size_t dot = n.rfind('.');
    if (dot == std::string_view::npos || n.size() - dot - 1 != 8) return 0;
    for (char c : n.substr(dot + 1))
        if (!std::isxdigit(static_cast<unsigned char>(c))) return 0;
    n = n.substr(0, dot);
    dot = n.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || n.size() - dot - 1 == 0 || n.size() - dot - 1 > 9) return 0;
    long pid = 0;
    for (char c : n.substr(dot + 1)) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

}  // namespace

void removeStaleAtomicTemps(const std::string& dir) {
    // Once per directory and process: what a writer that died left behind
    // is there before we start, and a walk writing a file per employee must
    // not list the directory for every file.
    // Never destroyed: the forms still pending when the program exits are
    // written from a static destructor, after the function statics made
    // later than it are gone.
    static auto* m = new std::mutex;
    static auto* done = new std::set<std::string>;
    {
        std::lock_guard<std::mutex> g(*m);
        if (!done->insert(dir).second) return;
    }
    rt::removeStaleTemps(dir, atomicTempPid);
}

AtomicFile::AtomicFile(fs::path target) : target_(std::move(target)) {}

AtomicFile::~AtomicFile() { discard(); }

Status AtomicFile::open() {
    if (fd_ >= 0) return {};
    fs::path dir = target_.parent_path();
    if (dir.empty()) dir = ".";
    removeStaleAtomicTemps(dir.string());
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

namespace {
// Bytes gathered before they go to the file: large enough that a text print
// of short lines costs few system calls, small next to any file's size.
constexpr size_t kGatherBytes = 64 * 1024;
}  // namespace

Status AtomicFile::writeOut(std::string_view data) {
    for (std::string_view part : {std::string_view(pending_), data}) {
        while (!part.empty()) {
            ssize_t n = ::write(fd_, part.data(), part.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                pending_.clear();
                failed_ = failure("cannot write " + temp_.string(), errno_ = errno);
                return failed_;
            }
            part.remove_prefix(static_cast<size_t>(n));
        }
    }
    pending_.clear();
    return {};
}

Status AtomicFile::write(std::string_view data) {
    if (fd_ < 0) return Status::fail("file not open");
    if (!failed_) return failed_;
    // Gathered only while that saves system calls: a whole file given in
    // one piece (a declaration) goes straight to the file, uncopied.
    const bool large = pending_.empty() && data.size() >= kGatherBytes / 16;
    if (!large && pending_.size() + data.size() <= kGatherBytes) {
        pending_.append(data);
        return {};
    }
    return writeOut(data);
}

Status AtomicFile::commit() {
    if (fd_ < 0) return Status::fail("file not open");
    if (Status s = failed_ ? writeOut({}) : failed_; !s) {
        discard();
        return s;
    }
    // In a batch the data reaches the disk when the batch is flushed; its
    // writing starts now, beside the rest of the run.
    if (batchDepth > 0) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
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
        pendingFiles().push_back(target_.string());
    }
    noteCreated(target_.string());
    return {};
}

void AtomicFile::discard() {
    pending_.clear();
    pending_.shrink_to_fit();
    failed_ = {};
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
