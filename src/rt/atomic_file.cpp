#include "rt/atomic_file.h"

#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/program_end.h"
#include "rt/stale_temps.h"
#include "rt/wait.h"

#include "rt/path.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <system_error>
#include <thread>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <set>
#include <pthread.h>
#include <unordered_set>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace rt {

namespace fs = std::filesystem;

namespace {
// The reason as the user reads it (852), after what could not be done;
// the system's error number goes with it.
Status failure(const std::string& what, int err) { return Status::fail(what + ": " + systemReason(err), err); }
// A file or directory as the user knows it: its DOS name.
std::string shown(const std::string& hostPath) { return Path::toDos(hostPath); }
std::string shown(const fs::path& hostPath) { return Path::toDos(hostPath.native()); }

// The open batches, and the files committed and the directories renamed
// into since the last flush (by the writer's threads too, under the
// guard): each file with the number of its commit and the file system it
// is on, each directory with the number of the last commit renamed into
// it.
// Usable until the process ends: files handed over are still written by
// then.
std::atomic<int> batchDepth{0};
std::mutex& pendingGuard() {
    static auto* m = new std::mutex;
    return *m;
}
constexpr int kNoFileSystem = -1;
struct PendingFile {
    std::string path;
    unsigned long long commit = 0;
    int fileSystem = kNoFileSystem;  // in pendingFileSystems(); none: flushed alone
};
std::vector<PendingFile>& pendingFiles() {
    static auto* files = new std::vector<PendingFile>;
    return *files;
}
std::map<std::string, unsigned long long>& pendingDirs() {
    static auto* dirs = new std::map<std::string, unsigned long long>;
    return *dirs;
}
unsigned long long lastCommit = 0;  // the number of the last commit in a batch, under the guard

// The file systems the files of the batch are written on, each with a
// directory of it held open from before the first of those files was
// written: a flush of the whole file system through it reports every
// write-back that failed on it since it was opened (Linux 5.8 and later),
// which a handle opened only at the flush would not be sure to.
struct PendingFileSystem {
    dev_t device = 0;
    int fd = -1;
    bool failed = false;  // a flush of it in a round reported a failed write-back
};
std::vector<PendingFileSystem>& pendingFileSystems() {
    static auto* systems = new std::vector<PendingFileSystem>;
    return *systems;
}
// Each directory written into since the last flush, with its file system.
std::map<std::string, int>& fileSystemOfDirectory() {
    static auto* known = new std::map<std::string, int>;
    return *known;
}

// The file system of `dir` in pendingFileSystems(), opened on the first
// file written into it since the last flush; kNoFileSystem when it cannot
// be opened (its files are then flushed one by one, which tells why).
// Under the guard.
int fileSystemOf(const std::string& dir) {
    auto [at, fresh] = fileSystemOfDirectory().try_emplace(dir, kNoFileSystem);
    if (!fresh) return at->second;
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) return kNoFileSystem;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return kNoFileSystem;
    }
    auto& systems = pendingFileSystems();
    for (size_t i = 0; i < systems.size(); ++i)
        if (systems[i].device == st.st_dev) {
            ::close(fd);
            return at->second = static_cast<int>(i);
        }
    systems.push_back({st.st_dev, fd});
    return at->second = static_cast<int>(systems.size() - 1);
}

// The directory a committed file was renamed into, as pendingDirs names it.
std::string directoryOf(const fs::path& file) {
    fs::path dir = file.parent_path();
    return dir.empty() ? std::string(".") : dir.string();
}

// Flushes a directory, so that the renames into it are on disk; `gone`, when
// given, tells a failure because the directory is no longer there.
Status flushDirectory(const std::string& dir, bool* gone = nullptr) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (gone) *gone = errno == ENOENT;
        return failure(fromBackquote("nie mox`na otworzyc` ") + shown(dir), errno);
    }
    Status s;
    if (::fsync(fd) != 0 && errno != EINVAL) s = failure(fromBackquote("nie mox`na zapisac` na dysk ") + shown(dir), errno);
    ::close(fd);
    return s;
}

// A directory whose entries a flush of its whole file system has put on the
// disk: only whether it is still there, told as flushDirectory tells it.
Status directoryStillThere(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return failure(fromBackquote("nie mox`na otworzyc` ") + shown(dir), errno);
    ::close(fd);
    return {};
}

// Flushes one file's data; a file gone since (removed by its user) has
// nothing left to keep.
Status flushFile(const std::string& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno == ENOENT ? Status() : failure(fromBackquote("nie mox`na otworzyc` ") + shown(file), errno);
    Status s;
    if (::fdatasync(fd) != 0 && errno != EINVAL) s = failure(fromBackquote("nie mox`na zapisac` na dysk ") + shown(file), errno);
    ::close(fd);
    return s;
}

