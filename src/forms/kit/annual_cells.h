#pragma once
// Where the annual calculation meets the run: the box keys each income row
// and contribution is read from, the amounts fetched for the employee on
// whom MAIN stands, and the cells of the box vector `dane` (the same
// numbers in every PIT-40 edition; the PIT-8C fills its tax chain,
// identification and address alike).

#include <string>
#include <string_view>
#include <vector>

#include "algorithms/run_engine.h"
#include "db/work_areas.h"
#include "family/box_vector.h"
#include "forms/kit/annual_calculation.h"
#include "forms/kit/box_cells.h"
#include "forms/kit/cells.h"
#include "rt/money.h"
#include "rt/text.h"
#include "rt/value.h"

namespace forms::annual {

// The box-vector cells the skeleton and the per-person routines of every
// annual form fill alike: those of every per-person form (forms/kit/
// cells.h) and the address and the ticks of the annual forms.
namespace cells {
using namespace forms::cells;
constexpr size_t kNip3 = 32;
constexpr size_t kPitR = 33;
// The ticks of the cost option: options 1 and 2 in the first ("@1",
// "@2"), 3 to 5 in the second ("@1" to "@3").
constexpr size_t kCostOption = 34;
constexpr size_t kCostOptionFrom3 = 35;
// The amount cells by the calculation's rows, 1 to 8 (AnnualInput counts
// them from 0): a pair is whole złoty, then grosze; an advance is a whole.
constexpr size_t kRow1Income = 36;
constexpr size_t kRow1Costs = 38;
constexpr size_t kRow2Income = 40;
constexpr size_t kRow2Costs = 42;
constexpr size_t kRows1And2Net = 44;
constexpr size_t kRows1And2Advance = 46;
constexpr size_t kRows3To5 = 47;  // five cells a row: income, net, advance
constexpr size_t kRows6To8 = 62;  // seven cells a row: income, costs, net, advance
constexpr size_t kRow7Income = 69;
constexpr size_t kRow7Costs = 71;
constexpr size_t kRow7Net = 73;
constexpr size_t kRow7Advance = 75;
constexpr size_t kRow7OtherIncome = 123;  // "w tym inny przychód": 0
// The tax chain's last cells, wholes: the tax due, the difference to pay,
// the overpayment.
constexpr size_t kTaxDue = 115;
constexpr size_t kToPay = 116;
constexpr size_t kOverpaid = 117;
}  // namespace cells

// The box vector's cells of one step written in place: `dane` found once
// for them all, a text copied into the string the cell holds already (the
// one the employee before left there) rather than a new value made and
// moved in.  What a cell ends up holding is what setCell, setPair and
// setWhole would put there, and a cell past the vector's end is refused as
// they refuse it (rt::Error).  Nothing may add cells to the vector while a
// writer is in use.
class CellWriter {
public:
    CellWriter();
    void text(size_t i, std::string_view s);
    void value(size_t i, rt::Value v);
    void pair(size_t whole, rt::Money amount);  // setPair
    void whole(size_t i, rt::Money amount);     // setWhole
    void tick(size_t i, int digit);             // the text of forms::tick
    // The cell's text, "" for a cell holding none; valid until it changes.
    std::string_view textOf(size_t i) const;

private:
    rt::Value& at(size_t i) { return i - 1 < d_.size() ? d_[i - 1] : family::cellOf(d_, i); }
    rt::Array& d_;
};

// The employee's amounts from the algorithm engine (rows, contributions);
// MAIN_2's `dokszt` and `skladki`.  What the user types (season tickets,
// foreign contributions, the other deductions) is the caller's.
AnnualInput fetchAnnualInput(algorithms::RunEngine& engine);
// The sum of the social ('6') or health ('9') contributions of every
// income row.
rt::Money contributions(algorithms::RunEngine& engine, char kind);
// Every key fetchAnnualInput asks, in its order (the benchmark's engine pass).
std::vector<std::string> annualKeys();

// Empties every cell the employee routine writes (3, 4, 17 to 117 and 120
// to `lastCell`, the box vector's last before the payer's long name), so
// that nothing of the employee before survives in a cell this employee's
// data gives no value.
void clearEmployeeCells(size_t lastCell);

// The amount cells: rows, totals, contributions, base, tax, the tax due
// and the difference, and the cost-option ticks of MAIN_2's `koszty`.
void fillAmountCells(const AnnualInput& in, const AnnualResult& r, int costOption);
// Their parts the PIT-8C information fills too: cells 90 to 117 (the
// contributions, base, tax, tax due and difference), and the cost-option
// ticks in cells 34 and 35.
void fillTaxChainCells(const AnnualInput& in, const AnnualResult& r);
void fillCostOption(int costOption);

// The taxpayer's identification from MAIN and MAIN_2: NIP (17), surname
// (18), first name (19), birth date (20, a date on the official form of
// a run of originals, a text elsewhere), PESEL (21), and the identifier the
// printed forms show with its underscores (120 to 122: the PESEL or the
// NIP, as taxpayerIdentifiedByNip chooses).
void fillIdentificationCells(bool original);

// The taxpayer's NIP-3 and PIT-R marks (cells 32, 33); his address is
// the residence part's (taxpayer_residence.h).
void fillTaxpayerMarks();

}  // namespace forms::annual
