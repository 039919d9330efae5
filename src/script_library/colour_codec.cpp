// K_KODUJ_KOL, K_DEKODUJ_KOL, K_SPRAWDZ, K_D_SPRAWDZ, K_KOL.

#include "script_library/colour_codec.h"

#include <cctype>
#include <cmath>

#include "rt/text.h"
#include "script_library/parts.h"

namespace script_library {

namespace {

// Indexed by colour number, so the order must agree with colourLetterValue: "RB" sits at 5, the
// value B has as a second letter.
const char* const kCodes[] = {"N", "B", "G", "BG", "R", "RB", "GR", "W"};

char byteOf(int v) { return static_cast<char>(static_cast<unsigned char>(v & 0xFF)); }

}  // namespace

// The letter read last gives the value of the whole code, so a second letter carries the value of
// the pair: in "BG", B at position 0 gives 1, then G gives 3 and replaces it.
std::optional<int> colourLetterValue(char letter, int position) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (position == 0) {
        switch (c) {
            case 'N': return 0;
            case 'B': return 1;
            case 'G': return 2;
            case 'R': return 4;
            case 'W': return 7;
            default: return std::nullopt;
        }
    }
    switch (c) {
        case 'G': return 3;
        case 'B': return 5;
        case 'R': return 6;
        default: return std::nullopt;
    }
}

std::string colourCode(double number) {
    // The range test keeps the cast inside kCodes; a fraction such as 2.5, or a NaN, fails the
    // condition and gives "".
    if (number >= 0 && number <= 7 && number == std::floor(number)) return kCodes[static_cast<int>(number)];
    return "";
}

// Writes a byte when a field ends, at a comma or at the last character. "W/B,N/W,,,W+/B" gives 23
// (7 + 16 * 1), 112 (0 + 16 * 7) and 31 (15 + 16 * 1).
std::string encodeColourString(std::string_view text) {
    // Blanks are skipped before the end-of-text test, so a trailing one left in place would keep
    // the last field from being written.
    std::string_view t = rt::trimView(text);
    std::string out;
    int value = 0, mark = 0, position = 0, foreground = 0, count = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (c == ' ') continue;
        if (c == '+' || c == '*') {
            // A mark does not advance the position, so "B+G" reads the same as "BG+".
            mark = 8;
        } else if (c != '/' && c != ',') {
            value = colourLetterValue(c, position).value_or(0);
            ++position;
        }
        if (c == '/') {
            // The foreground is set aside, and position and mark start afresh, so that the
            // background's first letter is again looked up as a first letter.
            foreground = value + mark;
            position = 0;
            mark = 0;
        } else if (c == ',' || i + 1 == t.size()) {
            // Each half is at most 7 + 8 = 15, so the sum stays within 255.
            out.push_back(byteOf(foreground + 16 * (value + mark)));
            ++count;
            // The empty border and background fields of a five-field string.
            if (count == 2 && t.substr(i + 1, 2) == ",,") i += 2;
            foreground = 0;
            mark = 0;
            position = 0;
        }
    }
    return out;
}

// Takes the texts in pairs, foreground first: {"W+", "B"} gives 15 + 16 * 1 = 31.
std::string encodeColourTexts(const std::vector<std::string>& texts) {
    auto part = [](const std::string& colour) {
        int mark = 0, position = 0, value = 0;
        for (char c : colour) {
            if (c == '+' || c == '*') {
                mark = 8;
            } else {
                value = colourLetterValue(c, position).value_or(0);
                ++position;
            }
        }
        return value + mark;
    };
    std::string out;
    // A last text without a partner is left out.
    for (size_t k = 0; k + 1 < texts.size(); k += 2) out.push_back(byteOf(part(texts[k + 1]) * 16 + part(texts[k])));
    return out;
}

// The background comes first in the arguments but second in the result. From 8 up a number carries
// the mark, taken off before the lookup: (1, 15) gives {"W+", "B"}.
std::vector<std::string> decodePair(int background, int foreground) {
    std::string bg = colourCode(background >= 8 ? background - 8 : background);
    std::string fg = colourCode(foreground >= 8 ? foreground - 8 : foreground);
    if (background >= 8) bg += "*";
    if (foreground >= 8) fg += "+";
    return {fg, bg};
}

