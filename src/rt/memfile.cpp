// Saved-variables files: our own byte layout (docs/SAVED_VARIABLES.md),
// read whole and checked before anything changes, written atomically.

#include "rt/memfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/path.h"
#include "rt/stale_temps.h"
#include "rt/vars.h"

namespace rt {
namespace {

constexpr char kMagic[4] = {'X', 'P', 'F', '\x1A'};
constexpr uint16_t kVersion = 1;
constexpr size_t kHeaderSize = 16;
constexpr size_t kTrailerSize = 4;

uint32_t crc32(const unsigned char* p, size_t n) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void putU8(std::string& out, uint8_t v) { out.push_back(static_cast<char>(v)); }
void putLE(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A bounds-checked reader over the file's bytes.
class Reader {
public:
    Reader(std::string_view bytes, size_t pos, size_t end) : b_(bytes), pos_(pos), end_(end) {}
    uint64_t le(int n) {
        need(static_cast<size_t>(n));
        uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(b_[pos_ + i])) << (8 * i);
        pos_ += static_cast<size_t>(n);
        return v;
    }
    std::string_view take(size_t n) {
        need(n);
        std::string_view s = b_.substr(pos_, n);
        pos_ += n;
        return s;
    }
    size_t pos() const { return pos_; }

private:
    void need(size_t n) {
        if (end_ - pos_ < n)
            throw Error(fromBackquote("plik zmiennych jest uszkodzony: zapis wychodzi poza jego koniec"));
    }
    std::string_view b_;
    size_t pos_;
    size_t end_;
};

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

bool storable(const Value& v) { return v.isText() || v.isNumber() || v.isLogical() || v.isDate(); }

// The file named as the user knows it, by its DOS name: a message never
// shows the host's directories.
[[noreturn]] void ioError(const std::string& what, const std::string& hostPath) {
    const std::string why = systemReason(errno);
    throw Error(what + " " + Path::toDos(hostPath) + ": " + why);
}

}  // namespace

std::string encodeSavedVariables(const std::vector<SavedVariable>& vars) {
    std::string body;
    for (const SavedVariable& sv : vars) {
        if (sv.name.empty()) throw Error(fromBackquote("zapisywana zmienna musi miec` nazwe`"));
        if (sv.name.size() > 0xFFFF)
            throw Error(fromBackquote("nazwa zmiennej za dl`uga do zapisu: ") + sv.name.substr(0, 40));
        const Value& v = sv.value;
        putU8(body, static_cast<uint8_t>(v.typeLetter()));
        if (!storable(v))
            throw Error(fromBackquote("zmiennej ") + sv.name + fromBackquote(" nie mox`na zapisac`: ") +
                        typeName(v.type()));
        putLE(body, sv.name.size(), 2);
        body += sv.name;
        switch (v.type()) {
            case Value::Type::Text:
                if (v.asText().size() > 0xFFFFFFFFu)
                    throw Error(fromBackquote("tekst za dl`ugi do zapisu w ") + sv.name);
                putLE(body, v.asText().size(), 4);
                body += v.asText();
                break;
            case Value::Type::Number: {
                double d = v.asNum();
                uint64_t bits;
                std::memcpy(&bits, &d, sizeof bits);
                putLE(body, bits, 8);
                break;
            }
            case Value::Type::Logical: putU8(body, v.asBool() ? 1 : 0); break;
            case Value::Type::Date: putLE(body, static_cast<uint32_t>(v.asDate().day), 4); break;
            default: break;
        }
    }
    if (body.size() > 0xFFFFFFFFu - kHeaderSize - kTrailerSize)
        throw Error(fromBackquote("za dux`o danych do zapisu w jednym pliku"));
    std::string out(kMagic, sizeof kMagic);
    putLE(out, kVersion, 2);
    putLE(out, 0, 2);  // flags, none defined
    putLE(out, vars.size(), 4);
    putLE(out, body.size(), 4);
    out += body;
    putLE(out, crc32(reinterpret_cast<const unsigned char*>(out.data()), out.size()), 4);
    return out;
}

std::vector<SavedVariable> decodeSavedVariables(std::string_view bytes) {
    if (bytes.size() < kHeaderSize + kTrailerSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        throw Error(fromBackquote("to nie jest plik zmiennych"));
    Reader head(bytes, sizeof kMagic, kHeaderSize);
    uint64_t version = head.le(2);
    uint64_t flags = head.le(2);
    uint64_t count = head.le(4);
    uint64_t length = head.le(4);
    if (version != kVersion || flags != 0)
        throw Error(fromBackquote("plik zmiennych w nieznanej wersji ") + std::to_string(version));
    if (length != bytes.size() - kHeaderSize - kTrailerSize)
        throw Error(fromBackquote("plik zmiennych jest uszkodzony: dl`ugos`c` sie` nie zgadza (plik obcie`ty?)"));
    size_t end = kHeaderSize + static_cast<size_t>(length);
    Reader tail(bytes, end, bytes.size());
    uint32_t stored = static_cast<uint32_t>(tail.le(4));
    if (stored != crc32(reinterpret_cast<const unsigned char*>(bytes.data()), end))
        throw Error(fromBackquote("plik zmiennych jest uszkodzony: suma kontrolna sie` nie zgadza"));

    // A record takes at least 5 bytes (type, name length, a one-byte name,
    // a logical), so the count is bounded by the length before anything is
    // reserved.
    if (count > length / 5) throw Error(fromBackquote("plik zmiennych jest uszkodzony: bl`e`dna liczba zapiso`w"));
    std::vector<SavedVariable> out;
    out.reserve(static_cast<size_t>(count));
    std::set<std::string> seen;
    Reader r(bytes, kHeaderSize, end);
    for (uint64_t i = 0; i < count; ++i) {
        char type = static_cast<char>(r.le(1));
        size_t nameLen = static_cast<size_t>(r.le(2));
        if (nameLen == 0) throw Error(fromBackquote("plik zmiennych jest uszkodzony: zmienna bez nazwy"));
        std::string name(r.take(nameLen));
        if (!seen.insert(lowerAscii(name)).second)
            throw Error(fromBackquote("plik zmiennych jest uszkodzony: zmienna ") + name +
                        fromBackquote(" zapisana dwa razy"));
        Value v;
        switch (type) {
            case 'C': v = Value(std::string(r.take(static_cast<size_t>(r.le(4))))); break;
            case 'N': {
                uint64_t bits = r.le(8);
                double d;
                std::memcpy(&d, &bits, sizeof d);
                v = Value(d);
                break;
            }
            case 'L': {
                uint64_t b = r.le(1);
                if (b > 1)
                    throw Error(fromBackquote("plik zmiennych jest uszkodzony: bl`e`dna wartos`c` logiczna w ") + name);
                v = Value(b == 1);
                break;
            }
            case 'D': {
                int32_t day = static_cast<int32_t>(static_cast<uint32_t>(r.le(4)));
                if (day < 0) throw Error(fromBackquote("plik zmiennych jest uszkodzony: bl`e`dna data w ") + name);
                v = Value(Date{day});
                break;
            }
            default: throw Error(fromBackquote("plik zmiennych jest uszkodzony: nieznany typ zmiennej ") + name);
        }
        out.push_back({std::move(name), std::move(v)});
    }
    if (r.pos() != end) throw Error(fromBackquote("plik zmiennych jest uszkodzony: dane po ostatnim zapisie"));
    return out;
}

std::vector<SavedVariable> readSavedVariablesFile(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) ioError(fromBackquote("nie mox`na otworzyc` pliku zmiennych"), hostPath);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) ioError(fromBackquote("nie mox`na odczytac` pliku zmiennych"), hostPath);
    try {
        return decodeSavedVariables(bytes);
    } catch (const Error& e) {
        throw Error(std::string(e.what()) + ": " + Path::toDos(hostPath));
    }
}

