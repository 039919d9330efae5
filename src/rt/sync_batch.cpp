#include "rt/sync_batch.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "rt/background_writer.h"
#include "rt/codepage.h"
#include "rt/file_failure.h"
#include "rt/helper_thread.h"

namespace rt {

namespace fs = std::filesystem;

namespace {
using detail::failure;
using detail::shown;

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
    if (::fsync(fd) != 0 && errno != EINVAL)
        s = failure(fromBackquote("nie mox`na zapisac` na dysk ") + shown(dir), errno);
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
    if (fd < 0)
        return errno == ENOENT ? Status() : failure(fromBackquote("nie mox`na otworzyc` ") + shown(file), errno);
    Status s;
    if (::fdatasync(fd) != 0 && errno != EINVAL)
        s = failure(fromBackquote("nie mox`na zapisac` na dysk ") + shown(file), errno);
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
    size_t files = 0;  // committed since the last round began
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
    if (::pthread_create(
            &t, &small,
            [](void*) -> void* {
                markHelperThread();
                flushInRounds();
                return nullptr;
            },
            nullptr) == 0)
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
            syncWaitNanoseconds +=
                std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started)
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
        if (auto at = pendingDirs().find(dir); at != pendingDirs().end() && at->second == commit)
            pendingDirs().erase(at);
}

bool SyncBatch::active() { return batchDepth > 0; }

double syncWaitSeconds() { return static_cast<double>(syncWaitNanoseconds.load()) / 1e9; }

void SyncBatch::watchFileSystemOf(const fs::path& target) {
    if (batchDepth == 0) return;
    std::lock_guard<std::mutex> g(pendingGuard());
    fileSystemOf(directoryOf(target));
}

void SyncBatch::noteCommitted(const fs::path& target, uint64_t bytes) {
    if (batchDepth == 0) return;
    const std::string dir = directoryOf(target);
    std::lock_guard<std::mutex> g(pendingGuard());
    pendingDirs()[dir] = ++lastCommit;
    pendingFiles().push_back({target.string(), lastCommit, fileSystemOf(dir)});
    noteForRounds(bytes);
}

void failFileSystemFlushesForTests(int n) { fileSystemFlushesToFail = n; }

}  // namespace rt
