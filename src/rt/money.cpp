// Exact money on whole grosze.

#include "rt/money.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/text.h"

namespace rt {
namespace {

using i128 = __int128;

[[noreturn]] void overflow(const char* what) {
    throw Error(fromBackquote(std::string("kwota poza zakresem (") + what + ")"));
}

// Callers compute in 128 bits and narrow here, so an intermediate product of two int64 values
// cannot wrap before the range test.
int64_t checked(i128 v, const char* what) {
    if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min()) overflow(what);
    return static_cast<int64_t>(v);
}

// A plain decimal text: optional sign, digits, optional point and digits.
// The digits are kept as significant mantissa and scale (the number of
// digits after the point), leading zeros dropped.
struct Decimal {
    bool negative = false;
    // Both views point into the scanned text and own nothing; that text has to outlive the
    // Decimal, which is why fromDouble and times keep it in a named local.
    std::string_view intDigits;
    std::string_view fracDigits;
};

// The whole text between the outer blanks must be used up. ".5" and "5." pass with one part empty;
// ".", "-" and "1,5" give nullopt.
std::optional<Decimal> scanDecimal(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && isWhitespace(s[b])) ++b;
    while (e > b && isWhitespace(s[e - 1])) --e;
    s = s.substr(b, e - b);
    Decimal d;
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) d.negative = s[i++] == '-';
    size_t intStart = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    d.intDigits = s.substr(intStart, i - intStart);
    if (i < s.size() && s[i] == '.') {
        size_t fracStart = ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        d.fracDigits = s.substr(fracStart, i - fracStart);
    }
    if (i != s.size() || (d.intDigits.empty() && d.fracDigits.empty())) return std::nullopt;
    return d;
}

// The decimal in units of 10^-places, rounded half away from zero; nullopt
// when it does not fit an int64.
std::optional<int64_t> toUnits(const Decimal& d, int places) {
    i128 v = 0;
    constexpr i128 kLimit = static_cast<i128>(std::numeric_limits<int64_t>::max());
    // Appends one digit and reports whether the value is still small enough to go on. The bound is
    // loose on purpose of room: even the push that breaks it stays far inside 128 bits, and the
    // exact limit is tested after rounding.
    auto push = [&](char c) {
        v = v * 10 + (c - '0');
        return v <= kLimit * 10;  // stays within __int128 whatever follows
    };
    for (char c : d.intDigits)
        if (!push(c)) return std::nullopt;
    // Takes exactly `places` fraction digits, with zeros for those not there: "1.5" at 2 places
    // pushes 1, 5, 0 and gives 150.
    for (int k = 0; k < places; ++k)
        if (!push(k < static_cast<int>(d.fracDigits.size()) ? d.fracDigits[k] : '0')) return std::nullopt;
    // The first dropped digit alone decides. "1.005" holds 100 and sees '5', giving 101; "1.0049"
    // sees '4' and stays 100. The sign is applied later, so this rounds away from zero on both
    // sides.
    if (static_cast<int>(d.fracDigits.size()) > places && d.fracDigits[places] >= '5') ++v;
    if (v > kLimit) return std::nullopt;
    return static_cast<int64_t>(d.negative ? -v : v);
}

// A rate as mantissa * 10^-scale with at most 19 significant digits.
struct Rate {
    i128 mantissa = 0;
    int scale = 0;
};

// Joins both digit runs into one integer: "0.1800" becomes "01800" with scale 4, loses its
// trailing zeros to "018" with scale 2, and ends as 18 * 10^-2. Zeros are stripped while scale is
// above 0, so "100" keeps its own.
std::optional<Rate> toRate(const Decimal& d) {
    std::string digits(d.intDigits);
    digits += d.fracDigits;
    int scale = static_cast<int>(d.fracDigits.size());
    while (scale > 0 && digits.back() == '0') digits.pop_back(), --scale;
    size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return Rate{};
    // Counted after leading and trailing fraction zeros are gone. The limit keeps an int64 amount
    // times the mantissa within 128 bits in timesRate.
    if (digits.size() - first > 19) return std::nullopt;
    Rate r;
    r.scale = scale;
    for (size_t i = first; i < digits.size(); ++i) r.mantissa = r.mantissa * 10 + (digits[i] - '0');
    if (d.negative) r.mantissa = -r.mantissa;
    return r;
}