// The first failure of a flush made ahead of the batch's (flushFilesNow),
// under the guard: the batch's flush tells it.  Asked again, the system
// tells a failed write-back of a file only once, so the batch's own flush
// of the same file may well succeed.
Status& failedAhead() {
    static auto* failed = new Status;
    return *failed;
}
void noteFailedAhead(const Status& s) {
    std::lock_guard<std::mutex> g(pendingGuard());
    if (failedAhead()) failedAhead() = s;
}

// The time callers waited in flushPending (syncWaitSeconds).
std::atomic<long long> syncWaitNanoseconds{0};

// Whether a flush of a whole file system reports the write-backs that
// failed on it (Linux 5.8 on); before that it told nothing, and every file
// is flushed by itself.
bool fileSystemFlushTellsFailures() {
    static const bool tells = [] {
        utsname u{};
        int major = 0, minor = 0;
        return ::uname(&u) == 0 && std::sscanf(u.release, "%d.%d", &major, &minor) == 2 &&
               (major > 5 || (major == 5 && minor >= 8));
    }();
    return tells;
}

std::atomic<int> fileSystemFlushesToFail{0};  // failFileSystemFlushesForTests

int flushFileSystem(int fd) {
    for (int n = fileSystemFlushesToFail.load(); n > 0;)
        if (fileSystemFlushesToFail.compare_exchange_weak(n, n - 1)) {
            errno = EIO;
            return -1;
        }
    return ::syncfs(fd);
}

// Flushes each file by itself, on up to as many threads as there are cores
// (each flush mostly waits for the disk, which answers their waits
// together); the first failure is the one told.
Status flushEach(const std::vector<std::string>& files) {
    Status status;
    if (files.empty()) return status;
    std::atomic<size_t> next{0};
    std::mutex failed;
    auto flushSome = [&] {
        for (size_t i; (i = next++) < files.size();) {
            Status s = flushFile(files[i]);
            if (!s) {
                std::lock_guard<std::mutex> g(failed);
                if (status) status = s;
            }
        }
    };
    // Small stacks: a flush needs little, and making a thread costs the
    // more the larger its stack.  One that cannot be made leaves its share
    // to the others.
    const size_t helpers = std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), files.size()) - 1;
    std::vector<pthread_t> threads;
    pthread_attr_t small;
    const bool smallStacks = helpers > 0 && ::pthread_attr_init(&small) == 0;
    if (smallStacks) ::pthread_attr_setstacksize(&small, 256 * 1024);
    auto run = [](void* f) -> void* {
        (*static_cast<decltype(flushSome)*>(f))();
        return nullptr;
    };
    for (pthread_t t; threads.size() < helpers; threads.push_back(t))
        if (::pthread_create(&t, smallStacks ? &small : nullptr, run, &flushSome) != 0) break;
    flushSome();
    for (pthread_t t : threads) ::pthread_join(t, nullptr);
    if (smallStacks) ::pthread_attr_destroy(&small);
    return status;
}

// The rounds: while a run writes its files, the file systems they are on
// are flushed again and again by a thread of the batch's, so that the
// disk writes them beside the run (the kernel writing many files at once,
// as a flush of the whole makes it) and the run's end waits only for the
// last of them.  A round begins once enough has been written since the
// last one began; the thread waits for the disk and computes next to
// nothing.  A round that reports a failed write-back marks its file
// system, whose files the batch's flush then flushes one by one to name
// the one that failed.  Under the guard.
struct Rounds {
    std::condition_variable wake;   // enough written, or stop
    std::condition_variable ended;  // the thread is gone
    bool running = false;           // the thread is there
    bool stop = false;
    size_t files = 0;               // committed since the last round began
    uint64_t bytes = 0;
};
Rounds& rounds() {
    static auto* r = new Rounds;
    return *r;
}
// A round's worth: a few MB, or many small files (each costs the disk
// its own blocks and inode).
constexpr size_t kRoundFiles = 512;
constexpr uint64_t kRoundBytes = 4u << 20;
bool roundDue(const Rounds& r) { return r.files >= kRoundFiles || r.bytes >= kRoundBytes; }

int flushFileSystem(int fd);

void flushInRounds() {
    std::unique_lock<std::mutex> lock(pendingGuard());
    Rounds& r = rounds();
    for (;;) {
        r.wake.wait(lock, [&] { return r.stop || roundDue(r); });
        if (r.stop) break;
        r.files = 0;
        r.bytes = 0;
        // The handles stay open while the thread runs: the batch's flush
        // stops it before it closes them.
        std::vector<std::pair<size_t, int>> systems;
        for (size_t i = 0; i < pendingFileSystems().size(); ++i) systems.emplace_back(i, pendingFileSystems()[i].fd);
        lock.unlock();
        std::vector<size_t> failed;
        for (const auto& [i, fd] : systems)
            if (flushFileSystem(fd) != 0) failed.push_back(i);
        lock.lock();
        for (size_t i : failed) pendingFileSystems()[i].failed = true;
    }
    r.running = false;
    r.ended.notify_all();
}

