/*
 * Turns values into fixed-width key bytes that a plain byte comparison puts in order. shapeOf
 * takes type, width and decimals from one value, encodeKey writes a value in that shape, and
 * encodeSeekKey does the same but leaves a short text unpadded. Keys that are to be compared must
 * share one shape, since numbers written with other widths or decimals do not line up.
 */
#include "db/key_codec.h"

#include <cmath>
#include <cstdio>

#include "db/db_text.h"
#include "db/field_codec.h"
#include "rt/error.h"

namespace db {

namespace {
// With len 5 and dec 0, "  -12" becomes "00012" and then ",,,+*", while -5 becomes ",,,,'". As '+'
// is below ',', -12 sorts before -5, and both sort below any key that begins with a digit.
std::string numberKey(double v, int len, int dec) {
    std::string t;
    try {
        t = formatNumber(v, len, dec);
    } catch (const rt::Error&) {
        // A key wider than its width sorts as the largest (or smallest) one.
        t = std::string(static_cast<size_t>(len), v < 0 ? '-' : '9');
        // The sign takes one place, so len - 1 nines keep the key exactly len bytes: "-9999" for
        // len 5.
        if (v < 0) t = "-" + std::string(static_cast<size_t>(len) - 1, '9');
    }
    bool neg = false;
    for (auto& c : t) {
        if (c == ' ') c = '0';
        else if (c == '-') {
            c = '0';
            neg = true;
        }
    }
    if (neg)
        for (auto& c : t)
            if (c >= '0' && c <= '9') c = static_cast<char>('0' - (c - '0') - 4);
    return t;
}
}  // namespace

KeyShape shapeOf(const rt::Value& v, int numLen, int numDec) {
    KeyShape s;
    s.type = v.typeLetter();
    switch (s.type) {
        case 'C': {
            size_t n = v.asText().size();
            if (n == 0) throw rt::Error(pl("Klucz indeksu nie mox`e byc` pustym tekstem"));
            if (n > 256) throw rt::Error(pl("Klucz indeksu nie mox`e byc` dl`ux`szy nix` 256 bajto`w"));
            s.size = static_cast<uint16_t>(n);
            break;
        }
        case 'N':
            // Without a given width the value itself decides: 7 gives width 10 and no decimals,
            // 2.5 gives width 18 with 4.
            if (numLen > 0) {
                s.size = static_cast<uint16_t>(numLen);
                s.dec = static_cast<uint16_t>(numDec);
            } else if (v.asNum() == std::floor(v.asNum())) {
                s.size = 10;
            } else {
                s.size = 18;
                s.dec = 4;
            }
            break;
        case 'D': s.size = 8; break;
        case 'L': s.size = 1; break;
        default: throw rt::Error(pl("Klucz indeksu nie mox`e byc` typu ") + s.type);
    }
    return s;
}

std::string encodeKey(const rt::Value& v, const KeyShape& shape) {
    if (v.typeLetter() != shape.type)
        throw rt::Error(pl("Niezgodny typ klucza indeksu: indeks ma klucze typu ") + shape.type + pl(", podano typ ") +
                        v.typeLetter());
    switch (shape.type) {
        case 'C': {
            std::string s = v.asText();
            // Pads a short text and also cuts a long one, so the key is shape.size bytes either
            // way.
            s.resize(shape.size, ' ');
            return s;
        }
        case 'N': return numberKey(v.asNum(), shape.size, shape.dec);
        case 'D': return dateToText(v.asDate());
        default: return v.asBool() ? "T" : "F";
    }
}

std::string encodeSeekKey(const rt::Value& v, const KeyShape& shape) {
    if (shape.type == 'C' && v.isText()) {
        const std::string& s = v.asText();
        // No blanks are added: "AB" padded to the key size would no longer match a key "ABC".
        return s.size() > shape.size ? s.substr(0, shape.size) : s;
    }
    return encodeKey(v, shape);
}

}  // namespace db
