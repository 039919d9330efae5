/*
 * Translates between the header bytes of a dBASE III table and a DbfHeader. For a new table,
 * normalizeFields checks the field list, brings it to one form and lays out the record, and
 * encodeHeader then writes what it is given without checking it again, so that order matters. For
 * an existing table, decodeHeader rebuilds the same form from the bytes and throws as soon as
 * something does not agree. Both ways field names end in upper case without trailing blanks, and
 * offsets start at 1, after the byte that marks a record as deleted.
 */
#include "db/dbf_structure.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "db/db_text.h"
#include "db/little_endian.h"
#include "rt/error.h"

namespace db {

// Changes only the letters a to z, whatever the locale; bytes of national letters stay as they
// are.
std::string upperName(std::string_view s) {
    std::string r(s);
    for (auto& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

// Compares with the capital letter only, which holds for lists that went through normalizeFields
// or decodeHeader.
bool DbfHeader::hasMemo() const {
    for (const auto& f : fields)
        if (f.type == 'M') return true;
    return false;
}

// The name asked for is brought to the stored form, so "kod  " finds KOD. The stored names are
// compared as they are and must be normalized already. Gives -1 when there is no such field.
int DbfHeader::find(std::string_view name) const {
    std::string u = upperName(name);
    while (!u.empty() && u.back() == ' ') u.pop_back();
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == u) return static_cast<int>(i);
    return -1;
}

// Works in place, field by field: when one is refused, those before it have already been
// rewritten.
void normalizeFields(std::vector<FieldDef>& fields) {
    if (fields.empty()) throw rt::Error(pl("Baza musi miec` co najmniej jedno pole"));
    // With 1023 fields the header takes 32 + 32 * 1023 + 1 = 32769 bytes, which still fits its
    // 16-bit length.
    if (fields.size() > 1023) throw rt::Error(pl("Zbyt wiele po`l"));
    size_t off = 1;
    for (size_t i = 0; i < fields.size(); ++i) {
        auto& f = fields[i];
        // Case and trailing blanks are settled before the checks, so the limit of 10 characters
        // applies to the trimmed name.
        f.name = upperName(f.name);
        while (!f.name.empty() && f.name.back() == ' ') f.name.pop_back();
        if (f.name.empty() || f.name.size() > 10)
            throw rt::Error(pl("Nazwa pola \"") + f.name + pl("\" musi miec` od 1 do 10 znako`w"));
        for (char c : f.name)
            if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
                throw rt::Error(pl("Nazwa pola \"") + f.name + pl("\" zawiera niedozwolony znak"));
        if (f.name[0] >= '0' && f.name[0] <= '9')
            throw rt::Error(pl("Nazwa pola \"") + f.name + pl("\" zaczyna sie` od cyfry"));
        // The earlier names are normalized by now, so "kod" and "KOD " count as the same field.
        for (size_t j = 0; j < i; ++j)
            if (fields[j].name == f.name) throw rt::Error(pl("Pole \"") + f.name + pl("\" wyste`puje dwa razy"));
        f.type = static_cast<char>(upperName(std::string(1, f.type))[0]);
        switch (f.type) {
            case 'C':
                if (f.len < 1 || f.len > 65535)
                    throw rt::Error(pl("Pole ") + f.name + pl(": szerokos`c` musi wynosic` od 1 do 65535"));
                f.dec = 0;
                break;
            case 'N':
            case 'F':
                // F is accepted as another spelling of N and is stored as N.
                f.type = 'N';
                if (f.len < 1 || f.len > 20)
                    throw rt::Error(pl("Pole ") + f.name + pl(": szerokos`c` musi wynosic` od 1 do 20"));
                // Decimals need room for the point and one digit before it: width 5 allows 3
                // decimals, as in 9.999, but not 4.
                if (f.dec < 0 || (f.dec > 0 && f.dec > f.len - 2))
                    throw rt::Error(pl("Pole ") + f.name +
                                    pl(": miejsca dziesie`tne nie mieszcza` sie` w szerokos`ci"));
                break;
            case 'D':
                // The widths of D, L and M are fixed by the format, so what the caller gave is
                // overwritten, not refused.
                f.len = 8;
                f.dec = 0;
                break;
            case 'L':
                f.len = 1;
                f.dec = 0;
                break;
            case 'M':
                f.len = 10;
                f.dec = 0;
                break;
            default:
                throw rt::Error(pl("Pole ") + f.name + pl(": typ ") + std::string(1, f.type) +
                                pl(" nie jest obsl`ugiwany"));
        }
        // Fields lie one after another: a C of 5 and an N of 10 get offsets 1 and 6, and the
        // record is 16 bytes long.
        f.offset = off;
        off += static_cast<size_t>(f.len);
    }
    // The sum includes the deletion byte, so a single C field can in fact be at most 65534 wide,
    // although the check above lets 65535 pass.
    if (off > 65535) throw rt::Error(pl("Rekord jest dl`ux`szy nix` 65535 bajto`w"));
}

std::string encodeHeader(const DbfHeader& h) {
    // A 32-byte prologue, 32 bytes for each field and the end mark: two fields give 97.
    size_t hlen = 32 + 32 * h.fields.size() + 1;
    std::string s(hlen, '\0');
    s[0] = static_cast<char>(h.version);
    int y = h.year, m = h.month, d = h.day;
    // Year 0 means that no date was set; today's local date is taken whole, so month and day are
    // replaced as well.
    if (y == 0) {
        std::time_t t = std::time(nullptr);
        std::tm tm{};
        localtime_r(&t, &tm);
        y = tm.tm_year + 1900;
        m = tm.tm_mon + 1;
        d = tm.tm_mday;
    }
    // The year is kept as years since 1900 (2026 is 126), as dBASE and
    // every other reader of the format take it.
    s[1] = static_cast<char>(std::clamp(y, 1900, 2155) - 1900);
    s[2] = static_cast<char>(m);
    s[3] = static_cast<char>(d);
    writeLe32(&s[4], h.recCount);
    writeLe16(&s[8], static_cast<uint32_t>(hlen));
    writeLe16(&s[10], h.recordLen);
    s[29] = static_cast<char>(h.language);
    for (size_t i = 0; i < h.fields.size(); ++i) {
        const auto& f = h.fields[i];
        size_t at = 32 + 32 * i;
        // At most 10 bytes go into a slot of 11, and the buffer starts as zeros, so the name is
        // always terminated.
        std::memcpy(&s[at], f.name.data(), std::min<size_t>(f.name.size(), 10));
        s[at + 11] = f.type;
        writeLe32(&s[at + 12], static_cast<uint32_t>(f.offset));
        if (f.type == 'C' && f.len > 255) {
            // The long character field: width's high byte in the decimals.
            s[at + 16] = static_cast<char>(f.len & 0xFF);
            // A width of 300 is stored as 44 and 1, and decodeHeader gets it back as 44 + 1 * 256.
            s[at + 17] = static_cast<char>(f.len >> 8);
        } else {
            s[at + 16] = static_cast<char>(f.len);
            // For a C field this byte has to be 0, as normalizeFields leaves it, because a reader
            // takes it as the high byte of the width.
            s[at + 17] = static_cast<char>(f.dec);
        }
    }
    s[hlen - 1] = 0x0D;
    return s;
}

// Needs the whole header in b, not just the first 32 bytes. The file name serves only the
// messages, and the record count is passed on without being compared with the size of the file.
DbfHeader decodeHeader(std::string_view b, const std::string& file) {
    // Only builds the error; each caller throws it.
    auto bad = [&](const std::string& why) { return rt::damaged("Table", file, why); };
    if (b.size() < 32) throw bad(pl("nagl`o`wek jest kro`tszy nix` 32 bajty"));
    DbfHeader h;
    h.version = static_cast<uint8_t>(b[0]);
    // The low three bits carry the dBASE version, so 0x83, a table with a memo file, passes like
    // 0x03. For 0x30 and 0x31 those bits give 0 and 1, hence their own test.
    uint8_t v = h.version & 0x07;
    if (v != 0x03 && h.version != 0x30 && h.version != 0x31)
        throw bad(pl("to nie jest baza dBASE III (bajt wersji ") + std::to_string(h.version) + ")");
    h.year = 1900 + static_cast<uint8_t>(b[1]);
    h.month = static_cast<uint8_t>(b[2]);
    h.day = static_cast<uint8_t>(b[3]);
    h.recCount = readLe32(&b[4]);
    h.headerLen = readLe16(&b[8]);
    h.recordLen = readLe16(&b[10]);
    h.language = static_cast<uint8_t>(b[29]);
    // 65 is the prologue, one field descriptor and the end mark; a record likewise needs the
    // deletion byte and at least one byte of data.
    if (h.headerLen < 65) throw bad(pl("za mal`a dl`ugos`c` nagl`o`wka: ") + std::to_string(h.headerLen));
    if (h.recordLen < 2) throw bad(pl("za mal`a dl`ugos`c` rekordu: ") + std::to_string(h.recordLen));
    // Must come before the loop: from here on reads are bounded by headerLen, which is now known
    // to lie within b.
    if (b.size() < h.headerLen) throw bad(pl("plik kon`czy sie` wewna`trz nagl`o`wka"));
    size_t off = 1;
    size_t at = 32;
    // Stops at the end mark or when no full descriptor is left. `at` is kept for the checks after
    // the loop: with two fields and a header of 97 bytes it ends at 96, where the mark should
    // stand.
    for (; at + 32 <= h.headerLen; at += 32) {
        if (b[at] == 0x0D) break;
        FieldDef f;
        const char* nm = b.data() + at;
        size_t n = 0;
        while (n < 11 && nm[n] != '\0') ++n;
        f.name = upperName(std::string_view(nm, std::min<size_t>(n, 10)));
        while (!f.name.empty() && f.name.back() == ' ') f.name.pop_back();
        f.type = static_cast<char>(upperName(std::string(1, b[at + 11]))[0]);
        f.len = static_cast<uint8_t>(b[at + 16]);
        f.dec = static_cast<uint8_t>(b[at + 17]);
        if (f.type == 'C') {
            // For a C field the decimals byte is the high byte of the width, so it is added in and
            // cleared.
            f.len += f.dec * 256;
            f.dec = 0;
        }
        if (f.type == 'F') f.type = 'N';
        if (f.name.empty()) throw bad(pl("pole ") + std::to_string(h.fields.size() + 1) + pl(" nie ma nazwy"));
        switch (f.type) {
            case 'C': break;
            case 'N':
                // Wider than the rule for new tables: N 5,4 can be read here, while
                // normalizeFields would not create it.
                if (f.len < 1 || f.len > 20 || f.dec >= f.len)
                    throw bad(pl("pole ") + f.name + pl(" ma szerokos`c` ") + std::to_string(f.len) + "," +
                              std::to_string(f.dec));
                break;
            case 'D':
                if (f.len != 8) throw bad(pl("pole daty ") + f.name + pl(" nie ma szerokos`ci 8"));
                break;
            case 'L':
                if (f.len != 1) throw bad(pl("pole logiczne ") + f.name + pl(" nie ma szerokos`ci 1"));
                break;
            case 'M':
                if (f.len != 10) throw bad(pl("pole memo ") + f.name + pl(" nie ma szerokos`ci 10"));
                break;
            default: throw bad(pl("pole ") + f.name + pl(" ma nieznany typ ") + std::string(1, f.type));
        }
        // Only a C field can still have width 0 here; the other types have been checked in the
        // switch.
        if (f.len < 1) throw bad(pl("pole ") + f.name + pl(" ma szerokos`c` 0"));
        // Offsets are worked out again from the widths; the ones written in the descriptors are
        // not read.
        f.offset = off;
        off += static_cast<size_t>(f.len);
        h.fields.push_back(std::move(f));
    }
    if (h.fields.empty()) throw bad(pl("brak po`l"));
    // The widths and the deletion byte must add up to exactly the stated record length, or every
    // record after the first would be read shifted.
    if (off != h.recordLen)
        throw bad(pl("pola zajmuja` ") + std::to_string(off) + pl(" bajto`w, a dl`ugos`c` rekordu wynosi ") +
                  std::to_string(h.recordLen));
    // The records begin where the header says: a length a few bytes off
    // would read every field shifted, and one past the descriptors' end
    // reads records as header.  The descriptors end with 0x0D; only blank
    // bytes (0) may follow it within the header, or the 263 bytes of the
    // database container's name that version 0x30/0x31 keeps there.
    const size_t described = at + 1;
    // The bound is tested before the byte is read, since the loop may have stopped at the very end
    // of the header.
    bool fits = at < h.headerLen && b[at] == 0x0D;
    // The header ends where the descriptors would, but without their end
    // mark: the lengths agree, the mark is what was overwritten.
    if (!fits && described == h.headerLen)
        throw bad(pl("brak znacznika kon`ca opisu po`l (bajtu 0x0D) na kon`cu nagl`o`wka"));
    if (fits && h.headerLen > described) {
        const std::string_view rest = b.substr(described, h.headerLen - described);
        const bool container = (h.version == 0x30 || h.version == 0x31) && rest.size() == 263;
        // With one field the description takes 65 bytes: a header of 66 passes if the extra byte
        // is 0, and one of 328 passes for version 0x30 whatever the 263 bytes hold.
        fits = container || rest.find_first_not_of('\0') == std::string_view::npos;
    }
    if (!fits)
        throw bad(pl("dl`ugos`c` nagl`o`wka (") + std::to_string(h.headerLen) +
                  pl(" bajto`w) nie zgadza sie` z opisem po`l (") + std::to_string(described) + pl(" bajto`w)"));
    return h;
}

}  // namespace db
