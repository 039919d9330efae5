#pragma once
// The platform's operators on values, for the evaluator and for C++ callers
// that must behave the same way (index keys, filters, seeks).
//
// Operands of different types are an rt::Error ("type mismatch"), except the
// mixes the platform allows (date +/- number, number + date) and equality
// tests against nil.

#include <string>
#include <string_view>

#include "rt/value.h"

namespace rt {

// The longest text the operators and standard functions build (16 MB): far
// beyond any real use, small enough that runaway growth is an error.
constexpr size_t kMaxTextLength = 16u << 20;

// `=` (exact false: texts compared as a prefix of the right text's length;
// exact true: whole texts, trailing blanks ignored) and `==` (exact: byte for
// byte, arrays by reference).  equal() with no flag reads settings().exact.
bool equal(const Value& a, const Value& b, bool exact);
bool equal(const Value& a, const Value& b);
bool exactEqual(const Value& a, const Value& b);
// Ordering for < <= > >=: -1, 0 or 1.  Texts bytewise; with exact false a
// longer left text compares over the right text's length only.
int compare(const Value& a, const Value& b, bool exact);
int compare(const Value& a, const Value& b);
bool less(const Value& a, const Value& b);
bool lessEq(const Value& a, const Value& b);
bool greater(const Value& a, const Value& b);
bool greaterEq(const Value& a, const Value& b);

// Texts: bytewise three-way comparison and the `=` rule, for callers that
// hold raw bytes (index keys).
int compareText(std::string_view a, std::string_view b);
bool textEquals(std::string_view a, std::string_view b, bool exact);

Value add(const Value& a, const Value& b);
// Numbers, dates (date - number, date - date in days) and texts (the left
// text's trailing blanks move to the end of the result).
Value sub(const Value& a, const Value& b);
Value mul(const Value& a, const Value& b);
Value div(const Value& a, const Value& b);
Value mod(const Value& a, const Value& b);  // the % operator (sign of the dividend)
Value power(const Value& a, const Value& b);
Value negate(const Value& a);
Value logicalNot(const Value& a);
// `a $ b`: a occurs in b (an empty a never does).
bool contains(const Value& a, const Value& b);

// Text - text as the platform does it.
std::string textMinus(std::string_view a, std::string_view b);

// Adds whole days (the fraction dropped) to a date; the empty date stays
// empty; a result outside years 1..9999 is an rt::Error.
Date addDays(Date d, double days);

}  // namespace rt
