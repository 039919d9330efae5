#include "rt/atomic_file.h"

#include "rt/codepage.h"
#include "rt/error.h"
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
#include <optional>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <set>
#include <pthread.h>
#include <unordered_set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace rt {

namespace fs = std::filesystem;

namespace {
// The reason as the user reads it (852), after what could not be done.
Status failure(const std::string& what, int err) { return Status::fail(what + ": " + systemReason(err)); }

// The open batches, and the files committed and the directories renamed
// into since the last flush (by the writer's threads too, under the
// guard): each file with the number of its commit, each directory with
// the number of the last commit renamed into it.
// Usable until the process ends: files handed over are still written by
// then.
std::atomic<int> batchDepth{0};
std::mutex& pendingGuard() {
    static auto* m = new std::mutex;
    return *m;
}
struct PendingFile {
    std::string path;
    unsigned long long commit = 0;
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
        return failure(fromBackquote("nie mox`na otworzyc` ") + dir, errno);
    }
    Status s;
    if (::fsync(fd) != 0 && errno != EINVAL) s = failure(fromBackquote("nie mox`na zapisac` na dysk ") + dir, errno);
    ::close(fd);
    return s;
}

// Flushes one file's data; a file gone since (removed by its user) has
// nothing left to keep.
Status flushFile(const std::string& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno == ENOENT ? Status() : failure(fromBackquote("nie mox`na otworzyc` ") + file, errno);
    Status s;
    if (::fdatasync(fd) != 0 && errno != EINVAL) s = failure(fromBackquote("nie mox`na zapisac` na dysk ") + file, errno);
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

// Every pending file's data, then every pending directory (so that the
// renames themselves are on disk), and nothing else of the file system:
// what other programs or this one wrote outside the batch is theirs to
// flush.  The files' writing began when each was committed; each flush
// still waits for the disk to confirm it (on ext4 mostly a flush of the
// disk's cache of its own), so on such a disk a run's thousands of files
// are flushed by many threads at once, whose waits the disk answers
// together.  Those threads wait, they hardly compute: their number follows
// the disk, not the processor's cores (sixty-four flushed 1,900
// declarations in about two thirds of the time sixteen took, and a quarter
// of what four took).  Where a flush costs no wait (a disk that confirms at
// once, a file system in memory) the threads would only cost their own
// making, several times what they flush: three helpers start, and the
// many only when those flush slower than memory alone would.
// The first failure is the one told.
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
    {
        std::lock_guard<std::mutex> g(pendingGuard());
        status = std::exchange(failedAhead(), Status());
        files.swap(pendingFiles());
        dirs.swap(pendingDirs());
    }
    constexpr size_t kFlushers = 64, kQuickFlushers = 4;
    // A flush of memory alone takes a few microseconds; one that waits for
    // the disk, a millisecond or more.  Three helpers that each flush eight
    // files within the moment below flush the lot about as soon as sixty
    // more threads would, made as they must be.
    constexpr auto kMoment = std::chrono::microseconds(200);
    constexpr size_t kQuickFlushesEach = 8;
    const size_t flushers = std::min(kFlushers, (files.size() + 7) / 8);
    std::atomic<size_t> next{0}, done{0};
    std::mutex failed;
    auto flushSome = [&] {
        for (size_t i; (i = next++) < files.size(); ++done) {
            Status s = flushFile(files[i].path);
            if (!s) {
                std::lock_guard<std::mutex> g(failed);
                if (status) status = s;
            }
        }
    };
    // The helpers are made with small stacks: a flush needs little, and
    // making a thread costs the more the larger its stack (sixty-three
    // with the usual 8 MiB took about four times as long as with 256 KiB).
    // One that cannot be made leaves its share to the others.
    std::vector<pthread_t> threads;
    pthread_attr_t small;
    const bool smallStacks = ::pthread_attr_init(&small) == 0;
    if (smallStacks) ::pthread_attr_setstacksize(&small, 256 * 1024);
    auto startHelpers = [&](size_t upTo) {
        auto run = [](void* f) -> void* {
            (*static_cast<decltype(flushSome)*>(f))();
            return nullptr;
        };
        for (pthread_t t; threads.size() + 1 < upTo; threads.push_back(t))
            if (::pthread_create(&t, smallStacks ? &small : nullptr, run, &flushSome) != 0) break;
    };
    startHelpers(std::min(flushers, kQuickFlushers));
    if (flushers > kQuickFlushers) {
        // The few helpers' first flushes tell the disk.
        const auto until = std::chrono::steady_clock::now() + kMoment;
        auto slow = [&] { return done < threads.size() * kQuickFlushesEach && next < files.size(); };
        while (slow() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(kMoment / 8);
        if (slow()) startHelpers(flushers);
    }
    flushSome();
    for (pthread_t t : threads) ::pthread_join(t, nullptr);
    if (smallStacks) ::pthread_attr_destroy(&small);
    for (const auto& [dir, commit] : dirs)
        if (Status s = flushDirectory(dir); !s && status) status = s;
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

Status AtomicFile::open() {
    if (fd_ >= 0) return {};
    fs::path dir = target_.parent_path();
    if (dir.empty()) dir = ".";
    removeStaleAtomicTemps(dir.string());
    // One per thread: the writer's threads make names at once.
    thread_local std::mt19937_64 rng{std::random_device{}()};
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
        if (errno != EEXIST) return failure(fromBackquote("nie mox`na utworzyc` ") + candidate.string(), errno_ = errno);
    }
    return Status::fail(fromBackquote("nie mox`na utworzyc` pliku tymczasowego w ") + dir.string());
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
                failed_ = failure(fromBackquote("nie mox`na zapisac` ") + temp_.string(), errno_ = errno);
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

Status AtomicFile::commit() { return commitFile(true); }

Status AtomicFile::commitFile(bool noteTarget) {
    if (fd_ < 0) return Status::fail("file not open");
    if (Status s = failed_ ? writeOut({}) : failed_; !s) {
        discard();
        return s;
    }
    // In a batch the data reaches the disk when the batch is flushed; its
    // writing starts now, beside the rest of the run.
    if (batchDepth > 0) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (batchDepth == 0 && ::fsync(fd_) != 0) {
        Status s = failure(fromBackquote("nie mox`na zapisac` na dysk ") + temp_.string(), errno_ = errno);
        discard();
        return s;
    }
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        Status s = failure(fromBackquote("nie mox`na zamkna`c` ") + temp_.string(), errno_ = errno);
        ::unlink(temp_.c_str());
        temp_.clear();
        return s;
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        Status s = failure(fromBackquote("nie mox`na zasta`pic` pliku ") + target_.string(), errno_ = errno);
        ::unlink(temp_.c_str());
        temp_.clear();
        return s;
    }
    temp_.clear();
    if (batchDepth > 0) {
        std::string dir = directoryOf(target_);
        std::lock_guard<std::mutex> g(pendingGuard());
        pendingDirs()[std::move(dir)] = ++lastCommit;
        pendingFiles().push_back({target_.string(), lastCommit});
    }
    if (noteTarget) noteCreated(target_.string());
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
        // A waiting thread is woken for a few files at a time, not for each
        // (waking one costs about as much as writing a small file); a
        // thread at work takes every file queued before it waits again.
        if (jobs_.size() % kWakeEvery != 0 && workers_ > 0) return;
        if (idle_ > 0) {
            wake_.notify_one();
            return;
        }
        if (workers_ < kWorkers) {
            try {
                std::thread([this] { work(); }).detach();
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

    static constexpr unsigned kWorkers = 4;

private:
    static constexpr size_t kMaxQueued = 64;
    static constexpr size_t kMaxQueuedBytes = 16u << 20;
    static constexpr size_t kWakeEvery = 16;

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

    void finished(Job& job, std::optional<BackgroundWriteFailure> failure) {
        {
            std::lock_guard<std::mutex> g(targetsGuard_);
            targets_.erase(job.target);
        }
        --unfinished_;
        if (failure) {
            failures_.push_back({std::move(*failure), job.sequence});
            failureCount_.store(failures_.size(), std::memory_order_release);
        }
        room_.notify_all();
    }

    bool takeJob(Job& job) {
        if (jobs_.empty()) return false;
        job = std::move(jobs_.front());
        jobs_.pop_front();
        queuedBytes_ -= job.bytes;
        room_.notify_all();
        return true;
    }

    // Every queued job on the caller's thread (when no thread could start).
    void drainHere() {
        std::unique_lock<std::mutex> lock(guard_);
        Job job;
        while (takeJob(job)) {
            lock.unlock();
            auto failure = writeJob(job);
            lock.lock();
            finished(job, std::move(failure));
        }
    }

    void work() {
        std::unique_lock<std::mutex> lock(guard_);
        for (;;) {
            Job job;
            if (!takeJob(job)) {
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
            auto failure = writeJob(job);
            lock.lock();
            finished(job, std::move(failure));
            ++idle_;
        }
    }

    friend class BackgroundDrain;
    // At the process's end: what was handed over is written, and the
    // threads are let go.
    void drainAtExit() {
        wait();
        {
            std::lock_guard<std::mutex> lock(guard_);
            stop_ = true;
        }
        wake_.notify_all();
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
};

// Made with the first file handed over, so ended before the statics that
// were there already.
class BackgroundDrain {
public:
    ~BackgroundDrain() { BackgroundWriter::get().drainAtExit(); }
};

// The process's end waits for the writer from the first file handed over.
static void drainWhenExiting() { static BackgroundDrain drain; }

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

bool backgroundWritePending(const std::string& path) { return BackgroundWriter::get().pending(path); }

void waitForBackgroundWrites() { BackgroundWriter::get().wait(); }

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

Status copyFileAtomically(const fs::path& from, const fs::path& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return failure(fromBackquote("nie mox`na otworzyc` ") + from.string(), errno);
    AtomicFile f(to);
    Status s = f.open();
    char buf[65536];
    while (s) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            s = failure(fromBackquote("nie mox`na odczytac` ") + from.string(), errno);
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
