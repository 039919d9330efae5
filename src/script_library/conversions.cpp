// STOD, POR_STR, E_INT, DZIES2TAB, BIC_I2UL.

#include <cmath>

#include "rt/datefmt.h"
#include "rt/ops.h"
#include "rt/text.h"
#include "script_library/parts.h"
#include "script_library/script_library.h"

namespace script_library {

namespace {

// Cuts toward zero: 3.7 gives 3 and -3.7 gives -3. For -0.5 trunc gives -0.0, which equals 0, so
// the plain 0 is returned.
double wholePart(double n) {
    double t = std::trunc(n);
    return t == 0 ? 0 : t;  // no negative zero
}

// The digits of n in base, most significant first; empty for a negative
// or unusable number or a base below 2.
std::vector<double> digits(double n, double base) {
    std::vector<double> out;
    // The negated tests also catch NaN, for which these comparisons are false. A base of at least
    // 2 shrinks n at each step, so the loop ends.
    if (!(n >= 0) || !std::isfinite(n) || !(base >= 2) || !std::isfinite(base)) return out;
    for (;;) {
        // The push comes before the test for zero, so 0 still yields one digit. 10 in base 2
        // pushes 0, 1, 0, 1, which is then reversed to 1, 0, 1, 0.
        out.push_back(wholePart(std::fmod(n, base)));
        n = wholePart(n / base);
        if (n == 0) break;
    }
    return {out.rbegin(), out.rend()};
}

// The operator must match exactly, so the caller trims it first. Both sides are compared as text
// values, even when they look like numbers.
bool compareByOperator(const std::string& a, const std::string& b, const std::string& op) {
    rt::Value x(a), y(b);
    if (op == "=") return rt::equal(x, y, false);
    if (op == "==") return rt::exactEqual(x, y);
    if (op == "!=" || op == "<>" || op == "#") return !rt::equal(x, y, false);
    if (op == "<") return rt::less(x, y);
    if (op == "<=") return rt::lessEq(x, y);
    if (op == ">") return rt::greater(x, y);
    if (op == ">=") return rt::greaterEq(x, y);
    if (op == "$") return rt::contains(x, y);
    return false;  // no comparison operator: nothing holds
}

}  // namespace

void registerConversions(rt::Functions& f) {
    // STOD: a date from exactly eight characters YYYYMMDD; anything else,
    // a number included, the empty date.
    f.add("STOD", [](rt::Args& a) -> rt::Value {
        // Eight blanks would pass the length test, so they are caught separately.
        if (!a[0].isText() || rt::onlyWhitespace(a[0].asText()) || a[0].asText().size() != 8)
            return rt::Value(rt::Date{});
        return rt::Value(rt::stod(a[0].asText()));
    });
    f.add("POR_STR", [](rt::Args& a) -> rt::Value {
        std::string x = a[0].isText() ? rt::trim(a[0].asText()) : std::string();
        std::string y = a[1].isText() ? rt::trim(a[1].asText()) : std::string();
        size_t px = x.find('.'), py = y.find('.');
        // Counted from 1, which leaves 0 to mean that there is no point.
        long long dx = px == std::string::npos ? 0 : static_cast<long long>(px) + 1;
        long long dy = py == std::string::npos ? 0 : static_cast<long long>(py) + 1;
        // Lines the decimal points up before the comparison: "9.5" (point at 2) against "10.25"
        // (point at 3) gets one blank in front.
        if (dx < dy) x.insert(0, static_cast<size_t>(dy - dx), ' ');
        if (dy < dx) y.insert(0, static_cast<size_t>(dx - dy), ' ');
        std::string op = a[2].isText() ? rt::trim(a[2].asText()) : std::string();
        return rt::Value(compareByOperator(x, y, op));
    });
    f.add("E_INT", [](rt::Args& a) -> rt::Value {
        if (!a[0].isNumber()) return a[0];
        return rt::Value(wholePart(a[0].asNum()));
    });
    // The digits are numbers, not letters: 255 in base 16 gives {15, 15}. Arguments that digits
    // cannot use give an empty array.
    f.add("DZIES2TAB", [](rt::Args& a) -> rt::Value {
        rt::Value out = rt::Value::array();
        if (a[0].isNumber() && a[1].isNumber())
            for (double d : digits(a[0].asNum(), a[1].asNum())) out.asArray().emplace_back(d);
        return out;
    });
    f.add("BIC_I2UL", [](rt::Args& a) -> rt::Value {
        std::string bits;
        if (a[0].isNumber())
            for (double d : digits(a[0].asNum(), 2)) bits.push_back(d != 0 ? '1' : '0');
        // Pads to at least 32 places: 5 becomes 29 zeros and "101". A negative number has no
        // digits and gives 32 zeros, while 2^32 keeps its 33 characters.
        if (bits.size() < 32) bits.insert(0, 32 - bits.size(), '0');
        return rt::Value(bits);
    });
}

}  // namespace script_library
