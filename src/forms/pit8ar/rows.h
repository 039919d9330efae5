#pragma once
// The PIT-8AR's monthly rows: one row per kind of income taxed at a flat
// rate (13 rows in editions 03 and 04, 14 in 05 and 06, 26 in 07 and 08,
// 32 from 09), then the monthly total, the payer's remuneration and the
// amount payable; their box keys, the cells they land in, and the summing
// of one employee (PRZYG_DANE).

#include <vector>

#include "forms/kit/monthly_rows.h"
#include "forms/kit/monthly_sums.h"
#include "forms/pit8ar/pit8ar_edition_table.h"

namespace forms::pit8ar {

constexpr size_t kIncomeRows = 32;
namespace row {
constexpr size_t kTotal = kIncomeRows;             // sum_rycz: every income row, unrounded
constexpr size_t kRemuneration = kIncomeRows + 1;  // wyngr_pl
constexpr size_t kPayable = kIncomeRows + 2;       // do_wplat
constexpr size_t kCount = kIncomeRows + 3;
}  // namespace row

// The rows of a run, all zero.
inline MonthlyRows newRows() { return MonthlyRows(row::kCount); }

// One income row of the form.
struct IncomeRow {
    int boxCode;       // the box code of its key: "60" + box + "5"; 0: no key, the row stays 0
    size_t firstCell;  // of its months in the box vector
    bool grosze;       // kept as złoty and grosze (the interest rows)
    int formNumber;    // its number on the form of editions 09 and 10
};
// Rows 1 to 32 of editions 07 to 10, in the order they are worked.
const std::vector<IncomeRow>& currentRows();
// Rows 1 to 14 of editions 03 to 06 (row 14, of 05 and 06, has no key).
const std::vector<IncomeRow>& olderRows();

// The five-character box key of income row `index` (0-based): "6015 ".
std::string boxKey(const Pit8arEdition& e, size_t index);

// The summing steps of an edition's rows, in order.
const std::vector<SumStep>& sumSteps(const Pit8arEdition& e);
// How the stop message names the row: " dla rubryki N".
extern const char* const kRowWord;

// The monthly total, the remuneration's source and the amount payable.
RowSum totalOf(const Pit8arEdition& e);
RowSum payable();

// The cells of the income rows and the total (before the remuneration is
// known), and of the remuneration and the amount payable (after).
const CellLayout& rowCells(const Pit8arEdition& e);
const CellLayout& dueCells();

}  // namespace forms::pit8ar
