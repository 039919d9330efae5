/*
 * Writes money into the box vector, as a cell pair or as one rounded cell, and turns tick digits
 * into text and back; the overloads without an array pass dane() on to those with one.
 */
#include "forms/kit/box_cells.h"

#include "family/amounts.h"

namespace forms {

void setPair(size_t whole, rt::Money amount) { setPair(family::dane(), whole, amount); }
void setPair(rt::Array& d, size_t whole, rt::Money amount) {
    const double zloty = static_cast<double>(family::wholeZlotyOf(amount).zloty());
    const int grosze = family::groszePartOf(amount);
    // A pair past the vector's end is refused as setCell refuses it.
    if (whole >= 1 && whole < d.size()) {
        // Cell numbers are 1-based, so 12.34 written at 32 puts 12 in d[31] and 34 in d[32].
        d[whole - 1].setNumber(zloty);
        d[whole].setNumber(static_cast<double>(grosze));
        return;
    }
    setCell(d, whole, rt::Value(zloty));
    setCell(d, whole + 1, rt::Value(grosze));
}
rt::Money roundedZloty(rt::Money amount) { return family::roundForForm(amount, 1); }
void setWhole(size_t i, rt::Money amount) { setWhole(family::dane(), i, amount); }
void setWhole(rt::Array& d, size_t i, rt::Money amount) {
    family::cellOf(d, i).setNumber(static_cast<double>(roundedZloty(amount).zloty()));
}
std::string tick(int digit) { return digit < 0 ? std::string("@") : "@" + std::to_string(digit); }
int tickDigit(size_t i) {
    std::string t = cellText(i);
    // Only the first character after "@" is read.
    if (t.size() >= 2 && t[0] == '@' && t[1] >= '0' && t[1] <= '9') return t[1] - '0';
    return -1;
}

}  // namespace forms
