/*
 * Turns numbers into text and back, and formats values by picture strings. Both number paths,
 * plain width and decimals or a digit template, first round with roundHalfUp and then print with
 * fixed, and both answer a number that does not fit with asterisks instead of cutting it.
 * transform splits the picture into function letters and a template, formats by the type of the
 * value, and applies the letters to the finished text. Nothing is kept between calls; the default
 * number of decimals is read from settings().
 */
#include "rt/numfmt.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "rt/codepage.h"
#include "rt/datefmt.h"
#include "rt/error.h"
#include "rt/settings.h"

namespace rt {

namespace {
constexpr int kMaxWidth = 1024;
constexpr int kMaxDecimals = 30;

// Fixed notation of a finite number with `d` places, no sign of zero.
std::string fixed(double r, int d) {
    // The first call measures and the second writes. The extra character holds the terminating
    // zero and is cut off again.
    int n = std::snprintf(nullptr, 0, "%.*f", d, r);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(s.data(), s.size(), "%.*f", d, r);
    s.resize(static_cast<size_t>(n));
    // A small negative such as -0.004 at two places prints "-0.00"; the minus goes when no other
    // digit than zero is left.
    if (!s.empty() && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}
}  // namespace

double roundHalfUp(double x, int decimals) {
    if (!std::isfinite(x)) return x;
    if (decimals > 15) decimals = 15;
    if (decimals < -15) decimals = -15;
    // The power is kept positive and divided by where needed, because fractions such as 0.01 have
    // no exact double.
    double p = std::pow(10.0, std::abs(decimals));
    double y = decimals >= 0 ? x * p : x / p;
    if (std::fabs(y) >= 1e15) return x;  // no places left to round
    char buf[64];
    // Passing through 15 significant digits removes binary noise before the half is judged: 1.005
    // * 100 is 100.49999999999999, prints as 100.5 and rounds to 101. std::round takes halves away
    // from zero, so -2.5 gives -3.
    std::snprintf(buf, sizeof buf, "%.15g", y);
    y = std::round(std::strtod(buf, nullptr));
    return decimals >= 0 ? y / p : y * p;
}

std::string strNumber(double n, int width, int decimals) {
    if (width < 0) {
        // With no width given, a whole number gets no decimals and 10 characters; another takes
        // the set decimals, so 2 of them make the width 10 + 1 + 2 = 13.
        if (decimals < 0) decimals = (std::isfinite(n) && n == std::trunc(n)) ? 0 : settings().decimals;
        width = decimals > 0 ? 10 + 1 + decimals : 10;
    } else if (decimals < 0) {
        decimals = 0;
    }
    width = std::clamp(width, 1, kMaxWidth);
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    if (!std::isfinite(n) || std::fabs(n) >= 1e300) return std::string(static_cast<size_t>(width), '*');
    // Rounded before printing, since printf rounds the binary value and would show 1.005 as
    // "1.00".
    std::string s = fixed(roundHalfUp(n, decimals), decimals);
    if (s.size() > static_cast<size_t>(width)) return std::string(static_cast<size_t>(width), '*');
    return std::string(static_cast<size_t>(width) - s.size(), ' ') + s;
}

// Reads the longest numeric beginning and ignores the rest: "12abc" is 12, "1.2.3" is 1.2, and a
// text without a leading number is 0. An exponent letter ends the number as well, so "1e5" is 1.
double valText(std::string_view t) {
    size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    std::string buf;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) buf += t[i++];
    bool point = false, any = false;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (c >= '0' && c <= '9') {
            buf += c;
            any = true;
        } else if (c == '.' && !point) {
            buf += c;
            point = true;
        } else {
            break;
        }
    }
    if (!any) return 0;
    return std::strtod(buf.c_str(), nullptr);
}

