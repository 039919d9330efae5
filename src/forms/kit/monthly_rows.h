#pragma once
// The monthly arithmetic of the employer's annual declarations (PIT-4R,
// PIT-8AR, PIT-4): rows of twelve months, January first, added up by the
// walk, combined into sums, the payer's remuneration and the amounts due,
// and laid into the box vector by a cell layout the form gives.  Pure
// functions over exact amounts.

#include <array>
#include <cstddef>
#include <vector>

#include "rt/money.h"
#include "rt/value.h"

namespace forms {

using Months = std::array<rt::Money, 12>;

// The rows of one declaration, every month zero when the walk starts.
class MonthlyRows {
public:
    explicit MonthlyRows(size_t rows = 0) : rows_(rows) {}
    Months& operator[](size_t row) { return rows_.at(row); }
    const Months& operator[](size_t row) const { return rows_.at(row); }
    size_t size() const { return rows_.size(); }

private:
    std::vector<Months> rows_;
};

// No row: a summing step that only checks its keys.
constexpr size_t kNoRow = static_cast<size_t>(-1);

// Element i of `amounts` added into month i; elements past December are
// not the caller's to add (it stops the run before).
void addInto(Months& target, const std::vector<rt::Money>& amounts);

// Whether an amount has grosze: a positive remainder after whole złoty
// (a negative amount with grosze does not count, as the warning was built).
inline bool hasGrosze(rt::Money amount) { return amount.groszePart() > 0; }

// A row made of others, month by month, on the unrounded amounts:
// target = the rows of `plus` less the rows of `minus`.
struct RowSum {
    size_t target = kNoRow;
    std::vector<size_t> plus, minus;
};
void computeRowSum(MonthlyRows& rows, const RowSum& sum);

// The payer's remuneration for paying on time: 0.3 per cent of the amount
// due rounded to whole złoty from the exact product (1165.00 zł gives 3.495
// and so 3, not the 4 of a rounding to grosze first); never below 0.
rt::Money remuneration(rt::Money due);
// Row `target` := the remuneration of row `from`, month by month; true
// when some month is above 0.
bool computeRemuneration(MonthlyRows& rows, size_t from, size_t target);

// LICZ_ZAOKR(amount, 1), and the same not below 0, as cell numbers.
double roundedCell(rt::Money amount);
double roundedNotBelowZero(rt::Money amount);

// How a month lands in the box vector.
enum class CellForm {
    Rounded,              // one cell, LICZ_ZAOKR(amount, 1)
    RoundedNotBelowZero,  // the same, 0 for an amount below 0
    AsHeld,               // one cell, the number held (counts, amounts entered by hand)
    Pair,                 // two cells: E_INT(amount), DAJ_GROSZE(amount)
};

// Months `firstMonth` to `lastMonth` (1-based) of one row from cell
// `firstCell` (1-based) on, one or two cells a month.
struct RowCells {
    size_t row = 0;
    size_t firstCell = 0;
    CellForm form = CellForm::Rounded;
    int firstMonth = 1, lastMonth = 12;
};
using CellLayout = std::vector<RowCells>;

// The months of the layout's rows into `dane`; a cell beyond the vector is
// an error of the layout (rt::Error), never a silent growth.
void rowsIntoCells(const MonthlyRows& rows, const CellLayout& layout, rt::Array& dane);

// Months as numbers for an entry window, and back (whole numbers entered:
// exact amounts of the numbers).
std::vector<double> toNumbers(const Months& m);
Months fromNumbers(const std::vector<double>& v);

}  // namespace forms
