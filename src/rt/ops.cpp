/*
 * Applies the platform's operators to Values by looking at the operand types first, computing for
 * the pairs an operator supports and throwing an rt::Error for the rest. Comparisons come in two
 * layers: the forms with an `exact` flag do the work, and those without it read settings().exact
 * at each call, so a changed setting takes effect at once. The four ordering tests all reduce to
 * the sign of compare(). Nothing is kept between calls.
 */
#include "rt/ops.h"

#include <cmath>
#include <cstring>

#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/settings.h"

namespace rt {

namespace {
using T = Value::Type;

// Being [[noreturn]], it lets value-returning operators end in a call to it without a return
// statement. The message names the left type, the operator and the right type, in that order.
[[noreturn]] void mismatch(const char* op, const Value& a, const Value& b) {
    throw Error(std::string(fromBackquote("niezgodnos`c` typo`w: ")) + typeName(a.type()) + " " + op + " " +
                typeName(b.type()));
}

// Drops blanks only, not tabs or NULs. The result points into the caller's bytes and lives no
// longer than they do.
std::string_view rtrimView(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}
}  // namespace

int compareText(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    // memcmp orders bytes as unsigned, so codes above 127 sort after ASCII. A zero length skips
    // the call, as an empty view may hold a null pointer.
    int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (c != 0) return c < 0 ? -1 : 1;
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// Without `exact` the test is not symmetric: "ABC" = "AB" holds, "AB" = "ABC" does not, and any
// text equals an empty right text.
bool textEquals(std::string_view a, std::string_view b, bool exact) {
    if (exact) return rtrimView(a) == rtrimView(b);
    if (b.size() > a.size()) return false;
    return a.substr(0, b.size()) == b;
}

bool equal(const Value& a, const Value& b, bool exact) {
    if (a.type() != b.type()) {
        // Nil against another type is simply unequal; other mixed types are an error.
        if (a.isNil() || b.isNil()) return false;
        mismatch("=", a, b);
    }
    switch (a.type()) {
        case T::Nil: return true;
        case T::Logical: return a.asBool() == b.asBool();
        case T::Number: return a.asNum() == b.asNum();
        case T::Text: return textEquals(a.asText(), b.asText(), exact);
        case T::Date: return a.asDate() == b.asDate();
        default: mismatch("=", a, b);
    }
}

bool equal(const Value& a, const Value& b) { return equal(a, b, settings().exact); }

bool exactEqual(const Value& a, const Value& b) {
    if (a.type() != b.type()) {
        if (a.isNil() || b.isNil()) return false;
        mismatch("==", a, b);
    }
    // The types are known to match here, so this rejects block against block, even a block
    // compared with itself.
    if (a.isBlock()) mismatch("==", a, b);
    return a.identical(b);
}

// Stricter than equal(): nil is an error here, even against nil.
int compare(const Value& a, const Value& b, bool exact) {
    if (a.type() != b.type()) mismatch("<", a, b);
    switch (a.type()) {
        case T::Logical: return int(a.asBool()) - int(b.asBool());
        case T::Number: {
            double x = a.asNum(), y = b.asNum();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case T::Date: return a.asDate() < b.asDate() ? -1 : (a.asDate() > b.asDate() ? 1 : 0);
        case T::Text: {
            std::string_view x = a.asText(), y = b.asText();
            if (exact) {
                x = rtrimView(x);
                y = rtrimView(y);
            } else if (x.size() > y.size()) {
                // Only the left text is cut, which keeps 0 in step with textEquals: "ABC" against
                // "AB" gives 0, "AB" against "ABC" gives -1.
                x = x.substr(0, y.size());
            }
            return compareText(x, y);
        }
        default: mismatch("<", a, b);
    }
}

int compare(const Value& a, const Value& b) { return compare(a, b, settings().exact); }
bool less(const Value& a, const Value& b) { return compare(a, b) < 0; }
bool lessEq(const Value& a, const Value& b) { return compare(a, b) <= 0; }
bool greater(const Value& a, const Value& b) { return compare(a, b) > 0; }
bool greaterEq(const Value& a, const Value& b) { return compare(a, b) >= 0; }

Date addDays(Date d, double days) {
    if (d.empty()) return d;
    // NaN would pass both range tests below, since its comparisons are false, and then reach the
    // integer cast.
    if (!std::isfinite(days)) throw Error(fromBackquote("data poza zakresem"));
    // The sum is made in double, so a huge count meets the range check instead of overflowing.
    // Truncation is toward zero: 1.9 adds one day, -1.9 takes one off.
    double r = double(d.day) + std::trunc(days);
    // 1 January 1 .. 31 December 9999
    if (r < 1721426.0 || r > 5373484.0) throw Error(fromBackquote("data poza zakresem"));
    return Date{static_cast<int32_t>(r)};
}

// "AB  " minus "C" gives "ABC  ". The length is always the sum of both, which is what sub() checks
// against the limit beforehand.
std::string textMinus(std::string_view a, std::string_view b) {
    std::string_view core = rtrimView(a);
    std::string r;
    r.reserve(a.size() + b.size());
    r.append(core);
    r.append(b);
    r.append(a.size() - core.size(), ' ');
    return r;
}

Value add(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) return Value(a.asNum() + b.asNum());
    if (a.isText() && b.isText()) {
        // Checked before anything is allocated; a result of exactly kMaxTextLength still passes.
        if (a.asText().size() + b.asText().size() > kMaxTextLength) throw Error(fromBackquote("tekst za dl`ugi"));
        std::string r;
        r.reserve(a.asText().size() + b.asText().size());
        r.append(a.asText());
        r.append(b.asText());
        return Value(std::move(r));
    }
    if (a.isDate() && b.isNumber()) return Value(addDays(a.asDate(), b.asNum()));
    if (a.isNumber() && b.isDate()) return Value(addDays(b.asDate(), a.asNum()));
    mismatch("+", a, b);
}

Value sub(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) return Value(a.asNum() - b.asNum());
    if (a.isText() && b.isText()) {
        if (a.asText().size() + b.asText().size() > kMaxTextLength) throw Error(fromBackquote("tekst za dl`ugi"));
        return Value(textMinus(a.asText(), b.asText()));
    }
    // Number minus date has no case here, unlike the sum in add(), and ends in the mismatch.
    if (a.isDate() && b.isNumber()) return Value(addDays(a.asDate(), -b.asNum()));
    if (a.isDate() && b.isDate()) return Value(double(a.asDate().day) - double(b.asDate().day));
    mismatch("-", a, b);
}

Value mul(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) return Value(a.asNum() * b.asNum());
    mismatch("*", a, b);
}

