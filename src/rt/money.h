#pragma once
// Exact money: a whole number of grosze.
//
// Amounts come from numeric fields of the payroll tables (doubles in a
// Value, texts in the DBF file) and leave as field texts, form cells and XML
// decimals.  In between every sum, split and rounding happens here on
// integers, so no binary fraction ever creeps into an amount.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

class Money {
public:
    constexpr Money() = default;

    static constexpr Money fromGrosze(int64_t g) { return Money(g); }
    // Whole złoty; rt::Error when out of range.
    static Money fromZloty(int64_t zl);
    // A number as read from a numeric field: the shortest decimal text that
    // gives back the same double, rounded to the nearest grosz half away
    // from zero.  So 0.1 + 0.2 read from a field as 0.30000000000000004
    // gives 30 grosze, and 1.005 gives 1.01 (the text "1.005" is half).
    // rt::Error for NaN, infinities and amounts beyond the range.
    static Money fromDouble(double v);
    // Joins złoty and grosze back (the inverse of zloty()/groszePart()):
    // fromParts(-1, -25) is -1.25.
    static Money fromParts(int64_t zloty, int grosze);

    // A numeric text as DBF numeric fields and the user write it: blanks
    // around, an optional sign, digits, an optional "." and decimals (more
    // than two decimals are rounded half away from zero; ",", exponents and
    // any other character are refused).  A blank text is zero, as an empty
    // numeric field is.  nullopt on anything else.
    static std::optional<Money> tryParse(std::string_view text);
    // The same; rt::Error naming the text when it is not a number.
    static Money parse(std::string_view text);

    int64_t grosze() const { return g_; }
    // Whole złoty toward zero, and the grosze that remain with the amount's
    // sign: zloty()*100 + groszePart() == grosze() for every amount.
    int64_t zloty() const { return g_ / 100; }
    int groszePart() const { return static_cast<int>(g_ % 100); }

    double toDouble() const;

    // The text of a numeric field of `width` characters and `decimals`
    // places, right-aligned (" 1234.56", "-0.05").  decimals above 2 pad
    // with zeros; below 2 round half away from zero.  An amount too wide for
    // the field gives `width` asterisks, as the table engine stores it.  A
    // width of 0 or less pads nothing.  rt::Error for decimals outside 0..18.
    std::string format(int width, int decimals = 2) const;
    // The plain text with two decimals and no padding ("-1234.05"), as the
    // XML declarations join złoty and grosze.
    std::string toString() const;

    Money operator-() const;
    // Sums and differences are asked for every month of every key: done
    // here, the overflow told by money.cpp.
    Money operator+(Money o) const {
        int64_t r;
        if (__builtin_add_overflow(g_, o.g_, &r)) overflow("dodawanie");
        return Money(r);
    }
    Money operator-(Money o) const {
        int64_t r;
        if (__builtin_sub_overflow(g_, o.g_, &r)) overflow("odejmowanie");
        return Money(r);
    }
    Money& operator+=(Money o) { return *this = *this + o; }
    Money& operator-=(Money o) { return *this = *this - o; }
    Money operator*(int64_t n) const;

    // The amount times a rate, rounded to grosze half away from zero.  The
    // double rate is taken as its shortest decimal text (0.18 is 18/100
    // exactly); the text rate is a plain decimal ("0.18", "9", "-1.5").
    // rt::Error on overflow or a rate that is not a number.
    Money times(double rate) const;
    Money times(std::string_view decimalRate) const;

    // The amount divided by n, rounded to grosze half away from zero;
    // rt::Error for n == 0.
    Money dividedBy(int64_t n) const;
    // The quotient of two amounts as a number (a share, a percentage);
    // rt::Error for a zero divisor.
    double ratio(Money divisor) const;

    // Whole złoty, half away from zero: below 50 grosze down, from 50 up,
    // mirrored for negative amounts (-1.50 gives -2, -1.49 gives -1).
    Money roundToZloty() const;
    // Whole złoty toward zero (the whole-złoty part of an amount).
    Money truncToZloty() const { return Money(g_ / 100 * 100); }

    bool isZero() const { return g_ == 0; }
    bool isNegative() const { return g_ < 0; }
    Money abs() const;

    friend constexpr auto operator<=>(Money, Money) = default;
    friend constexpr bool operator==(Money, Money) = default;

private:
    constexpr explicit Money(int64_t g) : g_(g) {}
    // rt::Error "kwota poza zakresem (what)".
    [[noreturn]] static void overflow(const char* what);
    int64_t g_ = 0;
};

// The sum of a range of amounts.
template <class It>
Money sumMoney(It first, It last) {
    Money s;
    for (; first != last; ++first) s += *first;
    return s;
}

}  // namespace rt
