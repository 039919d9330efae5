/*
 * Keeps a process-wide, mutex-guarded map from trimmed layout code to display name, filled by
 * registration and read by lookup, and separately formats edition names.
 */
#include "family/layout_names.h"

#include <cstdio>
#include <map>
#include <mutex>

#include "rt/text.h"

namespace family {

namespace {

struct Names {
    std::mutex lock;
    std::map<std::string, std::string, std::less<>> byCode;
};

Names& names() {
    // Built on first call, so registration works even during static initialisation.
    static Names n;
    return n;
}

}  // namespace

void nameLayout(std::string_view code, std::string storedName) {
    Names& n = names();
    std::lock_guard<std::mutex> hold(n.lock);
    // A repeated code replaces the earlier name.
    n.byCode[rt::trim(std::string(code))] = std::move(storedName);
}

std::string layoutName(std::string_view code) {
    const std::string key = rt::trim(std::string(code));
    Names& n = names();
    std::lock_guard<std::mutex> hold(n.lock);
    auto it = n.byCode.find(key);
    // The result is copied out before the lock is released; an unknown code comes back trimmed.
    return it == n.byCode.end() ? key : it->second;
}

std::string editionName(std::string_view form, int number) {
    // Fits any 32-bit int: 7 gives "07", 123 stays "123".
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", number);
    return std::string(form) + " (wzo`r " + buf + ")";
}

}  // namespace family
