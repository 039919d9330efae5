/*
 * Turns values into the fixed-width bytes of a record's fields and back. encodeField and
 * decodeField switch on the field type and hand numbers and dates to the text helpers, which keep
 * no state between calls. Writing is strict: a value of the wrong type, a number too wide or a
 * year beyond four digits throws. Reading is lenient: damaged numbers and dates still give a
 * value, so a caller who must notice damage in a number asks parseNumberChecked or isNumberText.
 */
#include "db/field_codec.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "db/db_text.h"
#include "rt/error.h"

namespace db {

// The text returned is exactly len characters, padded on the left; encodeField copies len bytes
// from it and relies on that.
std::string formatNumber(double v, int len, int dec, std::string_view name) {
    auto fail = [&]() {
        return rt::Error(pl("Liczba ") + std::to_string(v) + pl(" nie mies`ci sie` w polu ") + std::string(name) +
                         " (" + std::to_string(len) + "," + std::to_string(dec) + ")");
    };
    if (!std::isfinite(v)) throw fail();
    // A whole number far inside the double's exact integers (a year, a
    // month, a count: most numbers a table gets) is written by hand, as
    // the rounding below would leave it.
    static const double kPow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    // The range test on dec comes first because dec indexes kPow10. For v = -12, len 8, dec 2 this
    // branch writes "-12", adds ".00" and puts two blanks in front. A negative zero loses its sign
    // in the integer cast.
    if (dec >= 0 && dec <= 9 && v == std::trunc(v) && std::fabs(v * kPow10[dec]) < 0x1p46) {
        char buf[48];
        char* end = std::to_chars(buf, buf + 24, static_cast<long long>(v)).ptr;
        if (dec > 0) {
            *end++ = '.';
            std::memset(end, '0', static_cast<size_t>(dec));
            end += dec;
        }
        const size_t n = static_cast<size_t>(end - buf);
        if (static_cast<int>(n) > len) throw fail();
        std::string t(static_cast<size_t>(len) - n, ' ');
        t.append(buf, n);
        return t;
    }
    // Round half away from zero on the decimal value the double stands for:
    // 1.005 held as 1.00499999... is still 1.01, as the user typed it.  A
    // value already whole in the field's last decimal is kept as it is: the
    // nudge, a few units of the double's last place, would move a large
    // whole number (1000000000000000 to ...002).
    double scale = std::pow(10.0, dec);
    double s = v * scale;
    // With 1.005 and two decimals s is just under 100.5; the nudge of about 1.8e-13 lifts it over,
    // round gives 101 and the text is "1.01". copysign pushes negative values away from zero in
    // the same way.
    double r = s == std::trunc(s) ? s : std::round(s + std::copysign(std::fabs(s) * 8 * DBL_EPSILON, s));
    // Also catches a product that overflowed to infinity, since only v itself was tested for being
    // finite.
    if (std::fabs(r) >= 1e19) throw fail();
    if (r == 0) r = 0;  // no "-0.00"
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", dec, r / scale);
    std::string t = buf;
    if (t == "-0" || t.find_first_not_of("-0.") == std::string::npos) {
        if (t[0] == '-') t.erase(0, 1);
    }
    if (static_cast<int>(t.size()) > len) throw fail();
    return std::string(static_cast<size_t>(len) - t.size(), ' ') + t;
}

// Never fails: text the fast path can't take, such as digits with trailing blanks or more than 15
// digits, goes on to strtod below.
double parseNumber(std::string_view text) {
    // The common case by hand: blanks, a sign, up to 15 digits with a point.
    // An integer over a power of ten is exact in both and the division is
    // correctly rounded, so this gives strtod's double.
    {
        static const double kPow10[] = {1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        size_t i = 0, n = text.size();
        while (i < n && text[i] == ' ') ++i;
        bool neg = false;
        if (i < n && text[i] == '-') {
            neg = true;
            ++i;
        }
        int64_t v = 0;
        // dec stays -1 until the point is seen, then counts the digits after it. "-12.50" gives v
        // = 1250 and dec = 2, so 1250 / 100 is negated to -12.5.
        int digits = 0, dec = -1;
        bool ok = i < n;
        for (; i < n; ++i) {
            char c = text[i];
            if (c >= '0' && c <= '9') {
                v = v * 10 + (c - '0');
                ++digits;
                if (dec >= 0) ++dec;
            } else if (c == '.' && dec < 0) {
                dec = 0;
            } else {
                ok = false;
                break;
            }
        }
        if (ok && digits > 0 && digits <= 15) {
            double d = static_cast<double>(v);
            if (dec > 0) d /= kPow10[dec];
            // The test of v keeps "-0.00" from becoming a negative zero.
            return neg && v != 0 ? -d : d;
        }
        if (ok && digits == 0 && !neg) return 0.0;
    }
    // strtod needs a terminated string and a view into a record has no terminator, so at most 31
    // characters are copied, without the leading blanks.
    char buf[32];
    size_t n = 0;
    for (char c : text) {
        if (c == ' ' && n == 0) continue;
        if (n + 1 >= sizeof buf) break;
        buf[n++] = c;
    }
    buf[n] = '\0';
    if (n == 0) return 0.0;
    char* end = nullptr;
    // strtod stops at the first character it can't use: "1x3.45" reads as 1, and text that doesn't
    // start as a number reads as 0.
    double d = std::strtod(buf, &end);
    if (!std::isfinite(d)) return 0.0;
    return d;
}

// Accepts the same texts as isNumberText, so a change to one grammar must be made in the other.
// out is written only on the paths that return true.
bool parseNumberChecked(std::string_view text, double& out) {
    static const double kPow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool neg = false;
    if (i < n && text[i] == '-') {
        neg = true;
        ++i;
    }
    int64_t v = 0;
    int digits = 0, dec = -1;
    for (; i < n && text[i] != ' '; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            // Eighteen digits always fit int64_t. Further digits are still counted, which sends
            // the text to parseNumber, and this partial v is then unused.
            if (digits < 18) v = v * 10 + (c - '0');
            ++digits;
            if (dec >= 0) ++dec;
        } else if (c == '.' && dec < 0) {
            dec = 0;
        } else {
            return false;
        }
    }
    while (i < n && text[i] == ' ') ++i;
    // Something after the closing blanks, as in "12 3", is not a number.
    if (i != n) return false;
    if (digits == 0) {
        // A lone "-" or "." is refused; only blanks or an empty text count as the empty field.
        if (neg || dec >= 0) return false;
        out = 0.0;  // blanks: the empty field
        return true;
    }
    if (digits <= 15) {
        double d = static_cast<double>(v);
        if (dec > 0) d /= kPow10[dec];
        out = neg && v != 0 ? -d : d;
        return true;
    }
    out = parseNumber(text);
    return true;
}

bool isNumberText(std::string_view text) {
    size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ') ++i;
    if (i == n) return true;
    if (text[i] == '-') ++i;
    size_t digits = 0;
    bool point = false;
    for (; i < n && text[i] != ' '; ++i) {
        if (text[i] >= '0' && text[i] <= '9') ++digits;
        else if (text[i] == '.' && !point) point = true;
        else return false;
    }
    while (i < n && text[i] == ' ') ++i;
    return i == n && digits > 0;
}

std::string dateToText(rt::Date d) {
    if (d.empty()) return std::string(8, ' ');
    int y, m, dd;
    d.ymd(y, m, dd);
    // A year of five digits would need a ninth byte, and y / 1000 would no longer be a single
    // digit.
    if (y < 0 || y > 9999) throw rt::Error(pl("Data lex`y poza zakresem, kto`ry mox`e przechowac` baza"));
    // "YYYYMMDD", written digit by digit (a date is stored once per
    // changed record: no formatting machinery for it).
    std::string t(8, '0');
    t[0] = static_cast<char>('0' + y / 1000);
    t[1] = static_cast<char>('0' + y / 100 % 10);
    t[2] = static_cast<char>('0' + y / 10 % 10);
    t[3] = static_cast<char>('0' + y % 10);
    t[4] = static_cast<char>('0' + m / 10 % 10);
    t[5] = static_cast<char>('0' + m % 10);
    t[6] = static_cast<char>('0' + dd / 10 % 10);
    t[7] = static_cast<char>('0' + dd % 10);
    return t;
}

// A text that is short or has a non-digit in its first eight bytes gives the empty date. Month and
// day are not range-checked here but passed to fromYmd as they stand.
rt::Date dateFromText(std::string_view s) {
    if (s.size() < 8) return {};
    int v[8];
    for (int i = 0; i < 8; ++i) {
        if (s[i] < '0' || s[i] > '9') return {};
        v[i] = s[i] - '0';
    }
    int y = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
    int m = v[4] * 10 + v[5];
    int d = v[6] * 10 + v[7];
    return rt::Date::fromYmd(y, m, d);
}

std::string shownBytes(std::string_view raw) {
    std::string out;
    // Unsigned, so that bytes from 0x80 up, the national letters of the code page, compare above
    // the blank and pass through unchanged.
    for (unsigned char c : raw) {
        if (c >= ' ' && c != 0x7f) {
            out += static_cast<char>(c);
            continue;
        }
        char code[8];
        std::snprintf(code, sizeof code, "\\x%02X", c);
        out += code;
    }
    return out;
}

rt::Value decodeField(const FieldDef& f, const char* p) {
    switch (f.type) {
        case 'C': return rt::Value(std::string(p, static_cast<size_t>(f.len)));
        case 'N': return rt::Value(parseNumber(std::string_view(p, static_cast<size_t>(f.len))));
        case 'D': return rt::Value(dateFromText(std::string_view(p, 8)));
        case 'L': return rt::Value(p[0] == 'T' || p[0] == 't' || p[0] == 'Y' || p[0] == 'y');
        default: return rt::Value(std::string());
    }
}

// Equals what decodeField returns for a field filled with blanks; keep the two in step.
rt::Value blankValue(const FieldDef& f) {
    switch (f.type) {
        case 'C': return rt::Value(std::string(static_cast<size_t>(f.len), ' '));
        case 'N': return rt::Value(0.0);
        case 'D': return rt::Value(rt::Date{});
        case 'L': return rt::Value(false);
        default: return rt::Value(std::string());
    }
}

// Each case checks the type and builds its text before touching p, so a throw leaves the field's
// old bytes in place.
void encodeField(const FieldDef& f, const rt::Value& v, char* p) {
    auto mismatch = [&]() {
        return rt::Error(pl("Niezgodny typ: pole ") + f.name + " (" + f.type + pl(") nie przyjmie wartos`ci typu ") +
                         rt::typeName(v.type()));
    };
    size_t len = static_cast<size_t>(f.len);
    switch (f.type) {
        case 'C': {
            if (!v.isText()) throw mismatch();
            const std::string& s = v.asText();
            // Text longer than the field is cut without an error, unlike a number; shorter text is
            // filled with blanks.
            size_t n = std::min(len, s.size());
            std::memcpy(p, s.data(), n);
            std::memset(p + n, ' ', len - n);
            break;
        }
        case 'N': {
            if (!v.isNumber()) throw mismatch();
            std::string t = formatNumber(v.asNum(), f.len, f.dec, f.name);
            std::memcpy(p, t.data(), len);
            break;
        }
        case 'D': {
            if (!v.isDate()) throw mismatch();
            std::string t = dateToText(v.asDate());
            std::memcpy(p, t.data(), 8);
            break;
        }
        case 'L':
            if (!v.isLogical()) throw mismatch();
            p[0] = v.asBool() ? 'T' : 'F';
            break;
        default: throw rt::Error(pl("Pole ") + f.name + pl(" jest polem memo"));
    }
}

}  // namespace db
