// DIRNAME, DISKNAME, ISDIR, N_ISDIR, E_SETFATTR, E_SETFDATI.

#include <cmath>
#include <filesystem>

#include "rt/error.h"
#include "rt/path.h"
#include "rt/text.h"
#include "script_library/file_attributes.h"
#include "script_library/parts.h"
#include "script_library/script_library.h"

namespace script_library {

namespace fs = std::filesystem;

namespace {

char currentDrive() { return rt::paths().currentDrive().value_or('C'); }

// The current directory below the current drive's root, with backslashes
// and no leading one ("" at the root).
std::string currentDirectory() {
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    if (ec) return "";
    std::string rel = cwd.string();
    if (auto root = rt::paths().driveRoot(currentDrive())) {
        fs::path r = fs::weakly_canonical(*root, ec);
        fs::path c = fs::weakly_canonical(cwd, ec);
        fs::path inside = c.lexically_relative(r);
        if (!ec && !inside.empty() && *inside.begin() != "..") rel = inside == "." ? "" : inside.string();
    }
    while (!rel.empty() && rel.front() == '/') rel.erase(0, 1);
    for (char& ch : rel)
        if (ch == '/') ch = '\\';
    return rel;
}

// The host path of a DOS path, or "" when it cannot be mapped.
std::string hostOf(const std::string& dos) {
    try {
        return rt::Path::toHost(dos);
    } catch (const rt::Error&) {
        return "";
    }
}

}  // namespace

void registerFileHelpers(rt::Functions& f) {
    f.add("DIRNAME", [](rt::Args& a) -> rt::Value {
        if (a[0].isLogical() && a[0].asBool())
            return rt::Value(std::string(1, currentDrive()) + ":\\" + currentDirectory());
        return rt::Value(currentDirectory());
    });
    f.add("DISKNAME", [](rt::Args&) -> rt::Value { return rt::Value(std::string(1, currentDrive())); });
    f.add("ISDIR", [](rt::Args& a) -> rt::Value {
        if (!a[0].isText() || rt::onlyWhitespace(a[0].asText())) return rt::Value(false);
        std::string host = hostOf(a[0].asText());
        std::error_code ec;
        return rt::Value(!host.empty() && fs::is_directory(host, ec));
    });
    // N_ISDIR: whether a listing of everything in the directory shows an
    // entry.  A directory below a drive's root always lists its "." and
    // "..", so only an empty root lists nothing.
    f.add("N_ISDIR", [](rt::Args& a) -> rt::Value {
        std::string path = a[0].isText() ? rt::trim(a[0].asText()) : std::string();
        if (path.empty() || path.back() != '\\') path += '\\';
        std::string host = hostOf(path);
        std::error_code ec;
        if (host.empty() || !fs::is_directory(host, ec)) return rt::Value(false);
        std::string rest = path.size() >= 2 && path[1] == ':' ? path.substr(2) : path;
        bool root = rest.find_first_not_of('\\') == std::string::npos && (path[0] == '\\' || path[1] == ':');
        if (!root) return rt::Value(true);
        return rt::Value(fs::directory_iterator(host, ec) != fs::directory_iterator());
    });
    f.add("E_SETFATTR", [](rt::Args& a) -> rt::Value {
        if (a[0].isText() && !rt::onlyWhitespace(a[0].asText())) {
            // Only the lowest six bits count.
            double d = a[1].isNumber() ? a[1].asNum() : 0;
            long long value = std::isfinite(d) ? static_cast<long long>(std::fmod(std::trunc(d), 64.0)) : 0;
            if (value < 0) value += 64;
            std::string host = hostOf(a[0].asText());
            if (!host.empty()) applyAttributeChange(host, attributeChangeText(value));
        }
        return rt::Value(0);
    });
    // File dates and times are not set: a copied file bears its copying time.
    f.add("E_SETFDATI", [](rt::Args&) -> rt::Value { return rt::Value(true); });
}

}  // namespace script_library