namespace {
void (*g_beforeRename)() = nullptr;
}  // namespace

void setBeforeSavedVariablesRename(void (*hook)()) { g_beforeRename = hook; }

void writeSavedVariablesFile(const std::string& hostPath, const std::vector<SavedVariable>& vars) {
    const std::string bytes = encodeSavedVariables(vars);
    const size_t slash = hostPath.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : hostPath.substr(0, slash));
    const std::string base = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
    // The temporary file lives beside the target so the rename stays on one
    // file system and is atomic.  It is named "<file>.tmp<pid>", as the
    // table engine names its own: one that a writer killed before its
    // rename left behind is known by its writer no longer running, and goes
    // at the next write of the file.  One of this process's id is an older
    // process's that had it.
    removeStaleTemps(dir, [&base](std::string_view name) { return tmpSuffixPid(name, base); });
    std::string tmpl = hostPath + ".tmp" + std::to_string(::getpid());
    int fd = ::open(tmpl.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST && ::unlink(tmpl.c_str()) == 0)
        fd = ::open(tmpl.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) ioError(fromBackquote("nie mox`na zapisac` pliku zmiennych"), hostPath);
    struct Cleanup {
        std::string path;
        int fd;
        bool done = false;
        ~Cleanup() {
            if (fd >= 0) ::close(fd);
            if (!done) ::unlink(path.c_str());
        }
    } guard{tmpl, fd};

    // The file is made private; give it the mode the target has (or the
    // usual mode of a new file) so other users of the data still read it.
    struct stat st;
    mode_t mode;
    if (::stat(hostPath.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);

    size_t off = 0;
    while (off < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + off, bytes.size() - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            ioError(fromBackquote("nie mox`na zapisac` pliku zmiennych"), hostPath);
        }
        off += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) ioError(fromBackquote("nie mox`na zapisac` pliku zmiennych"), hostPath);
    int rc = ::close(guard.fd);
    guard.fd = -1;
    if (rc != 0) ioError(fromBackquote("nie mox`na zapisac` pliku zmiennych"), hostPath);
    if (g_beforeRename) g_beforeRename();
    if (::rename(tmpl.c_str(), hostPath.c_str()) != 0)
        ioError(fromBackquote("nie mox`na zapisac` pliku zmiennych"), hostPath);
    guard.done = true;
    // Make the rename itself durable; the file is complete either way, so a
    // failure here is not reported.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

