#include "rt/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <set>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include "rt/codepage.h"
#include "rt/file_failure.h"
#include "rt/path.h"
#include "rt/stale_temps.h"
#include "rt/sync_batch.h"

namespace rt {

namespace fs = std::filesystem;

namespace {

using detail::failure;
using detail::shown;

// What this thread has waited for the disk at files written alone
// (threadAloneFlushSeconds).
thread_local long long aloneFlushNanoseconds = 0;

int fsyncTimed(int fd) {
    const auto started = std::chrono::steady_clock::now();
    const int rc = ::fsync(fd);
    aloneFlushNanoseconds +=
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count();
    return rc;
}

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

FileIdentity identityOfStat(const struct stat& st) {
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<uint64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The refusal of a file whose target is not as its writer saw it.
Status targetChangedStatus() { return Status::fail(targetChangedReason()); }

// The files put in place under a condition, and what was put there:
// asked of at the end of the run that wrote them (standsAsWritten).
// Never destroyed: the writer's threads may note a file after the
// statics made later are gone.
std::mutex& writtenGuard() {
    static auto* m = new std::mutex;
    return *m;
}
std::unordered_map<std::string, FileIdentity>& writtenFiles() {
    static auto* files = new std::unordered_map<std::string, FileIdentity>;
    return *files;
}
void rememberWritten(const std::string& path, const FileIdentity& made) {
    std::lock_guard<std::mutex> g(writtenGuard());
    writtenFiles()[path] = made;
}

// The directory of a target held, for the look at what stands there and
// the naming after it, against every other writer of this program that
// gives a name there under a condition (another process, or another of
// this process's threads: each opens the directory for itself).  A
// directory that cannot be locked (a file system without such locks) is
// named in unlocked: the look and the naming still come close together.
class DirectoryLock {
public:
    explicit DirectoryLock(const fs::path& target) {
        fs::path dir = target.parent_path();
        if (dir.empty()) dir = ".";
        fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {}
    }
    ~DirectoryLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace

std::optional<FileIdentity> identityOf(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return identityOfStat(st);
}

TargetCondition TargetCondition::now(const fs::path& path) {
    const std::optional<FileIdentity> seen = identityOf(path);
    return seen ? same(*seen) : absent();
}

// The file there is another writer's, made or put there since, and it
// stays.
const std::string& targetChangedReason() {
    static const std::string* reason = new std::string(
        fromBackquote("plik zapisal` w mie`dzyczasie inny program lub inne wykonanie; pozostawiono go"));
    return *reason;
}

int64_t fileClockNow() {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

bool targetChanged(const Status& failed) {
    return !failed && failed.errorNumber() == 0 && failed.message() == targetChangedReason();
}

bool standsAsWritten(const std::string& path) { return standAsWritten({&path}).front() != 0; }

std::vector<char> standAsWritten(const std::vector<const std::string*>& paths) {
    // What was put where, taken under one hold of the guard (the writers'
    // threads note their files under it).
    std::vector<std::optional<FileIdentity>> made(paths.size());
    {
        std::lock_guard<std::mutex> g(writtenGuard());
        auto& files = writtenFiles();
        for (size_t i = 0; i < paths.size(); ++i)
            if (auto node = files.extract(*paths[i])) made[i] = node.mapped();
    }
    // Then each looked at: a look costs the system a few microseconds in
    // a folder of tens of thousands of files, and the run's end waits for
    // them all, so a long list is shared out in slices to a few threads.
    std::vector<char> stands(paths.size(), 1);
    constexpr size_t kSlice = 256;
    std::atomic<size_t> next{0};
    auto look = [&] {
        for (size_t from; (from = next.fetch_add(kSlice)) < paths.size();)
            for (size_t i = from; i < std::min(from + kSlice, paths.size()); ++i) {
                if (!made[i]) continue;
                struct stat st {};
                stands[i] = ::stat(paths[i]->c_str(), &st) == 0 && identityOfStat(st) == *made[i];
            }
    };
    // The caller's thread takes a slice too: one helper fewer than the
    // slices, and none for a single slice or none at all.
    const size_t slices = (paths.size() + kSlice - 1) / kSlice;
    const size_t lookers = std::min<size_t>({std::max(1u, std::thread::hardware_concurrency()), 5, slices});
    const size_t helpers = lookers > 1 ? lookers - 1 : 0;
    std::vector<std::thread> threads;
    for (size_t t = 0; t < helpers; ++t) {
        try {
            threads.emplace_back(look);
        } catch (const std::system_error&) {
            break;  // a thread that cannot be made leaves its share to the others
        }
    }
    look();
    for (std::thread& t : threads) t.join();
    return stands;
}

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

}  // namespace

void useNamedTemporaryFilesIn(const std::string& dir) {
    std::lock_guard<std::mutex> g(unnamedRefusedGuard());
    unnamedRefused().insert(dir);
}

namespace {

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
    // In a batch, the batch's flush is to hear of a failure of the writing
    // of the file to the disk: its file system is watched from before the
    // writing can begin.
    SyncBatch::watchFileSystemOf(target_);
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
// How much of a file written in a batch is given to the disk at a time
// (writeOut).
constexpr uint64_t kBegunBytes = 1024 * 1024;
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
            out_ += static_cast<uint64_t>(n);
        }
    }
    pending_.clear();
    // A long file of a batch (a text print of every employee) has the
    // writing of each MiB begun as it is written, not left to the kernel's
    // own write-back (up to half a minute later): the batch's rounds and
    // its flush then find the most of it on its way to the disk, not all
    // of it still to write.  A
    // short file is left to them (one more system call for each of many
    // small files would cost more than it saves).  Nothing is waited for,
    // and a failed write-back is still told by the batch's flush.
    if (out_ - begun_ >= kBegunBytes && SyncBatch::active()) {
        ::sync_file_range(fd_, static_cast<off64_t>(begun_), static_cast<off64_t>(out_ - begun_),
                          SYNC_FILE_RANGE_WRITE);
        begun_ = out_;
    }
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
    if (flush && !SyncBatch::active() && fsyncTimed(fd_) != 0) {
        Status s = failure(fromBackquote("nie mox`na zapisac` na dysk ") + shown(target_), errno_ = errno);
        discard();
        return s;
    }
    // What this file is once it takes the name (linking and renaming keep
    // it so), for the run's end to ask whether it still stands there; a
    // named one is looked at once closed (a network share may write its
    // last bytes only then).
    const bool remembered = condition_.kind != TargetCondition::Kind::Any;
    std::optional<FileIdentity> made;
    if (remembered && unnamed_) {
        struct stat st {};
        if (::fstat(fd_, &st) == 0) made = identityOfStat(st);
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
        if (remembered) made = identityOf(temp_);
        if (Status s = nameNamed(); !s) {
            ::unlink(temp_.c_str());
            temp_.clear();
            return s;
        }
        temp_.clear();
    }
    if (made) rememberWritten(target_.string(), *made);
    // A work file's way to the disk is its caller's, outside any batch.
    if (flush) SyncBatch::noteCommitted(target_, size_);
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
    // A new file takes its name in one step, and never replaces one there.
    if (linkUnnamed(fd_, target_.c_str()) == 0) return {};
    if (errno != EEXIST) return failure(fromBackquote("nie mox`na utworzyc` ") + shown(target_), errno_ = errno);
    if (condition_.kind == TargetCondition::Kind::Absent) return targetChangedStatus();
    std::optional<DirectoryLock> held;
    if (condition_.kind == TargetCondition::Kind::Same) {
        held.emplace(target_);
        const std::optional<FileIdentity> now = identityOf(target_);
        if (!now) {
            // Gone since it was seen: the name is free, and taken so.
            if (linkUnnamed(fd_, target_.c_str()) == 0) return {};
            if (errno == EEXIST) return targetChangedStatus();
            return failure(fromBackquote("nie mox`na utworzyc` ") + shown(target_), errno_ = errno);
        }
        if (*now != condition_.seen) return targetChangedStatus();
    }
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

Status AtomicFile::nameNamed() {
    auto replaced = [&]() -> Status {
        if (::rename(temp_.c_str(), target_.c_str()) == 0) return {};
        return failure(fromBackquote("nie mox`na zasta`pic` pliku ") + shown(target_), errno_ = errno);
    };
    if (condition_.kind == TargetCondition::Kind::Any) return replaced();
    std::optional<DirectoryLock> held;
    if (condition_.kind == TargetCondition::Kind::Same) {
        held.emplace(target_);
        if (const std::optional<FileIdentity> now = identityOf(target_)) {
            if (*now != condition_.seen) return targetChangedStatus();
            return replaced();
        }
    }
    // Nothing may stand there: the name is taken only while it is free.
    if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0) return {};
    if (errno == EEXIST) return targetChangedStatus();
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return failure(fromBackquote("nie mox`na utworzyc` ") + shown(target_), errno_ = errno);
    // A file system that cannot rename so: a link, which never replaces,
    // and the temporary name let go.
    if (::link(temp_.c_str(), target_.c_str()) != 0) {
        if (errno == EEXIST) return targetChangedStatus();
        return failure(fromBackquote("nie mox`na utworzyc` ") + shown(target_), errno_ = errno);
    }
    ::unlink(temp_.c_str());
    return {};
}

void AtomicFile::discard() {
    pending_.clear();
    pending_.shrink_to_fit();
    failed_ = {};
    unnamed_ = false;
    size_ = 0;
    out_ = 0;
    begun_ = 0;
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

Status writeFileAtomicallyUnnoted(const fs::path& path, std::string_view data, const TargetCondition& condition) {
    AtomicFile f(path);
    f.requireTarget(condition);
    Status s = f.open();
    if (s) s = f.write(data);
    if (s) s = f.commitFile(false);
    return s;
}

double threadAloneFlushSeconds() { return static_cast<double>(aloneFlushNanoseconds) / 1e9; }

Status writeFileAtomically(const fs::path& path, std::string_view data, const TargetCondition& condition) {
    Status s = writeFileAtomicallyUnnoted(path, data, condition);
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
