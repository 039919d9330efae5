#include "forms/pit4r/monthly.h"

namespace forms::pit4r {
namespace {

using namespace row;

// The cells (1-based) of the box vector, which holds at least 179:
//   rows: 23..28 and 35..40 row 1, 41..52 row 2, 53..64 the sum row,
//         65..76 limited, 77..88 after the limitation, 89..92 collected
//         (January to April), 93..104 refunded, 117..128 row 3, 129..140
//         row 4, rounded;
//   counts: 17..22 and 29..34 the taxpayers as they are, 105..116 PFRON;
//   due: 141..152 advances due, 153..164 the remuneration as it is,
//        165..176 paid.
MonthlyShape shape(RowSum sumRow, RowSum due) {
    MonthlyShape s;
    s.sumRow = std::move(sumRow);
    s.advancesDue = std::move(due);
    s.paid = {kPaid, {kDue}, {kRemuneration}};
    s.rowCells = {
        {kRow1, 23, CellForm::Rounded, 1, 6},
        {kRow1, 35, CellForm::Rounded, 7, 12},
        {kRow2, 41},
        {kRow3, 117},
        {kRow4, 129},
        {kSum, 53},
        {kLimited, 65},
        {kAfterLimit, 77},
        {kCollected, 89, CellForm::Rounded, 1, 4},
        {kRefunded, 93},
    };
    s.countCells = {
        {kTaxpayers, 17, CellForm::AsHeld, 1, 6},
        {kTaxpayers, 29, CellForm::AsHeld, 7, 12},
        {kPfron, 105},
    };
    s.dueCells = {
        {kDue, 141, CellForm::RoundedNotBelowZero},
        {kRemuneration, 153, CellForm::AsHeld},
        {kPaid, 165, CellForm::RoundedNotBelowZero},
    };
    return s;
}

}  // namespace

const MonthlyShape& allRowsShape() {
    static const MonthlyShape s = shape({kSum, {kRow1, kRow2, kRow3, kRow4}, {}},
                                        {kDue, {kSum, kAfterLimit, kCollected}, {kLimited, kRefunded, kPfron}});
    return s;
}

const MonthlyShape& firstTwoShape() {
    static const MonthlyShape s =
        shape({kSum, {kRow1, kRow2}, {}},
              {kDue, {kSum, kAfterLimit, kCollected, kRow3, kRow4}, {kLimited, kRefunded, kPfron}});
    return s;
}

}  // namespace forms::pit4r