// Counts a file committed in a batch, and starts a round when it is due.
// Under the guard.
void noteForRounds(uint64_t bytes) {
    Rounds& r = rounds();
    ++r.files;
    r.bytes += bytes;
    if (!roundDue(r)) return;
    if (r.running) {
        r.wake.notify_one();
        return;
    }
    // A small stack: it only waits.  Without a thread the end flushes all.
    pthread_attr_t small;
    if (::pthread_attr_init(&small) != 0) return;
    ::pthread_attr_setstacksize(&small, 128 * 1024);
    ::pthread_attr_setdetachstate(&small, PTHREAD_CREATE_DETACHED);
    pthread_t t;
    r.stop = false;
    if (::pthread_create(&t, &small, [](void*) -> void* {
            flushInRounds();
            return nullptr;
        }, nullptr) == 0)
        r.running = true;
    ::pthread_attr_destroy(&small);
}

// Stops the rounds before the batch's flush takes their file systems.
void stopRounds(std::unique_lock<std::mutex>& lock) {
    Rounds& r = rounds();
    r.files = 0;
    r.bytes = 0;
    if (!r.running) return;
    r.stop = true;
    r.wake.notify_one();
    r.ended.wait(lock, [&] { return !r.running; });
}

// A child made by fork has no thread of its parent's: the guard is free
// in it (taken around the fork) and it has no rounds running.
const bool roundsForkSafe = [] {
    ::pthread_atfork([] { pendingGuard().lock(); }, [] { pendingGuard().unlock(); },
                     [] {
                         pendingGuard().unlock();
                         rounds().running = false;
                         rounds().stop = false;
                     });
    return true;
}();

// Up to this many files are flushed by themselves: their own flushes wait
// for them alone, where the file system's flush would also wait for what
// anybody else wrote on it.
constexpr size_t kFlushedAlone = 4;

// Every pending file's data, then every pending directory (so that the
// renames themselves are on disk).  A run's many files are flushed by one
// flush of each file system they are on: their writing began as each was
// committed, and the one flush waits for the disk once, not once per file
// (the file system commits them together and asks the disk once to keep
// what it holds), with no thread beside the caller's; it also flushes what
// other programs wrote there meanwhile, which on a machine of many users
// is little beside a run.  Only when such a flush reports a failed
// write-back are the files on that file system flushed one by one, each
// on its own, to name the one that failed (a failure of another program's
// file leaves every one of ours flushed, and nothing to tell).  A few
// files, and every file on a system that tells no failures by the flush
// of the whole (before Linux 5.8), are flushed one by one, with their
// directories.  The first failure is the one told.
Status flushPending() {
    struct Clocked {
        const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
        ~Clocked() {
            syncWaitNanoseconds += std::chrono::duration_cast<std::chrono::nanoseconds>(
                                       std::chrono::steady_clock::now() - started)
                                       .count();
        }
    } clocked;
    waitForBackgroundWrites();
    Status status;
    std::vector<PendingFile> files;
    std::map<std::string, unsigned long long> dirs;
    std::vector<PendingFileSystem> systems;
    std::map<std::string, int> systemOf;
    {
        std::unique_lock<std::mutex> g(pendingGuard());
        stopRounds(g);
        status = std::exchange(failedAhead(), Status());
        files.swap(pendingFiles());
        dirs.swap(pendingDirs());
        systems.swap(pendingFileSystems());
        systemOf.swap(fileSystemOfDirectory());
    }
    const bool whole = fileSystemFlushTellsFailures() && files.size() > kFlushedAlone;
    std::vector<bool> flushed(systems.size(), false);
    if (whole)
        for (size_t i = 0; i < systems.size(); ++i)
            flushed[i] = flushFileSystem(systems[i].fd) == 0 && !systems[i].failed;
    for (const PendingFileSystem& system : systems) ::close(system.fd);
    auto flushedWhole = [&](int system) { return system != kNoFileSystem && flushed[static_cast<size_t>(system)]; };
    std::vector<std::string> alone;
    for (const PendingFile& f : files)
        if (!flushedWhole(f.fileSystem)) alone.push_back(f.path);
    if (Status s = flushEach(alone); !s && status) status = s;
    for (const auto& [dir, commit] : dirs) {
        const auto at = systemOf.find(dir);
        const bool onDisk = at != systemOf.end() && flushedWhole(at->second);
        if (Status s = onDisk ? directoryStillThere(dir) : flushDirectory(dir); !s && status) status = s;
    }
    return status;
}

bool anythingPending() {
    std::lock_guard<std::mutex> g(pendingGuard());
    return !pendingDirs().empty() || !pendingFiles().empty() || !failedAhead();
}
}  // namespace

SyncBatch::SyncBatch() { ++batchDepth; }

SyncBatch::~SyncBatch() {
    // The files handed over are committed in the batch: waited for while
    // it still counts.
    if (batchDepth == 1) waitForBackgroundWrites();
    if (--batchDepth == 0 && anythingPending()) {
        if (Status s = flushPending(); !s) std::fprintf(stderr, "%s\n", s.message().c_str());
    }
}

