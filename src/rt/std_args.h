#pragma once
// Argument checks shared by the standard functions (private to src/rt).

#include <cmath>
#include <string>

#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/functions.h"
#include "rt/ops.h"

namespace rt::stdargs {

// Longest text and largest array a standard function builds: far beyond any
// real use, small enough that a wild argument is an error, not an exhausted
// process.
constexpr size_t kMaxText = kMaxTextLength;
constexpr size_t kMaxArray = 1u << 20;

// The kind of value a function wants, as the messages name it.
inline std::string wanted(std::string_view want) {
    if (want == "text") return "tekst";
    if (want == "number") return "liczba";
    if (want == "array") return "tablica";
    if (want == "block") return "blok kodu";
    if (want == "logical") return typeName(Value::Type::Logical);
    if (want == "text or array") return "tekst lub tablica";
    return std::string(want);
}

[[noreturn]] inline void bad(size_t i, const char* want, const Value& got) {
    throw Error("argument " + std::to_string(i + 1) + ": oczekiwano: " + wanted(want) +
                ", podano: " + typeName(got.type()));
}

inline const std::string& text(Args& a, size_t i) {
    const Value& v = a[i];
    if (!v.isText()) bad(i, "text", v);
    return v.asText();
}

inline double num(Args& a, size_t i) {
    const Value& v = a[i];
    if (!v.isNumber()) bad(i, "number", v);
    return v.asNum();
}

// A whole number within +-2^40 (fractions dropped); `def` when not passed
// or nil.
inline long long whole(Args& a, size_t i, long long def) {
    const Value& v = a[i];
    if (v.isNil()) return def;
    if (!v.isNumber()) bad(i, "number", v);
    double d = v.asNum();
    if (std::isnan(d)) return 0;
    if (d > 1099511627776.0) return 1099511627776LL;
    if (d < -1099511627776.0) return -1099511627776LL;
    return static_cast<long long>(d);
}
inline long long whole(Args& a, size_t i) {
    if (a[i].isNil()) bad(i, "number", a[i]);
    return whole(a, i, 0);
}

inline Array& array(Args& a, size_t i) {
    const Value& v = a[i];
    if (!v.isArray()) bad(i, "array", v);
    return v.asArray();
}

inline const BlockRef& block(Args& a, size_t i) {
    const Value& v = a[i];
    if (!v.isBlock()) bad(i, "block", v);
    return v.asBlock();
}

inline size_t sizeFor(long long n, size_t max, const char* what) {
    if (n < 0) return 0;
    if (static_cast<unsigned long long>(n) > max) throw Error(fromBackquote("za dux`y rozmiar: ") + wanted(what));
    return static_cast<size_t>(n);
}

}  // namespace rt::stdargs
