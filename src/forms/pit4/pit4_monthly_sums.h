#pragma once
// The arithmetic of the monthly declaration PIT-4 and its proof PIT-4 DW,
// as pure functions over exact amounts: one employee's amounts added into
// the eight columns and the six additional amounts (DRUK_DEKLAR), and the
// box vector's amounts, the collected tax, the payer's remuneration and
// the amount due (DRUK_WLASC).

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/pit4/pit4_edition_table.h"
#include "rt/money.h"

namespace forms::pit4 {

// The run's sums: the income, the advances and the number of taxpayers
// of each column, and the six additional amounts, all zero before the
// walk; grosze kept.
struct ColumnSums {
    std::array<rt::Money, 8> income{}, advances{};
    std::array<int, 8> taxpayers{};
    std::array<rt::Money, 6> additional{};
};

// The amount of a box key for the current employee (KWOTA).
using AmountOf = std::function<rt::Money(std::string_view key)>;

// One employee's amounts added in: the additional amounts, the income and
// the advances of every column, each column where the employee has a
// non-zero income or advance counting him once.  True when one of his
// advances, or a watched running total of the additional amounts, carries
// grosze (the caller then asks whether to stop).  A key the set lacks adds
// 0 without asking.
bool addEmployee(ColumnSums& sums, const KeySet& keys, const std::array<bool, 6>& watched, const AmountOf& amount);

// The amount of an AmountCell: to the grosz for a pair, else rounded to
// whole złoty (LICZ_ZAOKR).
rt::Money asShown(const AmountCell& c, rt::Money m);

// The sum of the eight rounded advances.
rt::Money advancesSum(const ColumnSums& sums);

// The tax collected: the advances' sum, less the limited advances
// (additional 1), the overpayments set off or refunded (4, 5) and the tax
// passed to PFRON, plus what was due from earlier limitation (2), the
// additional tax of the annual settlement (3) and the advances of art. 13
// (6); each amount as the form shows it; never below 0.
rt::Money collectedTax(const MonthlyEdition& e, const ColumnSums& sums, rt::Money pfron);

// Why the PFRON amount typed cannot be taken, empty when it can: rounded
// to whole złoty, as the form shows it, it must fit the form's box, whose
// whole złoty have as many digits as the edition's picture (stored
// notation, two lines).
std::vector<std::string> pfronRefusal(const MonthlyEdition& e, rt::Money amount);

}  // namespace forms::pit4