Status SyncBatch::flush() { return flushPending(); }

void flushFilesNow(const std::vector<std::string>& files) {
    // What of them the batch has still to flush: each file's commits so
    // far, each directory with its last commit renamed into it.
    std::set<std::string> paths;
    std::set<unsigned long long> commits;
    std::map<std::string, unsigned long long> dirs;
    {
        std::lock_guard<std::mutex> g(pendingGuard());
        const std::set<std::string> asked(files.begin(), files.end());
        for (const PendingFile& f : pendingFiles()) {
            if (!asked.count(f.path)) continue;
            commits.insert(f.commit);
            if (!paths.insert(f.path).second) continue;
            auto dir = pendingDirs().find(directoryOf(f.path));
            if (dir != pendingDirs().end()) dirs.insert(*dir);
        }
    }
    // A failure leaves them to the batch's flush, which tells it.  A
    // directory no longer there is only left to it: what the batch still
    // has in it, the batch's own flush finds gone and tells; what it has
    // flushed already (in the moment since they were looked at above) was
    // on the disk before it was removed, and there is nothing to tell.
    for (const std::string& path : paths)
        if (Status s = flushFile(path); !s) return noteFailedAhead(s);
    for (const auto& [dir, commit] : dirs) {
        bool gone = false;
        if (Status s = flushDirectory(dir, &gone); !s) return gone ? void() : noteFailedAhead(s);
    }
    // On the disk: the batch's flush has no longer to wait for them, but
    // for what was committed or renamed since they were looked at.
    std::lock_guard<std::mutex> g(pendingGuard());
    std::erase_if(pendingFiles(), [&](const PendingFile& f) { return commits.count(f.commit) > 0; });
    for (const auto& [dir, commit] : dirs)
        if (auto at = pendingDirs().find(dir); at != pendingDirs().end() && at->second == commit) pendingDirs().erase(at);
}

bool SyncBatch::active() { return batchDepth > 0; }

double syncWaitSeconds() { return static_cast<double>(syncWaitNanoseconds.load()) / 1e9; }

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

namespace {

// Whether files without a name (O_TMPFILE) can be given one here: through
// /proc/self/fd, the only way open to a process without privileges.
bool unnamedFilesLinkable() {
    static const bool linkable = ::access("/proc/self/fd", X_OK) == 0;
    return linkable;
}

// Directories whose file system makes no file without a name (a network
// share, an older file system): the named temporary file is used there
// from the first refusal on, without asking again.
std::mutex& unnamedRefusedGuard() {
    static auto* m = new std::mutex;
    return *m;
}
std::set<std::string>& unnamedRefused() {
    static auto* dirs = new std::set<std::string>;
    return *dirs;
}

// A fresh name for a temporary file beside the target; its writer's pid
// in it tells a dead writer's file (removeStaleAtomicTemps).
fs::path temporaryName(const fs::path& dir, const fs::path& target) {
    // One per thread: the writer's threads make names at once.
    thread_local std::mt19937_64 rng{std::random_device{}()};
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%d.%08llx.tmp", static_cast<int>(getpid()),
                  static_cast<unsigned long long>(rng() & 0xffffffffULL));
    return dir / ("." + target.filename().string() + suffix);
}

}  // namespace

Status AtomicFile::open() {
    if (fd_ >= 0) return {};
    fs::path dir = target_.parent_path();
    if (dir.empty()) dir = ".";
    removeStaleAtomicTemps(dir.string());
    if (batchDepth > 0) {
        // The batch's flush is to hear of a failure of the writing of the
        // file to the disk: its file system is watched from before the
        // writing can begin.
        std::lock_guard<std::mutex> g(pendingGuard());
        fileSystemOf(directoryOf(target_));
    }
    // A file without a name in the target's directory, given the target's
    // name only when it is whole: nothing is made in the directory until
    // then (one change of the directory per file, not a creation and a
    // rename, which is most of what a run writing thousands of files into
    // one directory makes its writers wait for each other over), and a
    // writer that dies leaves nothing behind.  The mode leaves the final
    // file to the user's umask like any other file.
    if (unnamedFilesLinkable()) {
        bool refused;
        {
            std::lock_guard<std::mutex> g(unnamedRefusedGuard());
            refused = unnamedRefused().count(dir.string()) > 0;
        }
        if (!refused) {
            const int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
            if (fd >= 0) {
                fd_ = fd;
                unnamed_ = true;
                return {};
            }
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                return failure(fromBackquote("nie mox`na utworzyc` ") + shown(target_), errno_ = errno);
            std::lock_guard<std::mutex> g(unnamedRefusedGuard());
            unnamedRefused().insert(dir.string());
        }
    }
    for (int attempt = 0; attempt < 20; ++attempt) {
        fs::path candidate = temporaryName(dir, target_);
        // O_EXCL: never write through a name someone else prepared.
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            fd_ = fd;
            temp_ = candidate;
            return {};
        }
        if (errno != EEXIST) return failure(fromBackquote("nie mox`na utworzyc` ") + shown(target_), errno_ = errno);
    }
    return Status::fail(fromBackquote("nie mox`na utworzyc` pliku tymczasowego w ") + shown(dir));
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
                failed_ = failure(fromBackquote("nie mox`na zapisac` ") + shown(target_), errno_ = errno);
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
    size_ += data.size();
    // Gathered only while that saves system calls: a whole file given in
    // one piece (a declaration) goes straight to the file, uncopied.
    const bool large = pending_.empty() && data.size() >= kGatherBytes / 16;
    if (!large && pending_.size() + data.size() <= kGatherBytes) {
        pending_.append(data);
        return {};
    }
    return writeOut(data);
}