std::vector<SavedVariable> variablesToSave(Variables& vars, SaveFilter filter, std::string_view pattern) {
    std::vector<SavedVariable> out;
    vars.forEachVisible([&](const std::string& name, Value& v) {
        if (!storable(v)) return;
        if (filter == SaveFilter::Like && !likeMatch(pattern, name)) return;
        if (filter == SaveFilter::Except && likeMatch(pattern, name)) return;
        out.push_back({name, v});
    });
    return out;
}

size_t saveVariables(Variables& vars, const std::string& hostPath, SaveFilter filter, std::string_view pattern) {
    const std::vector<SavedVariable> out = variablesToSave(vars, filter, pattern);
    writeSavedVariablesFile(hostPath, out);
    return out.size();
}

void releaseAllVariables(Variables& vars) {
    // Releasing a private shows an older one of the same name, so go round
    // until nothing is visible; each round peels at least one layer (a
    // private or the public of each name), and the bound only guards
    // against a release that removes nothing.
    for (size_t round = 0;; ++round) {
        std::vector<std::string> names;
        vars.forEachVisible([&](const std::string& name, Value&) { names.push_back(name); });
        if (names.empty()) break;
        if (round > vars.depth() + 1000) throw Error(fromBackquote("nie udal`o sie` zwolnic` zmiennych"));
        for (const std::string& n : names) vars.release(n);
    }
}

size_t restoreVariables(Variables& vars, const std::string& hostPath, RestoreMode mode) {
    // Everything is read and checked before the first variable changes.
    std::vector<SavedVariable> saved = readSavedVariablesFile(hostPath);

    if (mode == RestoreMode::Replace) releaseAllVariables(vars);
    // A visible variable, public or private of any frame, takes the stored
    // value in its own scope, so the parameters declared by the outer
    // procedures keep their scope; one that is not visible becomes a private
    // of the newest frame.
    for (SavedVariable& sv : saved) vars.assign(sv.name, std::move(sv.value));
    return saved.size();
}

}  // namespace rt