// a / b rounded half away from zero (b != 0).
i128 divRound(i128 a, i128 b) {
    // Division truncates toward zero and the remainder takes the sign of a, hence the absolute
    // values below.
    i128 q = a / b, r = a % b;
    if (r < 0) r = -r;
    i128 bb = b < 0 ? -b : b;
    // The direction comes from the operands because q may be 0 and carry no sign: -1 / 2 has q =
    // 0, r = 1 and must give -1. Likewise -150 / 100 gives -2.
    if (2 * r >= bb) q += ((a < 0) != (b < 0)) ? -1 : 1;
    return q;
}

// n must not exceed 38, the largest power of ten that __int128 holds.
i128 pow10(int n) {
    i128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// The shortest decimal text that reads back as v, without exponent.
std::string shortestFixed(double v) {
    // Fixed notation of the largest double takes 309 digits and the smallest ones need some 330
    // characters, so 512 is enough.
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (res.ec != std::errc()) throw Error(fromBackquote("liczby nie da sie` zapisac` jako kwoty"));
    return std::string(buf, res.ptr);
}

// Multiplies exactly and rounds once at the end: 12345 grosze at 0.18 is 12345 * 18 = 222210,
// divided by 100 gives 2222.
Money timesRate(int64_t g, const Rate& r) {
    if (r.mantissa == 0 || g == 0) return Money();
    i128 product = static_cast<i128>(g) * r.mantissa;  // < 2^63 * 10^19, fits
    if (r.scale > 37) return Money();                  // |product| < 10^38 / 2
    return Money::fromGrosze(checked(divRound(product, pow10(r.scale)), "mnox`enie"));
}

}  // namespace

Money Money::fromZloty(int64_t zl) { return Money(checked(static_cast<i128>(zl) * 100, "zl`ote")); }

Money Money::fromDouble(double v) {
    if (!std::isfinite(v)) throw Error(fromBackquote("kwota nie jest skon`czona` liczba`"));
    if (v == 0) return Money();
    // 9.0e16 złoty are 9.0e18 grosze, just under the int64 limit of about 9.22e18.
    if (std::fabs(v) >= 9.0e16) overflow("zamiana liczby na kwote`");
    const std::string text = shortestFixed(v);
    auto d = scanDecimal(text);
    auto g = d ? toUnits(*d, 2) : std::nullopt;
    if (!g) overflow("zamiana liczby na kwote`");
    return Money(*g);
}

Money Money::fromParts(int64_t zloty, int grosze) {
    // The signs of the two parts are not compared, they simply add: fromParts(1, -25) is 0.75.
    if (grosze <= -100 || grosze >= 100) throw Error(fromBackquote("grosze poza zakresem: ") + std::to_string(grosze));
    return Money(checked(static_cast<i128>(zloty) * 100 + grosze, "zl`ote i grosze"));
}

std::optional<Money> Money::tryParse(std::string_view text) {
    // Tested first because scanDecimal refuses a text without digits.
    if (onlyWhitespace(text)) return Money();
    auto d = scanDecimal(text);
    if (!d) return std::nullopt;
    auto g = toUnits(*d, 2);
    if (!g) return std::nullopt;
    return Money(*g);
}

Money Money::parse(std::string_view text) {
    auto m = tryParse(text);
    // The offending text is appended outside fromBackquote, so backquotes in it reach the message
    // unchanged.
    if (!m) throw Error(fromBackquote("to nie jest kwota: \"") + std::string(text) + "\"");
    return *m;
}

// Up to 2^53 grosze the count converts exactly and the division is the one rounding; beyond that
// the conversion rounds too.
double Money::toDouble() const { return static_cast<double>(g_) / 100.0; }

