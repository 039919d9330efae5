// DOS paths mapped onto the host file system.

#include "rt/path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/place_index.h"

namespace rt {
namespace {

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
bool isSep(char c) { return c == '\\' || c == '/'; }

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

// The key under which a host name is matched: lower case in code page
// 852; nullopt for a name we could not have written.
std::optional<std::string> keyOf(const std::string& utf8) {
    std::string conv = utf8ToCp852(utf8, '\0');
    if (conv.find('\0') != std::string::npos) return std::nullopt;
    lower852InPlace(conv.data(), conv.size());
    return conv;
}

// The same for a name asked about: a file about to be written is looked up
// by the same name two or three times in a row (its path made, whether it
// stands, that it is made now), so the last name's key is kept.
// The key is the thread's own until its next call.
const std::optional<std::string>& nameKey(std::string_view utf8) {
    thread_local std::string lastName;
    thread_local std::optional<std::string> lastKey;
    thread_local bool kept = false;
    if (kept && utf8 == lastName) return lastKey;
    lastName.assign(utf8);
    lastKey = keyOf(lastName);
    kept = true;
    return lastKey;
}

// A directory's names by key: of names that differ only in case, the
// first in byte order, so the choice never depends on the listing's order.
// A key and its name lie side by side in blocks of the listing's own, an
// entry of the list names them, and a PlaceIndex finds the entry: a name
// costs no node of its own, for a run notes here every file it makes (tens
// of thousands), asks about each once or twice, and drops them all at its
// end.
class Listing {
public:
    Listing() = default;
    Listing(Listing&& other) noexcept { *this = std::move(other); }
    Listing& operator=(Listing&& other) noexcept {
        entries_ = std::move(other.entries_);
        index_ = std::move(other.index_);
        blocks_ = std::move(other.blocks_);
        next_ = std::exchange(other.next_, nullptr);
        free_ = std::exchange(other.free_, 0);
        other.entries_.clear();
        other.index_.clear();
        memo_ = other.memo_ = false;
        return *this;
    }

    // The name kept under `key`; nullptr when there is none.  A file about
    // to be written is asked about twice in a row (its path made, whether
    // it stands): the last answer is kept until a name is kept, and the
    // text it points at until the next question.
    const std::string_view* find(std::string_view key) const {
        if (memo_ && key == memoKey_) return memoFound_;
        memoKey_.assign(key);
        memoFound_ = nullptr;
        memo_ = true;
        const uint32_t at = placeOf(key, PlaceIndex::hashOf(key));
        if (at == 0) return nullptr;
        memoEntry_ = nameOf(entries_[at - 1]);
        memoFound_ = &memoEntry_;
        return memoFound_;
    }

    // A name longer than a file's name can be is not kept (nor found).
    void keep(std::string_view key, std::string_view name) {
        memo_ = false;
        if (key.size() > kLongest || name.size() > kLongest) return;
        const uint32_t hash = PlaceIndex::hashOf(key);
        if (const uint32_t at = placeOf(key, hash)) {
            Entry& e = entries_[at - 1];
            if (name < nameOf(e)) {
                e.text = copy(key, name);
                e.nameLength = static_cast<uint16_t>(name.size());
            }
            return;
        }
        entries_.push_back({copy(key, name), static_cast<uint16_t>(key.size()), static_cast<uint16_t>(name.size())});
        index_.add(hash, static_cast<uint32_t>(entries_.size()));
    }

private:
    static constexpr size_t kLongest = 0xFFFF;
    struct Entry {
        const char* text;  // the key, the name after it
        uint16_t keyLength, nameLength;
    };
    static std::string_view nameOf(const Entry& e) { return {e.text + e.keyLength, e.nameLength}; }

    // The place of `key`'s entry in entries_ plus one; 0 when there is none.
    uint32_t placeOf(std::string_view key, uint32_t hash) const {
        if (key.size() > kLongest) return 0;
        return index_.find(hash, [&](uint32_t place) {
            const Entry& e = entries_[place - 1];
            return e.keyLength == key.size() && std::memcmp(e.text, key.data(), key.size()) == 0;
        });
    }

    // The key and its name side by side.
    const char* copy(std::string_view key, std::string_view name) {
        const size_t n = key.size() + name.size();
        if (n > free_) {
            const size_t size = std::max(kBlock, n);
            blocks_.push_back(std::make_unique<char[]>(size));
            next_ = blocks_.back().get();
            free_ = size;
        }
        char* kept = next_;
        if (!key.empty()) std::memcpy(kept, key.data(), key.size());
        if (!name.empty()) std::memcpy(kept + key.size(), name.data(), name.size());
        next_ += n;
        free_ -= n;
        return kept;
    }

