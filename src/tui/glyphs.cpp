/*
 * Maps code-page-852 bytes to the Unicode characters a display shows, one byte at a time. Control
 * bytes and 0x7F get their picture symbols here; the rest go through the code page conversion.
 */
#include "tui/glyphs.h"

#include "rt/codepage.h"

namespace tui {

namespace {

// Indexed by the byte itself, so the order matters: entry 28 is the sign drawn for kMarkByte.
constexpr char32_t kControl[32] = {U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660',
                                   U'\u2022', U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A',
                                   U'\u266B', U'\u263C', U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6',
                                   U'\u00A7', U'\u25AC', U'\u21A8', U'\u2191', U'\u2193', U'\u2192', U'\u2190',
                                   U'\u221A', U'\u2194', U'\u25B2', U'\u25BC'};

}  // namespace

char32_t displayGlyph(uint8_t byte) {
    if (byte < 32) return kControl[byte];
    if (byte == 0x7F) return U'\u2302';
    return rt::cp852ToUnicode(byte);
}

std::string displayUtf8(std::string_view bytes852) {
    std::string out;
    out.reserve(bytes852.size());
    for (unsigned char b : bytes852) rt::appendUtf8(out, displayGlyph(b));
    return out;
}

}  // namespace tui
