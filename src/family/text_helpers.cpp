/*
 * Shapes texts to fixed widths and turns loosely typed names and DOS directories into host files.
 * The text functions count bytes and return new strings. The file functions map paths through
 * rt::Path and turn its errors into a plain false, so a caller learns of success or failure but
 * not the cause.
 */
#include "family/text_helpers.h"

#include <filesystem>
#include <system_error>

#include "rt/error.h"
#include "rt/path.h"
#include "rt/text.h"

namespace fs = std::filesystem;

namespace family {

std::string fitToWidth(std::string_view text, int width) {
    if (width <= 0) return "";
    std::string s(text.substr(0, static_cast<size_t>(width)));
    s.resize(static_cast<size_t>(width), ' ');
    return s;
}

std::string zeroPadded(double n, int width) {
    // The fraction is cut off, and the sign is dropped when nothing whole remains, so -0.5 gives
    // zeros without a minus. The sign counts toward the width: -7 in 4 gives "-007".
    long long v = static_cast<long long>(n < 0 ? -n : n);
    std::string digits = std::to_string(v);
    std::string sign = n < 0 && v != 0 ? "-" : "";
    size_t w = width > 0 ? static_cast<size_t>(width) : 0;
    if (digits.size() + sign.size() < w) digits.insert(0, w - digits.size() - sign.size(), '0');
    return sign + digits;
}

std::string centredText(std::string_view text, int width) {
    if (width <= 0) return "";
    std::string_view t = rt::trimView(text);
    size_t w = static_cast<size_t>(width);
    if (t.size() >= w) return std::string(t.substr(0, w));
    // Halving rounds down: 3 bytes in a width of 8 get 2 blanks before and 3 after.
    size_t left = (w - t.size()) / 2;
    std::string s(left, ' ');
    s += t;
    s.resize(w, ' ');
    return s;
}

std::string cleanFileName(std::string_view name) {
    // Kept characters written into room made once (a file name per
    // employee goes through here).
    std::string out(name.size(), '\0');
    char* const begin = out.data();
    char* o = begin;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) continue;
        switch (c) {
            case '\\':
            case '/':
            case ':':
            case '*':
            case '?':
            case '"':
            case '<':
            case '>':
            case '|': continue;
            default: break;
        }
        // The test looks at the last character kept, not the last one read, so dots that become
        // neighbours once a dropped character is gone merge too: "a.:.b" gives "a.b".
        if (c == '.' && (o == begin || o[-1] == '.')) continue;
        *o++ = static_cast<char>(c);
    }
    out.resize(static_cast<size_t>(o - begin));
    std::string_view t = rt::trimView(out);
    // Trimming may leave a leading dot behind a blank ("  .x"): drop it too.
    while (!t.empty() && (t.front() == '.' || t.front() == ' ')) t.remove_prefix(1);
    if (t.empty()) return std::string(1, '_');
    if (t.size() == out.size()) return out;
    return std::string(t);
}

bool ensureDirectory(std::string_view dosDir) {
    std::string_view d = rt::trimView(dosDir);
    if (d.empty()) return false;
    std::string host;
    try {
        host = rt::Path::toHost(d);
    } catch (const rt::Error&) {
        return false;
    }
    if (rt::directoryExists(host)) return true;
    std::error_code ec;
    // The error code is not read; the directory check at the end decides the result.
    fs::create_directories(host, ec);
    // Every level may be new: tell the listings of each parent.
    for (fs::path p = host; !p.empty() && p.has_relative_path(); p = p.parent_path()) rt::noteCreated(p.string());
    return rt::directoryExists(host);
}

bool longCopy(std::string_view dir1, std::string_view name1, std::string_view dir2, std::string_view name2) {
    std::string src, dst;
    try {
        src = rt::Path::toHost(rt::Path::join(rt::trimView(dir1), cleanFileName(name1)));
        dst = rt::Path::toHost(rt::Path::join(rt::trimView(dir2), cleanFileName(name2)));
    } catch (const rt::Error&) {
        return false;
    }
    std::error_code ec;
    if (!fs::is_regular_file(src, ec)) return false;
    // A copy onto itself counts as done, before anything is written. A target that does not exist
    // yet falls through to the copy.
    if (fs::equivalent(src, dst, ec)) return true;
    // The temporary file sits beside the target, so the rename stays within one directory. The
    // target directory is not made here: without it the copy fails and the answer is false.
    std::string tmp = dst + ".~cp";
    fs::copy_file(src, tmp, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return false;
    }
    fs::rename(tmp, dst, ec);
    if (ec) {
        std::error_code ec2;
        fs::remove(tmp, ec2);
        return false;
    }
    rt::noteCreated(dst);
    return true;
}

}  // namespace family