    static constexpr size_t kBlock = 16384;
    std::vector<Entry> entries_;
    PlaceIndex index_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* next_ = nullptr;
    size_t free_ = 0;
    mutable bool memo_ = false;
    mutable std::string memoKey_;
    mutable std::string_view memoEntry_;
    mutable const std::string_view* memoFound_ = nullptr;
};

void keep(Listing& l, const std::string& key, std::string_view entry) { l.keep(key, entry); }

bool readListing(const std::string& dir, Listing& out) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    while (dirent* e = ::readdir(d)) {
        std::string entry = e->d_name;
        if (entry == "." || entry == "..") continue;
        if (auto key = keyOf(entry)) keep(out, *key, entry);
    }
    ::closedir(d);
    return true;
}

// The listings kept while a CachedListings is alive, by host directory.
int cacheDepth = 0;
std::unordered_map<std::string, Listing>& cachedListings() {
    static std::unordered_map<std::string, Listing> m;
    return m;
}

// The cached listing asked for last, by its directory: a walk asks about
// the files of one directory one after another.  Forgotten with the
// listings (a listing once cached stays where it is until then).
struct LastListing {
    std::string dir;
    Listing* listing = nullptr;
};
LastListing lastListing;

// The cached listing of `dir`; nullptr when it was not listed.
Listing* cachedListingOf(std::string_view dir) {
    if (lastListing.listing && lastListing.dir == dir) return lastListing.listing;
    auto at = cachedListings().find(std::string(dir));
    if (at == cachedListings().end()) return nullptr;
    lastListing.dir.assign(dir);
    lastListing.listing = &at->second;
    return lastListing.listing;
}

// Directories already matched while listings are cached, by parent and
// name as asked: a walk resolves the same directories for every file.
std::unordered_map<std::string, std::string>& knownDirectories() {
    static std::unordered_map<std::string, std::string> m;
    return m;
}

std::string directoryKey(const std::string& parent, const std::string& asked) {
    std::string key = parent;
    key += '\0';
    key += asked;
    return key;
}

std::optional<std::string> knownDirectory(const std::string& parent, const std::string& asked) {
    if (cacheDepth == 0) return std::nullopt;
    auto at = knownDirectories().find(directoryKey(parent, asked));
    if (at == knownDirectories().end()) return std::nullopt;
    return at->second;
}

void rememberDirectory(const std::string& parent, const std::string& asked, const std::string& found) {
    if (cacheDepth > 0) knownDirectories().emplace(directoryKey(parent, asked), found);
}

// The host directory of a DOS directory on a drive ("C:\\VOVOR\\" under
// the drive's root), by the DOS text and the root, while listings are
// cached: every directory on the way was matched and is taken as standing
// (knownDirectories), so the files of one directory resolve the way to it
// once.
std::unordered_map<std::string, std::string>& knownDosDirectories() {
    static std::unordered_map<std::string, std::string> m;
    return m;
}

std::string dosDirectoryKey(std::string_view dosDir, const std::string& root) {
    std::string key(dosDir);
    key += '\0';
    key += root;
    return key;
}

bool existsNoFollow(std::string_view dir, const std::string& name) {
    std::string probe = (dir.empty() ? std::string(".") : std::string(dir)) + "/" + name;
    struct stat st;
    return ::lstat(probe.c_str(), &st) == 0;
}

// The name in `dir` that matches `name` (UTF-8) regardless of case: the
// exact name when it exists, else the first of the case-insensitive matches
// in byte order.  For the last component of a path only the name matters,
// not whether it exists: with the listing cached, a name it lacks or holds
// as asked costs no look at the disk.
std::optional<std::string> matchEntry(std::string_view dir, const std::string& name, bool last) {
    const std::optional<std::string>& key = nameKey(name);  // no other name is keyed below
    if (cacheDepth == 0 || !key) {
        if (existsNoFollow(dir, name)) return name;
        if (!key) return std::nullopt;
        Listing l;
        if (!readListing(std::string(dir), l)) return std::nullopt;
        const std::string_view* found = l.find(*key);
        if (!found) return std::nullopt;
        return std::string(*found);
    }
    Listing* listing = cachedListingOf(dir);
    if (!listing) {
        Listing l;
        if (!readListing(std::string(dir), l))
            return existsNoFollow(dir, name) ? std::optional<std::string>(name) : std::nullopt;
        listing = &cachedListings().emplace(std::string(dir), std::move(l)).first->second;
    }
    const std::string_view* found = listing->find(*key);
    if (!found) {
        if (last) return std::nullopt;  // taken as written either way
        return existsNoFollow(dir, name) ? std::optional<std::string>(name) : std::nullopt;
    }
    if (*found == name) return name;
    if (existsNoFollow(dir, name)) return name;  // the exact name wins
    const std::string other(*found);
    if (existsNoFollow(dir, other)) return other;
    // Gone since it was listed: list again, another case may be there.
    Listing fresh;
    readListing(std::string(dir), fresh);
    *listing = std::move(fresh);
    found = listing->find(*key);
    if (!found) return std::nullopt;
    return std::string(*found);
}

// How many directories the process's current directory lies below a drive
// root; -1 when it is not inside it.
int depthBelow(const std::string& root) {
    char* r = ::realpath(root.c_str(), nullptr);
    char* c = ::getcwd(nullptr, 0);
    int depth = -1;
    if (r && c) {
        std::string_view rs(r), cs(c);
        if (rs.size() > 1 && rs.back() == '/') rs.remove_suffix(1);
        if (cs == rs) {
            depth = 0;
        } else if (cs.size() > rs.size() && cs.compare(0, rs.size(), rs) == 0 && (rs == "/" || cs[rs.size()] == '/')) {
            // The components below the root.
            depth = 0;
            bool inName = false;
            for (size_t i = rs.size(); i < cs.size(); ++i) {
                if (cs[i] != '/' && !inName) ++depth;
                inName = cs[i] != '/';
            }
        }
    }
    std::free(r);
    std::free(c);
    return depth;
}

}  // namespace

