#include "algorithms/algorithm_row.h"

#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/text.h"

namespace algorithms {

bool isDigitsText(std::string_view text) {
    std::string_view t = rt::trimView(text);
    if (t.empty()) return false;
    for (char c : t)
        if (c < '0' || c > '9') return false;
    return true;
}

bool AlgorithmRow::isNumber() const { return isDigitsText(sLubL); }

rt::Money AlgorithmRow::number() const {
    // s_lub_l is 11 characters wide, so the number stays far inside the
    // range of Money; a longer text (a damaged row) is refused, not wrapped.
    std::string_view t = rt::trimView(sLubL);
    if (t.size() > 15) throw rt::Error(rt::fromBackquote("liczba w algorytmie za dl`uga: ") + std::string(t));
    int64_t n = 0;
    for (char c : t) n = n * 10 + (c - '0');
    return rt::Money::fromZloty(n);
}

int AlgorithmRow::firstPosition() const { return monthPosition(rokPocz, miesPocz); }
int AlgorithmRow::lastPosition() const { return monthPosition(rokKonc, miesKonc); }

}  // namespace algorithms
