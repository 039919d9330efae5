/*
 * Keeps two processes from running the same entry in one directory, by write-locking byte n of a
 * shared lock file. refuseLockedEntry finds the directory and shows the message; entryLocked opens
 * the file and takes the lock. The descriptor stays open between calls, and releaseEntryLocks
 * frees the bytes without closing it.
 */
#include "family/screen/lock_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "family/screen/args.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/register_family_screen.h"
#include "rt/error.h"
#include "rt/path.h"
#include "rt/text.h"
#include "rt/vars.h"

namespace family::screen {

namespace {

struct State {
    int fd = -1;
    std::string path;
    std::set<int> held;
};

State& state() {
    static State s;
    return s;
}

// F_SETLK returns at once instead of waiting. Entry 3 locks only the byte at offset 3, so
// different entries never collide.
bool setLock(int fd, int n, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = n;
    fl.l_len = 1;
    return fcntl(fd, F_SETLK, &fl) == 0;
}

}  // namespace

bool entryLocked(int n, const std::string& hostDir) {
    if (n < 0) n = 0;
    State& s = state();
    std::string path = hostDir.empty() ? std::string("blokada.lck") : hostDir + "/blokada.lck";
    // Another directory means another lock file. The held numbers must be cleared as well, or an
    // entry locked in the old directory would pass for held in the new one.
    if (s.fd >= 0 && s.path != path) {
        releaseEntryLocks();
        close(s.fd);
        s.fd = -1;
    }
    if (s.fd < 0) {
        s.fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (s.fd < 0) return false;  // nowhere to keep locks: nobody else can either
        s.path = path;
    }
    // Such locks do not conflict within one process, so an entry it already holds is simply
    // allowed again.
    if (s.held.count(n)) return false;
    // EACCES and EAGAIN are the two errors POSIX allows for a lock held elsewhere.
    if (!setLock(s.fd, n, F_WRLCK)) return errno == EACCES || errno == EAGAIN;
    s.held.insert(n);
    return false;
}

void releaseEntryLocks() {
    State& s = state();
    if (s.fd < 0) return;
    for (int n : s.held) setLock(s.fd, n, F_UNLCK);
    s.held.clear();
}

bool refuseLockedEntry(int n) {
    std::string dir;
    if (rt::Value* v = rt::vars().find("_path_spec"); v && v->isText() && !rt::trim(v->asText()).empty()) {
        try {
            // A path that cannot be converted leaves dir empty, and the lock file is then opened
            // in the current directory.
            dir = rt::Path::toHost(rt::trim(v->asText()));
        } catch (const rt::Error&) {
            dir.clear();
        }
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    }
    bool locked = entryLocked(n, dir);
    if (locked)
        message({disp("Ta funkcja jest wl`as`nie ux`ywana przez innego ux`ytkownika."),
                 disp("Spro`buj ponownie po zakon`czeniu jego pracy.")},
                true, 0, 0, 37);
    return locked;
}

int runningSystem() {
    if (rt::Value* v = rt::vars().find("kav_system"); v && v->isNumber()) return static_cast<int>(v->asNum());
    return 1;
}

void registerLockCheck(rt::Functions& f) {
    // BLOKADA(n): true (with a message) when another user runs entry n.
    f.add("BLOKADA", [](rt::Args& a) -> rt::Value { return rt::Value(refuseLockedEntry(inum(a, 0, 0))); });
    // OKRESL_SYSTEM(): the family's running system; the working context may
    // name it, otherwise it is the payroll system (1).
    f.add("OKRESL_SYSTEM", [](rt::Args&) -> rt::Value { return rt::Value(runningSystem()); });
}

}  // namespace family::screen