void Paths::mapDrive(char letter, std::string hostRoot) {
    if (!isDriveLetter(letter)) throw Error(fromBackquote("to nie jest litera dysku: ") + letter);
    while (hostRoot.size() > 1 && hostRoot.back() == '/') hostRoot.pop_back();
    if (hostRoot.empty()) throw Error(fromBackquote("pusty katalog dla dysku ") + upperAscii(letter) + ":");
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
    if (!isDriveLetter(letter)) throw Error(fromBackquote("to nie jest litera dysku: ") + letter);
    current_ = upperAscii(letter);
}

std::optional<char> Paths::currentDrive() const { return current_; }

Paths& paths() {
    static Paths p;
    return p;
}

namespace {
unsigned long listingsRuns = 0;
}  // namespace

CachedListings::CachedListings() {
    if (cacheDepth++ == 0) ++listingsRuns;
}

unsigned long cachedListingsRun() { return cacheDepth > 0 ? listingsRuns : 0; }

namespace {
// The host paths seen to be directories while listings are cached.
std::unordered_set<std::string>& standingDirectories() {
    static std::unordered_set<std::string> s;
    return s;
}
}  // namespace

bool directoryExists(const std::string& hostPath) {
    if (cacheDepth > 0 && standingDirectories().count(hostPath)) return true;
    const bool dir = isDirectory(hostPath);
    if (dir && cacheDepth > 0) standingDirectories().insert(hostPath);
    return dir;
}

namespace {

// A host path's directory ("" for none, "/" for the root) and last name.
std::pair<std::string_view, std::string_view> dirAndName(std::string_view path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {std::string_view(), path};
    return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

}  // namespace

CachedListings::~CachedListings() {
    if (--cacheDepth == 0) {
        lastListing = {};
        cachedListings().clear();
        knownDirectories().clear();
        knownDosDirectories().clear();
        standingDirectories().clear();
    }
}

void noteCreated(std::string_view hostPath) {
    if (cacheDepth == 0) return;
    std::string_view path = hostPath;
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const auto [dir, name] = dirAndName(path);
    if (name.empty()) return;
    Listing* listing = cachedListingOf(dir);
    if (!listing) return;
    if (const auto& key = nameKey(name)) keep(*listing, *key, name);
}

bool pathStands(const std::string& hostPath) {
    const auto [dir, name] = dirAndName(hostPath);
    if (cacheDepth > 0 && !name.empty()) {
        if (const Listing* listing = cachedListingOf(dir)) {
            const auto& key = nameKey(name);
            if (key && !listing->find(*key)) return false;
        }
    }
    struct stat st;
    return ::lstat(hostPath.c_str(), &st) == 0;
}

std::string Path::toDos(std::string_view hostPath) {
    std::string host(hostPath);
    if (!host.empty() && host[0] != '/') {
        if (char* cwd = ::getcwd(nullptr, 0)) {
            std::string base = cwd;
            std::free(cwd);
            host = base + (base.size() > 1 ? "/" : "") + host;
        }
    }
    // The drive of the deepest root that holds the path.
    const std::pair<const char, std::string>* best = nullptr;
    for (const auto& d : paths().drives()) {
        const std::string& root = d.second;
        bool inside = root == "/" ? host.size() >= 1 && host[0] == '/'
                                  : host.compare(0, root.size(), root) == 0 &&
                                        (host.size() == root.size() || host[root.size()] == '/');
        if (inside && (!best || root.size() > best->second.size())) best = &d;
    }
    std::string tail = host;
    std::string dos;
    if (best) {
        tail = best->second == "/" ? host.substr(1) : host.substr(std::min(host.size(), best->second.size() + 1));
        dos = std::string(1, best->first) + ":\\";
    }
    for (char& c : tail)
        if (c == '/') c = '\\';
    return dos + utf8ToCp852(tail, '?');
}

std::string Path::toHost(std::string_view dos) {
    if (dos.empty()) throw Error(fromBackquote("pusta s`ciex`ka"));
    if (dos.find('\0') != std::string_view::npos) throw Error(fromBackquote("s`ciex`ka zawiera bajt NUL"));

    // Where the path starts: a mapped drive's root (the boundary), the host
    // root, or the current directory.
    std::string base;      // host prefix, "" for the current directory
    bool bounded = false;  // ".." may not climb above base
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
        if (!root)
            throw Error(fromBackquote("dysk ") + *drive + fromBackquote(": nie jest przypisany do katalogu: ") +
                        std::string(dos));
        base = *root;
        bounded = true;
    } else if (!rest.empty() && isSep(rest[0])) {
        base = "/";
    }

