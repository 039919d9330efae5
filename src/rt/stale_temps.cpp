#include "rt/stale_temps.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace rt {

bool processRuns(long pid) {
    if (pid <= 0) return false;
    if (::kill(static_cast<pid_t>(pid), 0) == 0) return true;
    return errno != ESRCH;
}

void removeStaleTemps(const std::string& dir, const std::function<long(std::string_view name)>& pidOf) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        long pid = pidOf(e->d_name);
        if (pid <= 0 || pid == static_cast<long>(::getpid()) || processRuns(pid)) continue;
        std::string p = (dir.empty() ? std::string(".") : dir) + "/" + e->d_name;
        ::unlink(p.c_str());
    }
    ::closedir(d);
}

long tmpSuffixPid(std::string_view name, std::string_view base) {
    constexpr std::string_view kTmp = ".tmp";
    if (name.size() <= base.size() + kTmp.size() || name.substr(0, base.size()) != base) return 0;
    name.remove_prefix(base.size());
    if (name.substr(0, kTmp.size()) != kTmp) return 0;
    name.remove_prefix(kTmp.size());
    if (name.size() > 9) return 0;
    long pid = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

}  // namespace rt