Status AtomicFile::commit() { return commitFile(true); }

Status AtomicFile::commitUnflushed() { return commitFile(true, false); }

Status AtomicFile::commitFile(bool noteTarget, bool flush) {
    if (fd_ < 0) return Status::fail("file not open");
    if (Status s = failed_ ? writeOut({}) : failed_; !s) {
        discard();
        return s;
    }
    // In a batch the data reaches the disk in the batch's rounds or at
    // its flush; alone, before the file takes its name.
    if (flush && batchDepth == 0 && ::fsync(fd_) != 0) {
        Status s = failure(fromBackquote("nie mox`na zapisac` na dysk ") + shown(target_), errno_ = errno);
        discard();
        return s;
    }
    if (unnamed_) {
        if (Status s = nameUnnamed(); !s) {
            discard();
            return s;
        }
        // Closing a file of a local file system (the only kind that makes
        // one without a name) tells nothing the flush does not.
        ::close(std::exchange(fd_, -1));
        unnamed_ = false;
    } else {
        int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
            Status s = failure(fromBackquote("nie mox`na zapisac` ") + shown(target_), errno_ = errno);
            ::unlink(temp_.c_str());
            temp_.clear();
            return s;
        }
        if (::rename(temp_.c_str(), target_.c_str()) != 0) {
            Status s = failure(fromBackquote("nie mox`na zasta`pic` pliku ") + shown(target_), errno_ = errno);
            ::unlink(temp_.c_str());
            temp_.clear();
            return s;
        }
        temp_.clear();
    }
    if (flush && batchDepth > 0) {
        const std::string dir = directoryOf(target_);
        std::lock_guard<std::mutex> g(pendingGuard());
        pendingDirs()[dir] = ++lastCommit;
        pendingFiles().push_back({target_.string(), lastCommit, fileSystemOf(dir)});
        noteForRounds(size_);
    }
    if (noteTarget) noteCreated(target_.string());
    return {};
}

namespace {
// Whether a file without a name is given one by its handle alone (Linux
// 6.10 on lets its opener do so), not by its /proc/self/fd link (one more
// look-up of a path on every file).
std::atomic<bool> linkByHandle{true};
}  // namespace

// Gives the open file `fd` without a name the name `to`; errno set when not.
static int linkUnnamed(int fd, const char* to) {
    if (linkByHandle.load(std::memory_order_relaxed)) {
        if (::linkat(fd, "", AT_FDCWD, to, AT_EMPTY_PATH) == 0) return 0;
        // Refused (ENOENT before 6.10 without the privilege, which is also
        // what a missing directory of `to` gives): the link through /proc
        // tells which.
        if (errno != ENOENT && errno != EPERM) return -1;
        char self[40];
        std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
        if (::linkat(AT_FDCWD, self, AT_FDCWD, to, AT_SYMLINK_FOLLOW) != 0) return -1;
        linkByHandle = false;
        return 0;
    }
    char self[40];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    return ::linkat(AT_FDCWD, self, AT_FDCWD, to, AT_SYMLINK_FOLLOW);
}

Status AtomicFile::nameUnnamed() {
    // A new file takes its name in one step.
    if (linkUnnamed(fd_, target_.c_str()) == 0) return {};
    if (errno != EEXIST) return failure(fromBackquote("nie mox`na utworzyc` ") + shown(target_), errno_ = errno);
    // One there already is replaced as a named temporary file replaces it:
    // a name of its own first, then renamed over the old one in one step.
    fs::path dir = target_.parent_path();
    if (dir.empty()) dir = ".";
    for (int attempt = 0; attempt < 20; ++attempt) {
        const fs::path candidate = temporaryName(dir, target_);
        if (linkUnnamed(fd_, candidate.c_str()) != 0) {
            if (errno == EEXIST) continue;
            return failure(fromBackquote("nie mox`na utworzyc` ") + shown(target_), errno_ = errno);
        }
        if (::rename(candidate.c_str(), target_.c_str()) != 0) {
            Status s = failure(fromBackquote("nie mox`na zasta`pic` pliku ") + shown(target_), errno_ = errno);
            ::unlink(candidate.c_str());
            return s;
        }
        return {};
    }
    return Status::fail(fromBackquote("nie mox`na utworzyc` pliku tymczasowego w ") + shown(dir));
}