    // A file in a directory of a drive already matched while listings are
    // cached: only its name is matched.
    const size_t nameAt = lastComponentStart(dos);
    const std::string_view lastName = dos.substr(nameAt);
    const bool plainName = bounded && cacheDepth > 0 && !lastName.empty() && lastName != "." && lastName != ".." &&
                           nameAt > 0 && lastName.find_first_of("\\/") == std::string_view::npos;
    if (plainName) {
        auto at = knownDosDirectories().find(dosDirectoryKey(dos.substr(0, nameAt), base));
        if (at != knownDosDirectories().end()) return toHostIn(dos.substr(0, nameAt), at->second, lastName);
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
                throw Error(fromBackquote("s`ciex`ka wychodzi poza katalog gl`o`wny dysku: ") + std::string(dos));
            } else if (base.empty()) {
                ++leadingUp;
            }  // ".." of the host root is the host root
            continue;
        }
        parts.push_back(cp852ToUtf8(comp));
    }

    // A relative path is on the current drive: its ".." may climb to that
    // drive's root and no further ("..\\..\\OUT" in a setting must not leave
    // the data).  When the process's directory is not inside that root, no
    // ".." leads anywhere on the drive.
    if (leadingUp > 0 && base.empty()) {
        if (auto cd = paths().currentDrive())
            if (auto root = paths().driveRoot(*cd))
                if (leadingUp > depthBelow(*root))
                    throw Error(fromBackquote("s`ciex`ka wychodzi poza katalog gl`o`wny dysku: ") + std::string(dos));
    }

    std::string host = base;
    for (int k = 0; k < leadingUp; ++k) host += host.empty() || host.back() == '/' ? "../" : "/../";
    if (!host.empty() && host.back() == '/' && host.size() > 1) host.pop_back();

    // Match each existing component on disk; keep the rest as given.
    bool exists = true;
    for (size_t k = 0; k < parts.size(); ++k) {
        if (plainName && exists && k + 1 == parts.size())
            knownDosDirectories().emplace(dosDirectoryKey(dos.substr(0, nameAt), base),
                                          host.empty() ? std::string(".") : host);
        std::string name = parts[k];
        if (exists) {
            const bool inner = k + 1 < parts.size();
            if (auto dir = inner ? knownDirectory(host, name) : std::nullopt) {
                name = *dir;
            } else if (auto m = matchEntry(host, name, !inner)) {
                if (inner) {
                    std::string next = host.empty() ? *m : (host == "/" ? "/" + *m : host + "/" + *m);
                    exists = isDirectory(next);
                    if (exists) rememberDirectory(host, name, *m);
                }
                name = *m;
            } else {
                exists = false;
            }
        }
        if (host.empty()) host = name;
        else if (host == "/" || host.back() == '/') host += name;
        else host += "/" + name;
    }
    if (host.empty()) host = ".";
    if (!dos.empty() && isSep(dos.back()) && host.back() != '/') host += '/';
    return host;
}

std::string Path::toHostIn(std::string_view dosDir, const std::string& hostDir, std::string_view name) {
    // A separator or NUL makes the name more than a name: looked for in one
    // pass (a file name is some forty bytes; a search for any of three
    // bytes goes through a library call per byte).
    bool sepOrNul = false;
    for (char c : name) sepOrNul |= c == '\\' || c == '/' || c == '\0';
    const bool plain = !name.empty() && name != "." && name != ".." && !hostDir.empty() && !sepOrNul;
    if (!plain) return toHost(std::string(dosDir) + std::string(name));
    std::string_view dir = hostDir;
    if (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
    const std::string asked = cp852ToUtf8(name);
    const std::optional<std::string> m = matchEntry(dir, asked, true);
    const std::string& found = m ? *m : asked;
    if (dir == ".") return found;
    std::string host;
    host.reserve(dir.size() + 1 + found.size());
    host.append(dir);
    if (dir != "/") host += '/';
    host.append(found);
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
