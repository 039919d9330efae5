// DOS paths mapped onto the host file system.

#include "rt/path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "rt/codepage.h"
#include "rt/error.h"

namespace rt {
namespace {

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
bool isSep(char c) { return c == '\\' || c == '/'; }
bool isDriveLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The start of the last component: after the last separator or drive colon.
size_t lastComponentStart(std::string_view p) {
    size_t i = p.size();
    while (i > 0 && !isSep(p[i - 1]) && !(i == 2 && p[1] == ':' && isDriveLetter(p[0]))) --i;
    return i;
}

bool isDirectory(const std::string& host) {
    struct stat st;
    return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The name in `dir` that matches `name` (UTF-8) regardless of case: the
// exact name when it exists, else the first of the case-insensitive matches
// in byte order, so the choice never depends on the order of the listing.
std::optional<std::string> matchEntry(const std::string& dir, const std::string& name) {
    std::string probe = (dir.empty() ? std::string(".") : dir) + "/" + name;
    struct stat st;
    if (::lstat(probe.c_str(), &st) == 0) return name;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return std::nullopt;
    const std::string key = lower852(utf8ToCp852(name, '\0'));
    std::optional<std::string> best;
    while (dirent* e = ::readdir(d)) {
        std::string entry = e->d_name;
        if (entry == "." || entry == "..") continue;
        std::string conv = utf8ToCp852(entry, '\0');
        if (conv.find('\0') != std::string::npos) continue;  // not a name we could have written
        if (lower852(conv) == key && (!best || entry < *best)) best = entry;
    }
    ::closedir(d);
    return best;
}

}  // namespace

void Paths::mapDrive(char letter, std::string hostRoot) {
    if (!isDriveLetter(letter)) throw Error(std::string("not a drive letter: ") + letter);
    while (hostRoot.size() > 1 && hostRoot.back() == '/') hostRoot.pop_back();
    if (hostRoot.empty()) throw Error(std::string("empty directory for drive ") + upperAscii(letter) + ":");
    drives_[upperAscii(letter)] = std::move(hostRoot);
}

void Paths::unmapDrive(char letter) { drives_.erase(upperAscii(letter)); }

void Paths::clear() {
    drives_.clear();
    current_.reset();
}

std::optional<std::string> Paths::driveRoot(char letter) const {
    auto it = drives_.find(upperAscii(letter));
    if (it == drives_.end()) return std::nullopt;
    return it->second;
}

void Paths::setCurrentDrive(char letter) {
    if (!isDriveLetter(letter)) throw Error(std::string("not a drive letter: ") + letter);
    current_ = upperAscii(letter);
}

std::optional<char> Paths::currentDrive() const { return current_; }

Paths& paths() {
    static Paths p;
    return p;
}

std::string Path::toHost(std::string_view dos) {
    if (dos.empty()) throw Error("empty path");
    if (dos.find('\0') != std::string_view::npos) throw Error("path holds a NUL byte");

    // Where the path starts: a mapped drive's root (the boundary), the host
    // root, or the current directory.
    std::string base;       // host prefix, "" for the current directory
    bool bounded = false;   // ".." may not climb above base
    std::string_view rest = dos;
    std::optional<char> drive;
    if (rest.size() >= 2 && rest[1] == ':' && isDriveLetter(rest[0])) {
        drive = upperAscii(rest[0]);
        rest.remove_prefix(2);
    } else if (!rest.empty() && isSep(rest[0])) {
        drive = paths().currentDrive();
    }
    if (drive) {
        auto root = paths().driveRoot(*drive);
        if (!root) throw Error(std::string("drive ") + *drive + ": is not mapped: " + std::string(dos));
        base = *root;
        bounded = true;
    } else if (!rest.empty() && isSep(rest[0])) {
        base = "/";
    }

    // The components, with "." dropped and ".." taken back lexically.
    std::vector<std::string> parts;
    int leadingUp = 0;  // ".." above the current directory of a relative path
    size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && isSep(rest[i])) ++i;
        size_t j = i;
        while (j < rest.size() && !isSep(rest[j])) ++j;
        std::string_view comp = rest.substr(i, j - i);
        i = j;
        if (comp.empty() || comp == ".") continue;
        if (comp == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            } else if (bounded) {
                throw Error("path leaves the root of its drive: " + std::string(dos));
            } else if (base.empty()) {
                ++leadingUp;
            }  // ".." of the host root is the host root
            continue;
        }
        parts.push_back(cp852ToUtf8(comp));
    }

    std::string host = base;
    for (int k = 0; k < leadingUp; ++k) host += host.empty() || host.back() == '/' ? "../" : "/../";
    if (!host.empty() && host.back() == '/' && host.size() > 1) host.pop_back();

    // Match each existing component on disk; keep the rest as given.
    bool exists = true;
    for (size_t k = 0; k < parts.size(); ++k) {
        std::string name = parts[k];
        if (exists) {
            if (auto m = matchEntry(host, name)) {
                name = *m;
                if (k + 1 < parts.size()) {
                    std::string next = host.empty() ? name : (host == "/" ? "/" + name : host + "/" + name);
                    exists = isDirectory(next);
                }
            } else {
                exists = false;
            }
        }
        if (host.empty())
            host = name;
        else if (host == "/" || host.back() == '/')
            host += name;
        else
            host += "/" + name;
    }
    if (host.empty()) host = ".";
    if (!dos.empty() && isSep(dos.back()) && host.back() != '/') host += '/';
    return host;
}

std::string Path::join(std::string_view dir, std::string_view name) {
    std::string out(dir);
    if (!out.empty() && !isSep(out.back()) && out.back() != ':') out += '\\';
    size_t k = 0;
    if (!out.empty())
        while (k < name.size() && isSep(name[k])) ++k;
    out += name.substr(k);
    return out;
}

std::string Path::baseName(std::string_view path) { return std::string(path.substr(lastComponentStart(path))); }

std::string Path::directory(std::string_view path) { return std::string(path.substr(0, lastComponentStart(path))); }

std::string Path::extension(std::string_view path) {
    std::string_view base = path.substr(lastComponentStart(path));
    size_t dot = base.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || base == "..") return {};
    return std::string(base.substr(dot));
}

std::string Path::stem(std::string_view path) {
    std::string base = baseName(path);
    return base.substr(0, base.size() - extension(path).size());
}

std::string Path::withDefaultExtension(std::string_view path, std::string_view ext) {
    if (!extension(path).empty()) return std::string(path);
    return std::string(path) + std::string(ext);
}

std::string Path::withExtension(std::string_view path, std::string_view ext) {
    std::string p(path);
    p.resize(p.size() - extension(path).size());
    return p + std::string(ext);
}

}  // namespace rt
