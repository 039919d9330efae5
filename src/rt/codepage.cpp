// Code pages 852 and 437, the backquote letters and the case of 852 texts.

#include "rt/codepage.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace rt {
namespace {

// The upper halves of the two pages; the lower halves are ASCII (control
// bytes included, which map to themselves).
const char16_t k852[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,  // 80
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,  // 88
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,  // 90
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,  // A0
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,  // B0
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,  // D0
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,  // E0
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,  // E8
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,  // F8
};
// Indexed by byte minus 128 like k852, and the note at the end of each row is the byte of its
// first entry: byte 0xE1 is entry 97, U+00DF in both pages.
const char16_t k437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// The way back from Unicode to a page's bytes, built by turning one upper-half table round. Only
// the 128 upper bytes are in the map; find answers the ASCII half itself.
struct Reverse {
    std::unordered_map<char32_t, uint8_t> map;
    explicit Reverse(const char16_t* upper) {
        for (int i = 0; i < 128; ++i) map.emplace(upper[i], static_cast<uint8_t>(128 + i));
    }
    // Gives 0 to 255, or -1 when the page lacks the character. The result is an int so that -1
    // stays apart from byte 0xFF.
    int find(char32_t cp) const {
        if (cp < 0x80) return static_cast<int>(cp);
        auto it = map.find(cp);
        return it == map.end() ? -1 : it->second;
    }
};

// Built at the first call and kept for the rest of the run; the language makes that first
// initialisation safe when several threads arrive together.
const Reverse& reverse852() {
    static const Reverse r(k852);
    return r;
}
const Reverse& reverse437() {
    static const Reverse r(k437);
    return r;
}

// The eighteen Polish letters of 852: base letter, lower-case byte,
// upper-case byte.  x` is ż and z` is ź, as the family writes them.
struct Polish {
    char base;
    uint8_t lower;
    uint8_t upper;
};
constexpr Polish kPolish[] = {
    {'a', 0xA5, 0xA4},  // ą Ą
    {'c', 0x86, 0x8F},  // ć Ć
    {'e', 0xA9, 0xA8},  // ę Ę
    {'l', 0x88, 0x9D},  // ł Ł
    {'n', 0xE4, 0xE3},  // ń Ń
    {'o', 0xA2, 0xE0},  // ó Ó
    {'s', 0x98, 0x97},  // ś Ś
    {'x', 0xBE, 0xBD},  // ż Ż
    {'z', 0xAB, 0x8D},  // ź Ź
};

// Lookup tables with one entry per byte, all filled from kPolish so that the notation, the case
// change and the letter test agree. backquote is wider than a byte because it must hold -1 beside
// values up to 0xFF.
struct Tables {
    std::array<int16_t, 256> backquote{};  // base char -> 852 byte or -1
    std::array<char, 256> baseOf{};        // 852 byte -> base letter or 0
    std::array<uint8_t, 256> upper{};
    std::array<uint8_t, 256> lower{};
    Tables() {
        backquote.fill(-1);
        for (int b = 0; b < 256; ++b) {
            // Every byte starts as its own upper and lower case, so whatever is not set below
            // passes through a case change as it is.
            upper[b] = lower[b] = static_cast<uint8_t>(b);
            if (b >= 'a' && b <= 'z') upper[b] = static_cast<uint8_t>(b - 32);
            if (b >= 'A' && b <= 'Z') lower[b] = static_cast<uint8_t>(b + 32);
        }
        for (const Polish& p : kPolish) {
            // Capitals lie 32 below small letters in ASCII: 'a' is 97 and 'A' is 65. One kPolish
            // row thus serves both cases, the capital base being paired with the upper-case byte.
            char cap = static_cast<char>(p.base - 32);
            backquote[static_cast<uint8_t>(p.base)] = p.lower;
            backquote[static_cast<uint8_t>(cap)] = p.upper;
            baseOf[p.lower] = p.base;
            baseOf[p.upper] = cap;
            upper[p.lower] = p.upper;
            lower[p.upper] = p.lower;
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

// The length of the text's leading run of ASCII bytes, which both
// directions copy as they are.
size_t asciiRun(std::string_view s) {
    // Eight bytes at a time while none has its high bit.
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        // Some byte of this block is 0x80 or above. i stays at the block's start and the loop
        // below finds which one; that loop also takes the last bytes when fewer than eight are
        // left.
        if (w & 0x8080808080808080ull) break;
    }
    while (i < s.size() && static_cast<uint8_t>(s[i]) < 0x80) ++i;
    return i;
}

// Pure ASCII is the same in both encodings and is returned as a plain copy. Otherwise the leading
// run is copied whole and only the rest goes byte by byte through the table.
std::string toUtf8(std::string_view bytes, const char16_t* upperHalf) {
    const size_t plain = asciiRun(bytes);
    if (plain == bytes.size()) return std::string(bytes);
    std::string out;
    // An estimate only: an upper-half byte takes two or three bytes in UTF-8, and the string grows
    // by itself when there are many of them.
    out.reserve(bytes.size() + bytes.size() / 4);
    out.append(bytes.substr(0, plain));
    for (char c : bytes.substr(plain)) {
        uint8_t b = static_cast<uint8_t>(c);
        if (b < 0x80) out.push_back(c);
        else appendUtf8(out, upperHalf[b - 128]);
    }
    return out;
}

std::string fromUtf8(std::string_view utf8, const Reverse& rev, char unmappable) {
    const size_t plain = asciiRun(utf8);
    if (plain == utf8.size()) return std::string(utf8);
    std::string out;
    // Enough for any input, since each character read uses up at least one byte and gives exactly
    // one.
    out.reserve(utf8.size());
    out.append(utf8.substr(0, plain));
    size_t pos = plain;
    while (pos < utf8.size()) {
        // Inside the text decodeUtf8 moves pos by at least one even on a bad sequence, which is
        // what ends this loop. The U+FFFD it then gives is in neither table, so find returns -1
        // and unmappable is written.
        char32_t cp = decodeUtf8(utf8, pos);
        int b = rev.find(cp);
        out.push_back(b < 0 ? unmappable : static_cast<char>(b));
    }
    return out;
}

}  // namespace

char32_t cp852ToUnicode(uint8_t byte) { return byte < 0x80 ? byte : k852[byte - 128]; }
char32_t cp437ToUnicode(uint8_t byte) { return byte < 0x80 ? byte : k437[byte - 128]; }
int unicodeToCp852(char32_t cp) { return reverse852().find(cp); }
int unicodeToCp437(char32_t cp) { return reverse437().find(cp); }

std::string cp852ToUtf8(std::string_view bytes) { return toUtf8(bytes, k852); }
std::string cp437ToUtf8(std::string_view bytes) { return toUtf8(bytes, k437); }
std::string utf8ToCp852(std::string_view utf8, char unmappable) { return fromUtf8(utf8, reverse852(), unmappable); }
std::string utf8ToCp437(std::string_view utf8, char unmappable) { return fromUtf8(utf8, reverse437(), unmappable); }

char32_t decodeUtf8(std::string_view s, size_t& pos) {
    constexpr char32_t kBad = 0xFFFD;
    if (pos >= s.size()) return kBad;  // nothing to read; pos stays
    uint8_t b0 = static_cast<uint8_t>(s[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int len;
    char32_t cp;
    char32_t min;
    // The lead byte gives the length and the first bits. 0x80 to 0xBF are continuation bytes, 0xC0
    // and 0xC1 could only begin overlong forms, and 0xF5 and up would pass U+10FFFF, so none of
    // these may lead. min is the smallest value that needs the length.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++pos;
        return kBad;
    }
    // pos is below the size here, so the subtraction cannot wrap round. Checking the length first
    // keeps the loop below inside the text.
    if (s.size() - pos < static_cast<size_t>(len)) {
        ++pos;
        return kBad;
    }
    for (int i = 1; i < len; ++i) {
        uint8_t b = static_cast<uint8_t>(s[pos + i]);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is given up, so the byte that broke the sequence is read afresh
            // by the next call: C4 41 gives U+FFFD and then 'A'.
            ++pos;
            return kBad;
        }
        // Each continuation byte adds six bits: C4 85 starts with 4 and becomes 4 * 64 + 5 =
        // 0x105, the letter ą.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses overlong forms (E0 80 80 would give 0, below 0x800), values past the end of Unicode
    // and the surrogates, which stand for no character of their own.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kBad;
    }
    pos += len;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    // Replaced before the length is chosen, so U+FFFD is written by the three-byte branch like any
    // other character of its range.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // Four, six and six bits behind the marks 0xE0, 0x80 and 0x80: U+2591 becomes E2 96 91.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

int backquoteLetter(char base) { return tables().backquote[static_cast<uint8_t>(base)]; }

void appendFromBackquote(std::string& out, std::string_view text) {
    // Most texts hold no backquote at all: copied whole.
    const size_t at = out.size();
    // The size and the search must come before the append: when text lies in `out`, growing the
    // string may move its buffer and leave the view pointing at freed memory.
    const size_t size = text.size();
    const bool plain = text.find('`') == std::string_view::npos;
    out.append(text);
    if (plain) return;
    // Converted in place in the copy just appended (the text may lie in
    // `out` itself): the result is never longer, so each letter is read
    // before its place is written.
    const Tables& t = tables();
    char* o = out.data() + at;
    size_t n = 0;
    for (size_t i = 0; i < size; ++i) {
        int b = t.backquote[static_cast<uint8_t>(o[i])];
        // A pair becomes one byte and its backquote is skipped, so "Pl`atnik" shrinks from 8 bytes
        // to 7. Of two backquotes after a letter the second stays, as a backquote is itself no
        // base letter.
        if (b >= 0 && i + 1 < size && o[i + 1] == '`') {
            o[n++] = static_cast<char>(b);
            ++i;
        } else {
            o[n++] = o[i];
        }
    }
    // Cuts off the tail left over from the longer copy; what `out` held before the call is
    // untouched.
    out.resize(at + n);
}

std::string fromBackquote(std::string_view text) {
    std::string out;
    appendFromBackquote(out, text);
    return out;
}

void appendFromBackquoteColumn(std::string& out, std::string_view text, size_t width) {
    const size_t at = out.size();
    appendFromBackquote(out, text);
    // One resize both pads and cuts, counted from where this column began: "l`" at width 3 gives
    // one letter and two blanks.
    out.resize(at + width, ' ');
}

std::string fromBackquoteColumn(std::string_view text, size_t width) {
    std::string s;
    appendFromBackquoteColumn(s, text, width);
    return s;
}

std::string toBackquote(std::string_view text852) {
    const Tables& t = tables();
    std::string out;
    out.reserve(text852.size() + text852.size() / 8);
    for (char c : text852) {
        // 0 marks a byte that is no Polish letter. Capitals have their own base, so 0x88 gives
        // "l`" and 0x9D gives "L`".
        char base = t.baseOf[static_cast<uint8_t>(c)];
        if (base) {
            out.push_back(base);
            out.push_back('`');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Only ASCII and the letters of kPolish have a partner: 0xA5 gives 0xA4, while 0x84 (ä) stays
// although the page also has Ä.
uint8_t upper852(uint8_t byte) { return tables().upper[byte]; }
uint8_t lower852(uint8_t byte) { return tables().lower[byte]; }

std::string upper852(std::string_view text) {
    const Tables& t = tables();
    std::string out(text);
    for (char& c : out) c = static_cast<char>(t.upper[static_cast<uint8_t>(c)]);
    return out;
}

std::string lower852(std::string_view text) {
    const Tables& t = tables();
    std::string out(text);
    for (char& c : out) c = static_cast<char>(t.lower[static_cast<uint8_t>(c)]);
    return out;
}

// Each byte is replaced by exactly one, so the length never changes; n alone bounds the work and
// no ending zero is looked for.
void upper852InPlace(char* text, size_t n) {
    const Tables& t = tables();
    for (size_t i = 0; i < n; ++i) text[i] = static_cast<char>(t.upper[static_cast<uint8_t>(text[i])]);
}

void lower852InPlace(char* text, size_t n) {
    const Tables& t = tables();
    for (size_t i = 0; i < n; ++i) text[i] = static_cast<char>(t.lower[static_cast<uint8_t>(text[i])]);
}

bool isAlpha852(uint8_t byte) {
    // baseOf is set for the Polish letters alone, so the page's other accented letters count as no
    // letters here.
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || tables().baseOf[byte] != 0;
}

}  // namespace rt
