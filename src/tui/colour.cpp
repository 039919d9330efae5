/*
 * Translates colour text such as "W+/B,N/W" into attributes and back. colourField() cuts out one
 * field, parseColourPair() reads its two sides, and ColourAttrs::parse() does this for five fields
 * laid over a base set. firstFieldColour() needs the first field alone and remembers recent
 * results.
 */
#include "tui/colour.h"

#include <array>
#include <cctype>

namespace tui {

namespace {

// Scans one side of a pair ("W+", "BG*"); returns the colour number or -1
// when the side names no colour.
int scanSide(std::string_view side, bool& bright, bool& blink, bool& inverse, bool& blank) {
    // Letters add bits, so "BG" is 1 | 2 = 3 and "GR" is 6. N gives 0, which differs from the -1
    // of a side without colour letters. The flags belong to the whole pair: a "+" after the slash
    // also brightens the foreground.
    int c = -1;
    for (char ch : side) {
        switch (std::toupper(static_cast<unsigned char>(ch))) {
            case 'N': c = c < 0 ? 0 : c; break;
            case 'B': c = (c < 0 ? 0 : c) | 1; break;
            case 'G': c = (c < 0 ? 0 : c) | 2; break;
            case 'R': c = (c < 0 ? 0 : c) | 4; break;
            case 'W': c = (c < 0 ? 0 : c) | 7; break;
            case 'U': c = (c < 0 ? 0 : c) | 1; break;
            case 'I': inverse = true; break;
            case 'X': blank = true; break;
            case '+': bright = true; break;
            case '*': blink = true; break;
            default: break;
        }
    }
    return c;
}

}  // namespace

std::optional<Attr> parseColourPair(std::string_view field) {
    size_t a = field.find_first_not_of(" \t");
    if (a == std::string_view::npos) return std::nullopt;
    field = field.substr(a);
    size_t slash = field.find('/');
    std::string_view fgText = field.substr(0, slash);
    std::string_view bgText = slash == std::string_view::npos ? std::string_view() : field.substr(slash + 1);
    bool bright = false, blink = false, inverse = false, blank = false;
    int fg = scanSide(fgText, bright, blink, inverse, blank);
    int bg = scanSide(bgText, bright, blink, inverse, blank);
    if (fg < 0) fg = 0;
    if (bg < 0) bg = 0;
    // Replaces both colours before the bright and blink bits go on, so those still apply. Plain
    // "W+/B" ends as foreground 7 | 8 = 15 on background 1.
    if (inverse) {
        fg = 0;
        bg = 7;
    }
    if (blank) fg = bg;
    if (bright) fg |= 8;
    if (blink) bg |= 8;
    return attr(fg, bg);
}

std::optional<Attr> firstFieldColour(std::string_view text) {
    struct Read {
        std::string text;
        std::optional<Attr> attr;
    };
    // Eight slots, overwritten in turn and looked up by the whole text. An empty text marks a free
    // slot, which is why it is never stored.
    static std::array<Read, 8> known;
    static size_t next = 0;
    for (const Read& r : known)
        if (!r.text.empty() && r.text == text) return r.attr;
    const std::optional<Attr> a = parseColourPair(colourField(text, 0));
    if (text.empty()) return a;
    Read& r = known[next];
    next = (next + 1) % known.size();
    r.text.assign(text);
    r.attr = a;
    return a;
}

// Bit 8 of the foreground becomes "+" and bit 8 of the background "*", the same places
// parseColourPair() puts them.
std::string colourPairText(Attr a) {
    static const char* const codes[8] = {"N", "B", "G", "BG", "R", "RB", "GR", "W"};
    std::string s = codes[fgOf(a) & 7];
    if (fgOf(a) & 8) s += '+';
    s += '/';
    s += codes[bgOf(a) & 7];
    if (bgOf(a) & 8) s += '*';
    return s;
}

// Counts fields from 0 and returns a view into text, valid as long as the text is. Of "W/N,N/W",
// field 1 is "N/W" and field 2 is empty.
std::string_view colourField(std::string_view text, int n) {
    size_t start = 0;
    for (int i = 0; i < n; ++i) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) return {};
        start = comma + 1;
    }
    size_t end = text.find(',', start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

ColourAttrs ColourAttrs::parse(std::string_view text, const ColourAttrs& base) {
    ColourAttrs out = base;
    for (int i = 0; i < 5; ++i) {
        // A missing or blank field keeps the base colour: "W/B,,N/W" changes the first and third
        // and leaves the other three.
        if (auto a = parseColourPair(colourField(text, i))) out.attrs[i] = *a;
    }
    return out;
}

std::string ColourAttrs::text() const {
    std::string s;
    for (int i = 0; i < 5; ++i) {
        if (i) s += ',';
        s += colourPairText(attrs[i]);
    }
    return s;
}

}  // namespace tui