std::vector<std::string> decodeColours(std::string_view bytes) {
    std::vector<std::string> out;
    for (char ch : bytes) {
        // Goes through unsigned char because a byte from 128 up could otherwise be negative and
        // break the split into halves.
        int b = static_cast<unsigned char>(ch);
        for (std::string& s : decodePair(b / 16, b % 16)) out.push_back(std::move(s));
    }
    return out;
}

// Odd elements are foregrounds, even ones backgrounds, two to a byte: of the bytes 23, 112, 31,
// element 5 is 31 & 15 = 15 and element 6 is 31 >> 4 = 1. An element past the end of the bytes
// reads as 0.
int decodedElement(std::string_view bytes, int num) {
    if (num < 1 || num > 12) return -1;
    size_t pos = static_cast<size_t>((num - 1) / 2);
    int b = pos < bytes.size() ? static_cast<unsigned char>(bytes[pos]) : 0;
    return (num % 2 == 1) ? (b & 15) : (b >> 4);
}

void registerColourCodec(rt::Functions& f) {
    f.add("K_KODUJ_KOL", [](rt::Args& a) -> rt::Value {
        const rt::Value& d = a[0];
        if (d.isText()) return rt::Value(encodeColourString(d.asText()));
        if (!d.isArray()) return rt::Value("");
        const rt::Array& arr = d.asArray();
        // The first element decides how the whole array is read; in a numeric one, elements of
        // another type count as 0.
        if (!arr.empty() && arr[0].isNumber()) {
            std::string out;
            for (size_t k = 0; k + 1 < arr.size(); k += 2) {
                double fg = arr[k].isNumber() ? arr[k].asNum() : 0;
                double bg = arr[k + 1].isNumber() ? arr[k + 1].asNum() : 0;
                // Foreground 15 and background 1 make 31.
                double v = std::floor(bg * 16 + fg);
                // Numbers beyond 15 would give codes past a byte; keep the byte.
                out.push_back(byteOf(std::isfinite(v) ? static_cast<int>(std::fmod(v, 256.0) + 256) % 256 : 0));
            }
            return rt::Value(out);
        }
        std::vector<std::string> texts;
        for (const rt::Value& v : arr) texts.push_back(v.isText() ? v.asText() : std::string());
        return rt::Value(encodeColourTexts(texts));
    });
    f.add("K_DEKODUJ_KOL", [](rt::Args& a) -> rt::Value {
        std::string bytes = a[0].isText() ? a[0].asText() : std::string();
        if (a[1].isNumber()) {
            double n = a[1].asNum();
            // The range is tested on the double, so the cast sees only 1..12 and cuts off a
            // fraction; other numbers go on as -1, which decodedElement answers with -1.
            return rt::Value(decodedElement(bytes, (n >= 1 && n <= 12) ? static_cast<int>(n) : -1));
        }
        rt::Value out = rt::Value::array();
        for (std::string& s : decodeColours(bytes)) out.asArray().push_back(rt::Value(std::move(s)));
        return out;
    });
    f.add("K_SPRAWDZ", [](rt::Args& a) -> rt::Value {
        if (!a[0].isText() || a[0].asText().empty()) return rt::Value();
        // A position that is no number, or lies outside 0..99, is read as 0, the table for a first
        // letter.
        int pos = a[1].isNumber() && a[1].asNum() >= 0 && a[1].asNum() < 100 ? static_cast<int>(a[1].asNum()) : 0;
        std::optional<int> v = colourLetterValue(a[0].asText()[0], pos);
        return v ? rt::Value(*v) : rt::Value();
    });
    f.add("K_D_SPRAWDZ", [](rt::Args& a) -> rt::Value {
        auto n = [&](size_t i) {
            double d = a[i].isNumber() ? a[i].asNum() : 0;
            // A number outside 0..15 would not fit half a byte and counts as 0.
            return (d >= 0 && d <= 15) ? static_cast<int>(d) : 0;
        };
        rt::Value out = rt::Value::array();
        for (std::string& s : decodePair(n(0), n(1))) out.asArray().push_back(rt::Value(std::move(s)));
        return out;
    });
    // The -1 stands in for an argument that is no number, and colourCode turns it into "".
    f.add("K_KOL", [](rt::Args& a) -> rt::Value { return rt::Value(colourCode(a[0].isNumber() ? a[0].asNum() : -1)); });
}

}  // namespace script_library
