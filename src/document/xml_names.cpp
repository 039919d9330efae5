/*
 * Decides whether UTF-8 bytes may stand in a document as a name or as character data. The tests
 * share one strict decoder, which moves its index forward only past a whole valid sequence, so
 * malformed bytes make a test false. The name tests differ just in how they treat colons; an empty
 * name is refused, while an empty text passes.
 */
#include "document/xml_names.h"

#include <cstdint>

namespace document {

namespace {

// The next code point of a UTF-8 text, or -1 for bytes that are not UTF-8
// (overlong forms, surrogates and values past U+10FFFF included).
int32_t nextCodePoint(std::string_view s, size_t& i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int n;
    int32_t cp;
    if ((c & 0xE0) == 0xC0) n = 1, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) n = 2, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) n = 3, cp = c & 0x07;
    else return -1;
    if (i + static_cast<size_t>(n) >= s.size()) return -1;  // cut short
    for (int k = 1; k <= n; ++k) {
        if ((b(i + static_cast<size_t>(k)) & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (b(i + static_cast<size_t>(k)) & 0x3F);
    }
    // Indexed by the number of continuation bytes: the least value that needs that many. C0 80
    // decodes to 0, below 0x80, so this overlong form is refused.
    static constexpr int32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    i += static_cast<size_t>(n) + 1;
    return cp;
}

// The ranges leave out U+00D7 and U+00F7, the multiplication and division signs; joining the spans
// around them would admit names that XML forbids.
bool nameStart(int32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool nameChar(int32_t c) {
    return nameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 || (c >= 0x300 && c <= 0x36F) ||
           (c >= 0x203F && c <= 0x2040);
}

bool name(std::string_view s, bool colons) {
    if (s.empty()) return false;
    size_t i = 0;
    bool first = true;
    while (i < s.size()) {
        int32_t c = nextCodePoint(s, i);
        // A failed decode leaves i where it was, so going on instead of returning would loop
        // forever.
        if (c < 0 || !(first ? nameStart(c) : nameChar(c)) || (!colons && c == ':')) return false;
        first = false;
    }
    return true;
}

}  // namespace

bool isXmlName(std::string_view utf8) { return name(utf8, true); }

bool isXmlNCName(std::string_view utf8) { return name(utf8, false); }

bool isXmlQName(std::string_view utf8) {
    // The first colon is enough: a:b:c leaves b:c, which the NCName test refuses, and a colon at
    // either end leaves an empty half, refused too.
    size_t colon = utf8.find(':');
    if (colon == std::string_view::npos) return isXmlNCName(utf8);
    return isXmlNCName(utf8.substr(0, colon)) && isXmlNCName(utf8.substr(colon + 1));
}

bool isXmlText(std::string_view utf8) {
    size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        if (b >= 0x20 && b < 0x80) {  // the common case, byte by byte
            ++i;
            continue;
        }
        int32_t c = nextCodePoint(utf8, i);
        if (c < 0) return false;
        if (c < 0x20 ? c != 0x9 && c != 0xA && c != 0xD : c == 0xFFFE || c == 0xFFFF) return false;
    }
    return true;
}

}  // namespace document