Value div(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) {
        // Negative zero compares equal to 0 and is caught too.
        if (b.asNum() == 0) throw Error(fromBackquote("dzielenie przez zero"));
        return Value(a.asNum() / b.asNum());
    }
    mismatch("/", a, b);
}

Value mod(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) {
        if (b.asNum() == 0) throw Error(fromBackquote("dzielenie przez zero"));
        // Fractions are kept: 7.5 % 2 is 1.5, and -7 % 3 is -1.
        return Value(std::fmod(a.asNum(), b.asNum()));
    }
    mismatch("%", a, b);
}

Value power(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) return Value(std::pow(a.asNum(), b.asNum()));
    mismatch("**", a, b);
}

Value negate(const Value& a) {
    if (a.isNumber()) return Value(-a.asNum());
    throw Error(std::string(fromBackquote("niezgodnos`c` typo`w: -")) + typeName(a.type()));
}

Value logicalNot(const Value& a) {
    if (a.isLogical()) return Value(!a.asBool());
    throw Error(std::string(fromBackquote("niezgodnos`c` typo`w: .NOT. ")) + typeName(a.type()));
}

// The search is bytewise, so case and trailing blanks count, and settings().exact plays no part.
bool contains(const Value& a, const Value& b) {
    // An empty text occurs nowhere, as AT("", s) is 0.
    if (a.isText() && b.isText()) return !a.asText().empty() && b.asText().find(a.asText()) != std::string::npos;
    mismatch("$", a, b);
}

}  // namespace rt
