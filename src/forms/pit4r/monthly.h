#pragma once
// The monthly arithmetic of the PIT-4R: the twelve months of every row as
// the run adds them up, the sum row, the advances due, the payer's
// remuneration and the amounts paid, and where each lands in the box
// vector.  Pure functions over exact amounts; the run and its final step
// call them in the order the declaration is built.

#include <array>
#include <vector>

#include "rt/money.h"
#include "rt/value.h"

namespace forms::pit4r {

using Months = std::array<rt::Money, 12>;  // January first

// The run's monthly arrays, all zero when the walk starts.
struct MonthlyArrays {
    std::array<double, 12> taxpayers{};  // liczba_podat1 (counted, or entered)
    Months zalicz1{}, zalicz2{}, zalicz4{}, zalicz5{}, podat6{}, nadpl7{}, zalicz9{}, zalicz10{};
    Months sum{};       // sum_zalicz5 (rows 1 to 4), or sum_zalicz3 (rows 1 and 2) of editions 05 to 07
    Months podat8{};    // tax passed to PFRON, entered by hand
    Months podat11{};   // advances due, unrounded, negative ones kept
    Months wynagr12{};  // payer's remuneration
    Months wplaty13{};  // amounts paid
};

// What the sum row (cells 53 to 64) holds.
enum class SumRow {
    AllRows,    // zalicz1 + zalicz2 + zalicz9 + zalicz10 (editions 08 to 11)
    FirstTwo,   // zalicz1 + zalicz2 (editions 05 to 07)
};

// Element i of `amounts` added into month i; elements past December are
// not the caller's to add (it stops the run before).
void addInto(Months& target, const std::vector<rt::Money>& amounts);

// Whether an amount has grosze: a positive remainder after whole złoty
// (a negative amount with grosze does not count, as the warning was built).
bool hasGrosze(rt::Money amount);

// The sum row, then the advances due month by month, on the unrounded
// amounts: what the rows add up to, less what was limited, refunded or
// passed to PFRON.  The two sum rows give the same advances due.
void computeSumRow(MonthlyArrays& m, SumRow kind);
void computeAdvancesDue(MonthlyArrays& m, SumRow kind);

// The payer's remuneration for paying on time: 0.3 per cent of the
// advances due rounded to whole złoty from the exact product (1165.00 zł
// gives 3.495 and so 3, not the 4 of a rounding to grosze first); never
// below 0.
rt::Money remuneration(rt::Money advancesDue);
// Sets wynagr12 month by month; true when some month is above 0.
bool computeRemuneration(MonthlyArrays& m);
// wplaty13 = podat11 - wynagr12, unrounded.
void computePaid(MonthlyArrays& m);

// LICZ_ZAOKR(amount, 1), and the same not below 0, as cell numbers.
double roundedCell(rt::Money amount);
double roundedNotBelowZero(rt::Money amount);

// The cells of the box vector (1-based, into `dane`, which must hold at
// least 179 cells), in the three stages of the final step:
//   rows: 23..28 and 35..40 zalicz1, 41..52 zalicz2, 53..64 the sum row,
//         65..76 zalicz4, 77..88 zalicz5, 89..92 podat6 (January to April),
//         93..104 nadpl7, 117..128 zalicz9, 129..140 zalicz10, rounded;
//   counts: 17..22 and 29..34 the taxpayers as they are, 105..116 podat8;
//   due: 141..152 podat11, 153..164 wynagr12 as it is, 165..176 wplaty13.
void rowsIntoCells(const MonthlyArrays& m, rt::Array& dane);
void countsIntoCells(const MonthlyArrays& m, rt::Array& dane);
void dueIntoCells(const MonthlyArrays& m, rt::Array& dane);

// Months as numbers for an entry window, and back (whole numbers entered:
// exact amounts of the numbers).
std::vector<double> toNumbers(const Months& m);
Months fromNumbers(const std::vector<double>& v);

}  // namespace forms::pit4r