namespace {

struct Picture {
    std::string functions;  // letters after '@', upper case
    std::string tmpl;
    bool has(char c) const { return functions.find(c) != std::string::npos; }
};

// "@S10 XXX" yields functions "S" and template "XXX". The digits after S are skipped, or they
// would be taken for function letters. One blank ends the functions; further blanks belong to the
// template.
Picture parsePicture(std::string_view pic) {
    Picture p;
    if (!pic.empty() && pic[0] == '@') {
        size_t i = 1;
        while (i < pic.size() && pic[i] != ' ') {
            char c = static_cast<char>(std::toupper(static_cast<unsigned char>(pic[i])));
            p.functions += c;
            ++i;
            if (c == 'S')
                while (i < pic.size() && std::isdigit(static_cast<unsigned char>(pic[i]))) ++i;
        }
        if (i < pic.size()) ++i;  // the blank between functions and template
        p.tmpl = std::string(pic.substr(i));
    } else {
        p.tmpl = std::string(pic);
    }
    return p;
}

bool digitPos(char c) { return c == '9' || c == '#' || c == '*' || c == '$'; }

// Lays the digits over a copy of the template, so the result keeps its length. In "9,999.99",
// 1234.5 gives "1,234.50" and 12.5 gives "12.50" after three blanks.
std::string numberWithTemplate(double n, const std::string& t) {
    size_t point = t.find('.');
    size_t intEnd = point == std::string::npos ? t.size() : point;
    int intPos = 0, decPos = 0;
    for (size_t i = 0; i < t.size(); ++i)
        if (digitPos(t[i])) (i < intEnd ? intPos : decPos)++;
    char fill = t.find('*') != std::string::npos ? '*' : (t.find('$') != std::string::npos ? '$' : ' ');
    std::string out = t;
    // Keeps the point and the length: "9,999.99" becomes "*****.**".
    auto overflow = [&] {
        for (char& c : out)
            if (c != '.') c = '*';
        return out;
    };
    if (!std::isfinite(n) || std::fabs(n) >= 1e300) return overflow();
    double r = roundHalfUp(n, decPos);
    bool neg = r < 0;
    std::string s = fixed(std::fabs(r), decPos);
    // A value that prints as zero drops its sign and so needs no position for it.
    if (s == fixed(0, decPos)) neg = false;
    size_t dot = s.find('.');
    std::string ip = s.substr(0, dot == std::string::npos ? s.size() : dot);
    std::string fp = dot == std::string::npos ? "" : s.substr(dot + 1);
    // A template such as ".99" has no place for the leading zero; without this 0.5 would overflow.
    if (ip == "0" && intPos == 0 && decPos > 0) ip.clear();
    // The minus takes up a digit position, so -1234 does not fit "9999".
    if (static_cast<int>(ip.size() + (neg ? 1 : 0)) > intPos) return overflow();
    // Integer part, right to left.
    size_t k = ip.size();
    bool signDone = !neg;
    for (size_t i = intEnd; i-- > 0;) {
        char c = t[i];
        if (digitPos(c)) {
            if (k > 0) out[i] = ip[--k];
            else if (!signDone) {
                out[i] = '-';
                signDone = true;
            } else out[i] = fill;
        } else if (k == 0) {
            // Keeps a comma from standing before the first digit.
            out[i] = fill;  // a separator with no digit to its left
        }
    }
    // Fraction, left to right.
    size_t f = 0;
    // Without a point intEnd is the template's length and the loop does not run.
    for (size_t i = intEnd + 1; i < t.size(); ++i)
        if (digitPos(t[i])) out[i] = f < fp.size() ? fp[f++] : '0';
    return out;
}

// The result is as long as the template: short text is filled with blanks, long text is cut.
// Template letters mark positions and do not check the characters put there.
std::string textWithTemplate(const std::string& s, const Picture& p) {
    const std::string& t = p.tmpl;
    bool insert = p.has('R');
    std::string out;
    size_t k = 0;
    for (char c : t) {
        switch (c) {
            case '9':
            case 'A':
            case 'N':
            case 'X':
            case 'L':
            case 'Y':
            case '#':
            case 'a':
            case 'n':
            case 'x':
                out += k < s.size() ? s[k] : ' ';
                ++k;
                break;
            case '!':
                out += static_cast<char>(upper852(static_cast<uint8_t>(k < s.size() ? s[k] : ' ')));
                ++k;
                break;
            default:
                out += c;
                // Without R a literal replaces a character of the text: "12345" in "99-999" gives
                // "12-45" and a blank, while with R it gives "12-345".
                if (!insert) ++k;
        }
    }
    return out;
}

}  // namespace

std::string transform(const Value& v, std::string_view picture) {
    Picture p = parsePicture(picture);
    switch (v.type()) {
        case Value::Type::Nil: return "";
        case Value::Type::Logical:
            if (!p.tmpl.empty() && (p.tmpl[0] == 'Y' || p.tmpl[0] == 'y')) return v.asBool() ? "Y" : "N";
            return v.asBool() ? "T" : "F";
        case Value::Type::Date: return dtoc(v.asDate());
        case Value::Type::Text: {
            std::string s = p.tmpl.empty() ? v.asText() : textWithTemplate(v.asText(), p);
            if (p.has('!')) s = upper852(s);
            return s;
        }
        case Value::Type::Number: {
            double n = v.asNum();
            std::string s = p.tmpl.empty() ? strNumber(n) : numberWithTemplate(n, p.tmpl);
            // Tests the value itself, not its text: 0.001 shown as "0.00" is not blanked.
            if (p.has('Z') && n == 0) return std::string(s.size(), ' ');
            if (p.has('B')) {
                // Moves the leading blanks to the end, so the width stays the same.
                size_t a = s.find_first_not_of(' ');
                if (a != std::string::npos && a > 0) s = s.substr(a) + std::string(a, ' ');
            }
            // Swaps point and comma last, because the template code looks for '.' as the decimal
            // point: "1,234.50" becomes "1.234,50".
            if (p.has('E'))
                for (char& c : s) c = c == '.' ? ',' : (c == ',' ? '.' : c);
            return s;
        }
        default: throw Error(std::string("TRANSFORM of a ") + typeName(v.type()));
    }
}

// Expects whole digits, as a decimal point would be counted like one. The minus is set aside
// first; counted in, it would turn "-123456" into "- 123 456".
std::string groupThousands(std::string_view digits) {
    std::string out;
    if (!digits.empty() && digits.front() == '-') {
        out += '-';
        digits.remove_prefix(1);
    }
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

}  // namespace rt
