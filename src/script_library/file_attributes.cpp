/*
 * Maps DOS attributes onto the permissions and an extended attribute of a host file.
 * applyAttributeChange reads the present state, works through the change text in memory, then
 * writes back just what differs; fileAttributes joins the two sources into one value. Both go
 * through storedBits, which asks the file first and the process's own record second.
 */
#include "script_library/file_attributes.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <cctype>
#include <filesystem>
#include <map>
#include <string>

namespace script_library {

namespace fs = std::filesystem;

namespace {

constexpr const char* kXattr = "user.dos.attributes";

std::map<std::string, int>& recorded() {
    static std::map<std::string, int> m;
    return m;
}

// Different spellings of one path should share a record, so the canonical form is the key; if it
// cannot be found, the path serves as given.
std::string key(const std::string& hostPath) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(hostPath, ec);
    return ec ? hostPath : p.string();
}

// Hidden, system and archive bits; a file never marked has archive set.
int storedBits(const std::string& hostPath) {
    char buf[16] = {};
    // Reading one byte less than the zeroed buffer holds keeps a terminator for atoi. A missing,
    // empty or longer value falls through to the record.
    ssize_t n = ::getxattr(hostPath.c_str(), kXattr, buf, sizeof buf - 1);
    if (n > 0) return std::atoi(buf) & (kHidden | kSystem | kArchive);
    auto it = recorded().find(key(hostPath));
    return it == recorded().end() ? kArchive : it->second;
}

void storeBits(const std::string& hostPath, int bits) {
    std::string v = std::to_string(bits);
    if (::setxattr(hostPath.c_str(), kXattr, v.data(), v.size(), 0) == 0) {
        // The file now holds the bits itself, so an older record must not linger.
        recorded().erase(key(hostPath));
        return;
    }
    // No extended attributes here (or no right to them): the process keeps
    // the record.
    recorded()[key(hostPath)] = bits;
}

}  // namespace

std::string attributeChangeText(long long value) {
    if (value == 0) return "-R-H-S";
    std::string t;
    // 35 (32 + 2 + 1) gives "RH-A".
    long long bits = value & 63;
    if (bits & 1) t += "R";
    if (bits & 2) t += "H";
    if (bits & 4) t += "S";
    if (bits & 32) t += "-A";
    return t;
}

bool applyAttributeChange(const std::string& hostPath, std::string_view change) {
    struct stat st;
    if (::stat(hostPath.c_str(), &st) != 0) return false;
    mode_t mode = st.st_mode & 07777;
    int bits = storedBits(hostPath);
    // A minus applies to the next character only. "RH-A" on a file with mode 0644 and just the
    // archive bit leaves mode 0444 and bits 2, which fileAttributes reports as 3.
    bool clear = false;
    for (char c : change) {
        char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (u == '-') {
            clear = true;
            continue;
        }
        int bit = u == 'R' ? kReadOnly : u == 'H' ? kHidden : u == 'S' ? kSystem : u == 'A' ? kArchive : 0;
        if (bit == kReadOnly) {
            // Read-only takes every write permission away; clearing it gives
            // the owner's back.
            mode = clear ? (mode | S_IWUSR) : (mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH));
        } else if (bit) {
            bits = clear ? (bits & ~bit) : (bits | bit);
        }
        clear = false;
    }
    if (mode != (st.st_mode & 07777)) ::chmod(hostPath.c_str(), mode);
    if (bits != storedBits(hostPath)) storeBits(hostPath, bits);
    return true;
}

int fileAttributes(const std::string& hostPath) {
    struct stat st;
    if (::stat(hostPath.c_str(), &st) != 0) return -1;
    int v = storedBits(hostPath);
    // The owner's write permission alone decides, matching what clearing "R" gives back.
    if (!(st.st_mode & S_IWUSR)) v |= kReadOnly;
    return v;
}

// Drops the process's record only; an extended attribute on the file is not touched.
void forgetAttributes(const std::string& hostPath) { recorded().erase(key(hostPath)); }

}  // namespace script_library
