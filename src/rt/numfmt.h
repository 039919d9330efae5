#pragma once
// Numbers as the platform shows and reads them: STR, VAL, ROUND and
// TRANSFORM pictures.

#include <string>
#include <string_view>

#include "rt/value.h"

namespace rt {

// Rounds half away from zero at `decimals` places (negative: tens,
// hundreds, ...), after removing the binary noise below 15 significant
// digits, so that 2.675 rounds to 2.68 as it reads.
double roundHalfUp(double x, int decimals);

// STR: right-aligned in `width` with `decimals` places.  width < 0: 10 for
// a whole number, else 10 + 1 + settings().decimals places; decimals < 0:
// 0 when a width is given, else as above.  A number that does not fit
// gives `width` asterisks.
std::string strNumber(double n, int width = -1, int decimals = -1);

// VAL: leading blanks, a sign, digits and one decimal point; reading stops
// at the first other character; 0 when nothing is read.
double valText(std::string_view text);

// TRANSFORM: a value shown through a picture ("@" functions, then a
// template): numbers with 9 # . , * $ and literals; texts with 9 A N X ! L Y #
// and literals (inserted with @R, replacing otherwise); @! @Z @B @E @( @R @D.
std::string transform(const Value& v, std::string_view picture);

// Digits in groups of three parted by blanks, as amounts and sizes are
// shown: "1234567" -> "1 234 567"; a leading "-" stays in front.
std::string groupThousands(std::string_view digits);

}  // namespace rt
