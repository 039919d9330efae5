#pragma once
// Amount services of the family: whole złoty and grosze of an amount, the
// statutory rounding, and laying a value out with a picture.
//
// Amounts reach these services as numbers (doubles from numeric fields and
// expressions) and are taken into rt::Money at once, so the split and the
// rounding are exact.

#include <string>
#include <string_view>

#include "rt/money.h"
#include "rt/value.h"

namespace family {

// E_INT: the whole złoty of an amount, cut toward zero (-1.25 gives -1).
inline rt::Money wholeZlotyOf(rt::Money amount) { return amount.truncToZloty(); }
// DAJ_GROSZE: the grosze that remain, with the amount's sign (-1.25 gives
// -25), so that wholeZlotyOf(a) + groszePartOf(a)/100 is a again for every amount.
// For amounts of zero and above this is the 0..99 the forms print.
inline int groszePartOf(rt::Money amount) { return amount.groszePart(); }

// LICZ_ZAOKR(amount, kind): kind 1 rounds to whole złoty, below 50 grosze
// down and from 50 up (mirrored for negative amounts); any other kind keeps
// the amount to the grosz.
inline rt::Money roundForForm(rt::Money amount, int kind = 1) { return kind == 1 ? amount.roundToZloty() : amount; }

// E_TRANSFOR(value, picture): the value laid out with a picture, the
// platform's way: numeric pictures ("999 999 999.99"), text templates
// ("99-999", with "@R" the template's other characters are inserted rather
// than laid over), "!" to upper case.  A value that does not fit a numeric
// picture shows as asterisks.
std::string formatByPicture(const rt::Value& value, std::string_view picture);

// A picture read once for laying out many numbers, as formatByPicture lays out a
// number with it: a text print formats every amount of every employee with
// the same picture.
class NumberPicture {
public:
    explicit NumberPicture(std::string_view picture);
    std::string format(double value) const;
    // The same text into `out`, its room used again.
    void formatInto(double value, std::string& out) const;

private:
    std::string tmpl_;  // the template without the function letters
    size_t dot_;        // the decimal point's place, npos when none
    int decimals_ = 0;  // digit slots after the point
    int intSlots_ = 0;  // digit slots before it
};

// _PRZESUN(text, width, fill): the text placed in a field of the width:
// with `fill` "" at its left edge, with "#" at its right edge, blanks
// filling the rest ("#" names the side, it is never shown); any other fill
// character right-aligns and fills the gap with itself.  A longer text keeps
// its first `width` characters.
std::string placeInField(std::string_view text, int width, std::string_view fill);

}  // namespace family