void AtomicFile::discard() {
    pending_.clear();
    pending_.shrink_to_fit();
    failed_ = {};
    unnamed_ = false;
    size_ = 0;
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

// The writer's threads: started as files are handed over, a few at most,
// each ending when it has found nothing to do for a while.  Never
// destroyed (its threads may outlive every other static); the process's
// end waits for what was handed over (BackgroundDrain).
class BackgroundWriter {
public:
    // This process's.  A child made by fork has none of its parent's
    // threads, and their guard and signals are left as those threads held
    // them (signalling one that had waiters hangs): what they were to
    // write is the parent's, and the child starts with a writer of its own.
    // The child is told by a count that fork raises in it, not by asking
    // the system for the process's id at every file.
    static BackgroundWriter& get() {
        static std::atomic<BackgroundWriter*> instance{nullptr};
        static const bool counted = (::pthread_atfork(nullptr, nullptr, [] { ++forks_; }), true);
        (void)counted;
        BackgroundWriter* w = instance.load();
        if (w && w->forks_seen_ == forks_.load(std::memory_order_relaxed)) return *w;
        auto* fresh = new BackgroundWriter;
        // The parent's is kept, never destroyed (its guard may be held), and
        // reachable from the child's.
        fresh->parent_ = w;
        if (instance.compare_exchange_strong(w, fresh)) return *fresh;
        delete fresh;
        return *w;
    }

    void submit(std::string path, std::string data, std::unique_ptr<BackgroundDocument> document, std::string tag) {
        std::unique_lock<std::mutex> lock(guard_);
        // Bounded memory: the run waits while enough is queued; a file of a
        // target still pending waits for the earlier one.
        const std::string& key = path;
        const size_t bytes = document ? document->size() : data.size();
        auto room = [&] {
            return !pendingTarget(key) &&
                   (jobs_.empty() || (jobs_.size() < kMaxQueued && queuedBytes_ + bytes <= kMaxQueuedBytes));
        };
        if (!room()) {
            wake_.notify_all();  // what is queued is written before we go on
            beforeWait();
            room_.wait(lock, room);
        }
        queuedBytes_ += bytes;
        {
            std::lock_guard<std::mutex> g(targetsGuard_);
            targets_.insert(key);
        }
        ++unfinished_;
        jobs_.push_back({std::move(path), std::move(data), std::move(document), bytes, std::move(tag), sequence_++});
        // Waking a thread costs the waker tens of µs on a virtual machine
        // (more than writing a small file), and the run's thread is the
        // one that sets the pace: while a writer is at work it takes this
        // file after its own and wakes another as the queue grows
        // (takeJobs), so the run wakes one only when none is at work, and
        // then for a few files at a time, not for each.
        if (workers_ > idle_) {
            // Every thread at work, the queue growing and room for another:
            // it is started below.
            if (idle_ > 0 || workers_ >= kWorkers || jobs_.size() < kWakeEvery) return;
        } else if (jobs_.size() % kWakeEvery != 0 && workers_ > 0) {
            return;
        }
        if (idle_ > 0) {
            wake_.notify_one();
            return;
        }
        if (workers_ < kWorkers) {
            try {
                startWorker();
                ++workers_;
                ++idle_;  // counted as waiting until it takes a job
                return;
            } catch (const std::system_error&) {
                // No thread to be had: written below, or by a worker alive.
            }
        }
        if (workers_ == 0) {
            lock.unlock();
            drainHere();
        }
    }

    // Asked by the run for every file it hands over: under a guard of its
    // own, not the one the writer's threads take their jobs under.
    bool pending(const std::string& path) { return pendingTarget(path); }

    void wait() {
        std::unique_lock<std::mutex> lock(guard_);
        if (unfinished_ == 0) return;
        wake_.notify_all();  // the files queued below a wake's count
        beforeWait();
        room_.wait(lock, [&] { return unfinished_ == 0; });
    }

    std::vector<BackgroundWriteFailure> takeFailures() {
        // Asked before every file handed over; nearly always there is none.
        // One recorded meanwhile is taken by the next call, or after a
        // wait (which sees every count made before it ended).
        if (failureCount_.load(std::memory_order_acquire) == 0) return {};
        std::lock_guard<std::mutex> lock(guard_);
        failureCount_.store(0, std::memory_order_relaxed);
        std::sort(failures_.begin(), failures_.end(),
                  [](const Failed& a, const Failed& b) { return a.sequence < b.sequence; });
        std::vector<BackgroundWriteFailure> out;
        out.reserve(failures_.size());
        for (Failed& f : failures_) out.push_back(std::move(f.failure));
        failures_.clear();
        return out;
    }

    // A few, and never as many as the cores: the run's own thread works
    // beside them.
    static inline const unsigned kWorkers = std::clamp(std::thread::hardware_concurrency(), 2u, 5u) - 1;

private:
    static constexpr size_t kMaxQueued = 64;
    static constexpr size_t kMaxQueuedBytes = 16u << 20;
    static constexpr size_t kWakeEvery = 16;
    static constexpr size_t kTakeAtOnce = 4;

    struct Job {
        std::string target;  // made a path on the writer's thread
        std::string data;
        std::unique_ptr<BackgroundDocument> document;  // makes data when set
        size_t bytes = 0;                              // as counted while queued
        std::string tag;
        unsigned long long sequence = 0;
    };
    struct Failed {
        BackgroundWriteFailure failure;
        unsigned long long sequence = 0;
    };

    // One job, outside the guard.
    static std::optional<BackgroundWriteFailure> writeJob(Job& job) {
        if (job.document) {
            Result<std::string> made = job.document->make();
            job.document.reset();
            if (!made) return BackgroundWriteFailure{job.target, std::move(job.tag), made.status(), 0, false};
            job.data = std::move(*made);
        }
        AtomicFile f(job.target);
        Status s = f.open();
        if (s) s = f.write(job.data);
        if (s) s = f.commitFile(false);
        if (s) return std::nullopt;
        return BackgroundWriteFailure{job.target, std::move(job.tag), s, f.errorNumber()};
    }

    // The jobs a thread took together, each with how its write ended: one
    // hold of each guard for them all.
    void finished(std::vector<Job>& jobs, std::vector<std::optional<BackgroundWriteFailure>>& failures) {
        {
            std::lock_guard<std::mutex> g(targetsGuard_);
            for (const Job& job : jobs) targets_.erase(job.target);
        }
        unfinished_ -= jobs.size();
        for (size_t i = 0; i < jobs.size(); ++i) {
            if (!failures[i]) continue;
            failures_.push_back({std::move(*failures[i]), jobs[i].sequence});
            failureCount_.store(failures_.size(), std::memory_order_release);
        }
        room_.notify_all();
    }

    // A few jobs at once while many wait, one otherwise: the queue's guard,
    // which the run takes for every file it hands over, is taken the less
    // often by the writers, while every thread still gets its share.
    bool takeJobs(std::vector<Job>& taken) {
        taken.clear();
        if (jobs_.empty()) return false;
        const size_t most = std::clamp<size_t>(jobs_.size() / (2 * std::max(1u, workers_)), 1, kTakeAtOnce);
        for (size_t i = 0; i < most; ++i) {
            taken.push_back(std::move(jobs_.front()));
            jobs_.pop_front();
            queuedBytes_ -= taken.back().bytes;
        }
        room_.notify_all();
        // More queued than this thread soon gets through: a waiting one
        // helps (the run itself does not wake one while a thread works).
        if (jobs_.size() >= kWakeEvery && idle_ > 0) wake_.notify_one();
        return true;
    }

    // Every queued job on the caller's thread (when no thread could start).
    void drainHere() {
        std::unique_lock<std::mutex> lock(guard_);
        std::vector<Job> taken;
        std::vector<std::optional<BackgroundWriteFailure>> failures;
        while (takeJobs(taken)) {
            lock.unlock();
            writeTaken(taken, failures);
            lock.lock();
            finished(taken, failures);
        }
    }

    // The jobs taken, written outside the guard, each with how it ended.
    static void writeTaken(std::vector<Job>& taken, std::vector<std::optional<BackgroundWriteFailure>>& failures) {
        failures.clear();
        for (Job& job : taken) {
            failures.push_back(writeJob(job));
            // Its bytes go now, outside the guard.
            job.data = std::string();
            job.document.reset();
        }
    }

    void work() {
        std::unique_lock<std::mutex> lock(guard_);
        std::vector<Job> taken;
        std::vector<std::optional<BackgroundWriteFailure>> failures;
        for (;;) {
            if (!takeJobs(taken)) {
                if (!wake_.wait_for(lock, std::chrono::milliseconds(500), [&] { return !jobs_.empty() || stop_; }) ||
                    jobs_.empty()) {
                    --idle_;
                    --workers_;
                    return;
                }
                continue;
            }
            --idle_;
            lock.unlock();
            writeTaken(taken, failures);
            lock.lock();
            finished(taken, failures);
            ++idle_;
        }
    }

    // A thread for work(), under the guard.  The threads are joined, not
    // let go: at the process's end every one has ended before exit() goes
    // on (the leak check of the sanitized build sees no thread still
    // holding what it wrote), and one that ended by itself, idle, is
    // joined here when the next starts.
    void startWorker() {
        std::erase_if(threads_, [](Worker& w) {
            if (!w.ended->load(std::memory_order_acquire)) return false;
            w.thread.join();  // past the guard and its work: at most a moment
            return true;
        });
        auto ended = std::make_shared<std::atomic<bool>>(false);
        threads_.push_back({std::thread([this, ended] {
                                work();
                                ended->store(true, std::memory_order_release);
                            }),
                            ended});
    }

public:
    // What was handed over is written, and the threads end and are
    // joined; unless `forGood`, the next file starts them anew.
    void endThreads(bool forGood) {
        wait();
        std::vector<Worker> threads;
        {
            std::lock_guard<std::mutex> lock(guard_);
            stop_ = true;
            threads.swap(threads_);
        }
        wake_.notify_all();
        for (Worker& w : threads) w.thread.join();
        if (!forGood) {
            std::lock_guard<std::mutex> lock(guard_);
            stop_ = false;
        }
    }

private:
    friend class BackgroundDrain;
    // At the process's end: what was handed over is written, and the
    // threads end and are joined.
    void drainAtExit() {
        endThreads(true);
        for (const BackgroundWriteFailure& f : takeFailures())
            std::fprintf(stderr, "%s: %s\n", f.target.string().c_str(), f.status.message().c_str());
    }

    bool pendingTarget(const std::string& key) {
        std::lock_guard<std::mutex> g(targetsGuard_);
        return targets_.count(key) > 0;
    }

    static inline std::atomic<unsigned> forks_{0};  // forks this process came through
    const unsigned forks_seen_ = forks_.load();     // when this writer was made

    std::mutex guard_;
    std::condition_variable wake_;  // a job for an idle worker
    std::condition_variable room_;  // a job taken or finished
    std::deque<Job> jobs_;
    std::mutex targetsGuard_;                  // below guard_ when both are held
    std::unordered_set<std::string> targets_;  // handed over, not yet finished
    std::vector<Failed> failures_;
    std::atomic<size_t> failureCount_{0};  // failures_.size(), read without guard_
    size_t queuedBytes_ = 0;
    size_t unfinished_ = 0;
    unsigned workers_ = 0, idle_ = 0;
    unsigned long long sequence_ = 0;
    bool stop_ = false;
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;  // set as its work() returns
    };
    std::vector<Worker> threads_;  // under guard_
    BackgroundWriter* parent_ = nullptr;  // in a child made by fork, the parent's writer
};

