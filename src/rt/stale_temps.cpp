/*
 * Deletes temporary files left by processes that have ended. The caller's pidOf turns an entry's
 * name into a process id, processRuns asks the system about that id, and removedIfStale unlinks
 * the entry when no such process exists. removeStaleTemps reads the directory at each call, while
 * removeStaleTempsListed keeps the candidate names in statics for one cachedListingsRun number.
 */
#include "rt/stale_temps.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <unordered_map>
#include <vector>

#include "rt/path.h"

namespace rt {

bool processRuns(long pid) {
    // kill() takes 0 and negative ids as process groups, so they are answered before it.
    if (pid <= 0) return false;
    // Signal 0 delivers nothing and only tests the id; EPERM means the process exists but belongs
    // to another user.
    if (::kill(static_cast<pid_t>(pid), 0) == 0) return true;
    return errno != ESRCH;
}

namespace {

// Removes the entry when pidOf names a writer that no longer runs; false
// when it stays (not a temporary file, its writer alive, or it could not
// be removed).
bool removedIfStale(const std::string& dir, std::string_view name, const std::function<long(std::string_view)>& pidOf) {
    long pid = pidOf(name);
    if (pid <= 0 || pid == static_cast<long>(::getpid()) || processRuns(pid)) return false;
    std::string p = (dir.empty() ? std::string(".") : dir) + "/";
    p += name;
    // A file already gone counts as removed, so a kept list drops its name.
    return ::unlink(p.c_str()) == 0 || errno == ENOENT;
}

}  // namespace

void removeStaleTemps(const std::string& dir, const std::function<long(std::string_view name)>& pidOf) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) removedIfStale(dir, e->d_name, pidOf);
    ::closedir(d);
}

void removeStaleTempsListed(const std::string& dir, const std::function<long(std::string_view name)>& pidOf) {
    const unsigned long run = cachedListingsRun();
    if (run == 0) {
        removeStaleTemps(dir, pidOf);
        return;
    }
    // The names that may be temporary files, by directory, for the
    // outermost listing scope alive.
    static unsigned long keptRun = 0;
    static std::unordered_map<std::string, std::vector<std::string>> kept;
    // A new number means another outermost scope, whose directories must be read afresh.
    if (keptRun != run) {
        kept.clear();
        keptRun = run;
    }
    auto at = kept.find(dir);
    if (at == kept.end()) {
        DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
        if (!d) return;
        std::vector<std::string> names;
        while (dirent* e = ::readdir(d))
            if (std::string_view(e->d_name).find(".tmp") != std::string_view::npos) names.emplace_back(e->d_name);
        ::closedir(d);
        at = kept.emplace(dir, std::move(names)).first;
    }
    std::vector<std::string>& names = at->second;
    for (size_t i = 0; i < names.size();) {
        // After an erase the next name has moved into place i, so i stays.
        if (removedIfStale(dir, names[i], pidOf)) names.erase(names.begin() + static_cast<std::ptrdiff_t>(i));
        else ++i;
    }
}

long tmpSuffixPid(std::string_view name, std::string_view base) {
    constexpr std::string_view kTmp = ".tmp";
    // At least one digit must follow ".tmp": for base "A", "A.tmp" gives 0 and "A.tmp12" gives 12.
    if (name.size() <= base.size() + kTmp.size() || name.substr(0, base.size()) != base) return 0;
    name.remove_prefix(base.size());
    if (name.substr(0, kTmp.size()) != kTmp) return 0;
    name.remove_prefix(kTmp.size());
    // Nine digits stay below 2^31, so the sum below cannot overflow a 32-bit long.
    if (name.size() > 9) return 0;
    long pid = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

}  // namespace rt
