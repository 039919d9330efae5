#pragma once
// Index key values as bytes whose order is the order of the values.
//
// C: the text itself, blank-padded to the key size.  D: "YYYYMMDD" (blanks
// for the empty date).  L: "T" or "F".  N: the number as a numeric field of
// the key's width and decimals writes it, leading blanks turned to zeros; a
// negative number has its sign turned to a zero and every digit d turned to
// the byte '0' - d - 4, so that all negatives sort below the positives and
// a larger magnitude sorts lower.

#include <cstdint>
#include <string>

#include "rt/value.h"

namespace db {

struct KeyShape {
    char type = 'C';  // C, N, D or L
    uint16_t size = 0;
    uint16_t dec = 0;
};

// The key bytes of a value, exactly shape.size long.  rt::Error when the
// value's type is not the key's.
std::string encodeKey(const rt::Value& v, const KeyShape& shape);
// The bytes a seek compares: for a text the text itself (a shorter text
// matches the first key that begins with it), else the whole encoded key.
std::string encodeSeekKey(const rt::Value& v, const KeyShape& shape);
// The shape a key expression's value gives; width and decimals of a number
// come from `numLen`/`numDec` when the expression is a numeric field, else
// the platform's default for computed numbers.
KeyShape shapeOf(const rt::Value& v, int numLen = 0, int numDec = 0);

}  // namespace db