// Made with the first file handed over, so ended before the statics that
// were there already.
class BackgroundDrain {
public:
    ~BackgroundDrain() { drain(); }
    static void drain() { BackgroundWriter::get().drainAtExit(); }
};

// The process's end waits for the writer from the first file handed over:
// ended through rt::endProgram, before exit() destroys anything (the
// documents are made on the writer's threads); by any other exit(), from
// the static's destructor.
static void drainWhenExiting() {
    static BackgroundDrain drain;
    static const bool registered = (atProgramEnd(&BackgroundDrain::drain), true);
    (void)registered;
}

void writeFileInBackground(std::string path, std::string data, std::string tag) {
    drainWhenExiting();
    noteCreated(path);
    BackgroundWriter::get().submit(std::move(path), std::move(data), nullptr, std::move(tag));
}

void writeFileInBackground(std::string path, std::unique_ptr<BackgroundDocument> document, std::string tag) {
    drainWhenExiting();
    noteCreated(path);
    BackgroundWriter::get().submit(std::move(path), std::string(), std::move(document), std::move(tag));
}

unsigned fileWriterThreads() { return BackgroundWriter::kWorkers; }

void failFileSystemFlushesForTests(int n) { fileSystemFlushesToFail = n; }

bool backgroundWritePending(const std::string& path) { return BackgroundWriter::get().pending(path); }

