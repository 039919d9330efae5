#pragma once
// The PIT-4R's monthly rows and how they are made and laid out: which rows
// the sum row and the advances due add up, and the cells of the box vector
// each row lands in.  The arithmetic itself is the kit's
// (forms/kit/monthly_rows.h); an edition names its shape in its row.

#include <cstddef>

#include "forms/kit/monthly_rows.h"

namespace forms::pit4r {

// The rows of the run's monthly arithmetic.
namespace row {
constexpr size_t kTaxpayers = 0;      // liczba_podat1: counted, or entered
constexpr size_t kRow1 = 1;           // zalicz1: advances of row 1
constexpr size_t kRow2 = 2;           // zalicz2
constexpr size_t kSum = 3;            // sum_zalicz5, or sum_zalicz3 of editions 05 to 07
constexpr size_t kLimited = 4;        // zalicz4: advances limited
constexpr size_t kAfterLimit = 5;     // zalicz5: due after the limitation
constexpr size_t kCollected = 6;      // podat6: collected from last year's settlement
constexpr size_t kRefunded = 7;       // nadpl7
constexpr size_t kPfron = 8;          // podat8: passed to PFRON, entered by hand
constexpr size_t kRow3 = 9;           // zalicz9
constexpr size_t kRow4 = 10;          // zalicz10
constexpr size_t kDue = 11;           // podat11: advances due, unrounded, negative ones kept
constexpr size_t kRemuneration = 12;  // wynagr12: the payer's remuneration
constexpr size_t kPaid = 13;          // wplaty13: amounts paid
constexpr size_t kCount = 14;
}  // namespace row

// The rows of a run, all zero.
inline MonthlyRows newRows() { return MonthlyRows(row::kCount); }

// The monthly arithmetic of a set of editions, in the three stages of the
// final step: the rows with the sum row, the counts and the PFRON tax
// entered by hand, then the advances due, the remuneration and the
// amounts paid.
struct MonthlyShape {
    RowSum sumRow;       // cells 53 to 64
    RowSum advancesDue;  // what the rows add up to, less what was limited, refunded or passed to PFRON
    RowSum paid;         // podat11 - wynagr12, unrounded
    CellLayout rowCells, countCells, dueCells;
};

// The editions from 08 on: the sum row holds rows 1 to 4.
const MonthlyShape& allRowsShape();
// Editions 05 to 07: the sum row holds rows 1 and 2; the advances due add
// rows 3 and 4 themselves, and so come to the same.
const MonthlyShape& firstTwoShape();

}  // namespace forms::pit4r
