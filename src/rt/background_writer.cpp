#include "rt/background_writer.h"

#include <pthread.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "rt/atomic_file.h"
#include "rt/helper_thread.h"
#include "rt/path.h"
#include "rt/program_end.h"
#include "rt/wait.h"

namespace rt {
namespace {

// Takes a guard the writer's threads hold only for moments (a few jobs
// moved, a few names struck off), spinning a little before sleeping on it:
// a thread put to sleep on a guard waits to be woken (tens of µs on a
// virtual machine) far longer than its holder keeps it, and the run's
// thread, which takes the guards for every file it hands over, sets the
// pace of the run.
template <class Lock>
void lockSoon(Lock& lock) {
    for (int i = 0; i < 200; ++i) {
        if (lock.try_lock()) return;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    lock.lock();
}

}  // namespace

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

    void submit(std::string path, std::string data, std::unique_ptr<BackgroundDocument> document, std::string tag,
                const TargetCondition& condition) {
        std::unique_lock<std::mutex> lock(guard_, std::defer_lock);
        lockSoon(lock);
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
            std::unique_lock<std::mutex> g(targetsGuard_, std::defer_lock);
            lockSoon(g);
            targets_.insert(key);
        }
        ++unfinished_;
        jobs_.push_back(
            {std::move(path), std::move(data), std::move(document), bytes, std::move(tag), sequence_++, condition});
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
    // Enough files for the stalls of the writers' threads: while a flush of
    // the file system writes the directory's blocks, making a file waits
    // for them (7 ms and more, measured), and the run makes a file every
    // 100 µs or so; the bytes bound the memory.
    static constexpr size_t kMaxQueued = 256;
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
        TargetCondition condition;  // what the file may replace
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
        f.requireTarget(job.condition);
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
                                markHelperThread();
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
        std::unique_lock<std::mutex> g(targetsGuard_, std::defer_lock);
        lockSoon(g);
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
    std::vector<Worker> threads_;         // under guard_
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

void writeFileInBackground(std::string path, std::string data, std::string tag, const TargetCondition& condition) {
    drainWhenExiting();
    noteCreated(path);
    BackgroundWriter::get().submit(std::move(path), std::move(data), nullptr, std::move(tag), condition);
}

void writeFileInBackground(std::string path, std::unique_ptr<BackgroundDocument> document, std::string tag,
                           const TargetCondition& condition) {
    drainWhenExiting();
    noteCreated(path);
    BackgroundWriter::get().submit(std::move(path), std::string(), std::move(document), std::move(tag), condition);
}

unsigned fileWriterThreads() { return BackgroundWriter::kWorkers; }

bool backgroundWritePending(const std::string& path) { return BackgroundWriter::get().pending(path); }

void waitForBackgroundWrites() { BackgroundWriter::get().wait(); }

void endBackgroundWriters() { BackgroundWriter::get().endThreads(false); }

std::vector<BackgroundWriteFailure> takeBackgroundWriteFailures() { return BackgroundWriter::get().takeFailures(); }

}  // namespace rt