std::string Money::format(int width, int decimals) const {
    if (decimals == 2) {
        // Grosze as they are: the whole zloty, the point, two digits.
        const bool neg = g_ < 0;
        // Negated as unsigned, since the lowest int64 has no positive counterpart. The sign is
        // written apart from the digits: -5 grosze has 0 whole złoty and would otherwise lose its
        // minus.
        const uint64_t mag = neg ? 0 - static_cast<uint64_t>(g_) : static_cast<uint64_t>(g_);
        char buf[32];
        char* p = buf;
        if (neg) *p++ = '-';
        p = std::to_chars(p, buf + sizeof buf, mag / 100).ptr;
        *p++ = '.';
        *p++ = static_cast<char>('0' + mag % 100 / 10);
        *p++ = static_cast<char>('0' + mag % 10);
        const std::string_view out(buf, static_cast<size_t>(p - buf));
        if (width <= 0) return std::string(out);
        if (static_cast<int>(out.size()) > width) return std::string(static_cast<size_t>(width), '*');
        std::string padded(static_cast<size_t>(width) - out.size(), ' ');
        padded += out;
        return padded;
    }
    if (decimals < 0 || decimals > 18)
        throw Error(fromBackquote("bl`e`dna liczba miejsc po przecinku: ") + std::to_string(decimals));
    i128 units = g_;
    // 1.25 at one place is 125 / 10, rounded to 13 tenths, and prints as "1.3".
    if (decimals < 2) units = divRound(units, pow10(2 - decimals));
    // Taken after rounding, so -0.04 at one place prints "0.0" without a minus.
    bool neg = units < 0;
    i128 mag = neg ? -units : units;
    int scale = decimals < 2 ? decimals : 2;
    i128 div = pow10(scale);
    std::string whole;
    i128 w = mag / div;
    // Runs at least once, so an amount below one złoty still gets its "0".
    do {
        whole.insert(whole.begin(), static_cast<char>('0' + static_cast<int>(w % 10)));
        w /= 10;
    } while (w > 0);
    std::string out = neg ? "-" + whole : whole;
    if (decimals > 0) {
        std::string frac;
        i128 f = mag % div;
        // A fixed number of turns keeps leading zeros: 5 grosze become "05", not "5".
        for (int k = 0; k < scale; ++k) {
            frac.insert(frac.begin(), static_cast<char>('0' + static_cast<int>(f % 10)));
            f /= 10;
        }
        frac.append(static_cast<size_t>(decimals - scale), '0');
        out += '.';
        out += frac;
    }
    if (width <= 0) return out;
    if (static_cast<int>(out.size()) > width) return std::string(static_cast<size_t>(width), '*');
    return std::string(static_cast<size_t>(width) - out.size(), ' ') + out;
}

std::string Money::toString() const { return format(0, 2); }

// Widened before negating: the lowest int64 then raises the error instead of overflowing.
Money Money::operator-() const { return Money(checked(-static_cast<i128>(g_), "zmiana znaku")); }
// The qualified name picks the function at the top; an unqualified call would find this member and
// recurse.
void Money::overflow(const char* what) { rt::overflow(what); }
Money Money::operator*(int64_t n) const { return Money(checked(static_cast<i128>(g_) * n, "mnox`enie")); }

Money Money::times(double rate) const {
    if (!std::isfinite(rate)) throw Error(fromBackquote("stawka nie jest skon`czona` liczba`"));
    const std::string text = shortestFixed(rate);
    auto d = scanDecimal(text);
    auto r = d ? toRate(*d) : std::nullopt;
    if (!r) {
        // More than 19 significant digits only happens for rates beyond
        // 10^19, which no amount survives.
        if (g_ == 0) return Money();
        overflow("mnox`enie");
    }
    return timesRate(g_, *r);
}

Money Money::times(std::string_view decimalRate) const {
    auto d = scanDecimal(decimalRate);
    if (!d) throw Error(fromBackquote("to nie jest stawka: \"") + std::string(decimalRate) + "\"");
    auto r = toRate(*d);
    // The limit is on digits, not size: a rate of 0 point and twenty threes is refused. Unlike an
    // amount, a blank rate is an error too.
    if (!r) throw Error(fromBackquote("stawka ma za dux`o cyfr: \"") + std::string(decimalRate) + "\"");
    return timesRate(g_, *r);
}

Money Money::dividedBy(int64_t n) const {
    if (n == 0) throw Error(fromBackquote("dzielenie kwoty przez zero"));
    // One quotient can leave the range: the lowest int64 divided by -1. Rounded parts need not add
    // up to the whole; 100 grosze by 3 gives 33.
    return Money(checked(divRound(g_, n), "dzielenie"));
}

double Money::ratio(Money divisor) const {
    if (divisor.g_ == 0) throw Error(fromBackquote("dzielenie kwoty przez zero"));
    return static_cast<double>(g_) / static_cast<double>(divisor.g_);
}

Money Money::roundToZloty() const {
    // Half a złoty and more away from zero, in plain 64-bit arithmetic (a
    // run rounds every advance so).  Cannot overflow: the int64 limits end
    // in ...807 and ...808 grosze, which round toward zero.
    int64_t zloty = g_ / 100;
    // Carries the sign of the amount: -150 splits into -1 and -50, and the second test makes that
    // -2.
    const int64_t grosze = g_ % 100;
    if (grosze >= 50) ++zloty;
    else if (grosze <= -50) --zloty;
    return Money(zloty * 100);
}

// Goes through the unary minus, so the lowest amount raises the overflow error.
Money Money::abs() const { return g_ < 0 ? -*this : *this; }

}  // namespace rt