void waitForBackgroundWrites() { BackgroundWriter::get().wait(); }

void endBackgroundWriters() { BackgroundWriter::get().endThreads(false); }

std::vector<BackgroundWriteFailure> takeBackgroundWriteFailures() { return BackgroundWriter::get().takeFailures(); }

Status writeFileAtomicallyUnnoted(const fs::path& path, std::string_view data) {
    AtomicFile f(path);
    Status s = f.open();
    if (s) s = f.write(data);
    if (s) s = f.commitFile(false);
    return s;
}

Status writeFileAtomically(const fs::path& path, std::string_view data) {
    Status s = writeFileAtomicallyUnnoted(path, data);
    if (s) noteCreated(path.string());
    return s;
}

namespace {

Status copyFile(const fs::path& from, const fs::path& to, bool flush) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return failure(fromBackquote("nie mox`na otworzyc` ") + shown(from), errno);
    AtomicFile f(to);
    Status s = f.open();
    char buf[65536];
    while (s) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            s = failure(fromBackquote("nie mox`na odczytac` ") + shown(from), errno);
            break;
        }
        if (n == 0) break;
        s = f.write(std::string_view(buf, static_cast<size_t>(n)));
    }
    ::close(in);
    if (s) s = flush ? f.commit() : f.commitUnflushed();
    return s;
}

}  // namespace

Status copyFileAtomically(const fs::path& from, const fs::path& to) { return copyFile(from, to, true); }

Status copyWorkFile(const fs::path& from, const fs::path& to) { return copyFile(from, to, false); }

}  // namespace rt
