#pragma once
// The annual tax calculation of one employee, shared by the PIT-40 and the
// PIT-8C runs: from the amounts of the eight income rows, the contributions
// and the deductions to the tax base, the tax by the user's income-tax
// table, the tax due and the difference against the advances taken.  A pure
// function on exact amounts; the run fetches the amounts (algorithm engine,
// MAIN_2, the user's windows) and puts the result into the box vector.
//
// Rounding happens in four places only: each row's advance to whole złoty
// before it enters the total, the base after every deduction from income,
// the tax due after the health contribution and the deduction from tax,
// and so the difference, which is whole złoty.

#include <array>
#include <optional>

#include "family/tax_scale.h"
#include "rt/money.h"

namespace forms::annual {

constexpr int kRows = 8;  // income rows 1 to 8 of the form

struct AnnualInput {
    // Row i (0-based) of the form's eight income rows, as the algorithm
    // engine gives them.  Rows 3 to 5 have no costs and row 2 no advance;
    // the caller leaves those zero.
    std::array<rt::Money, kRows> income{}, costs{}, advances{};
    // The six advance keys of row 6 one by one (their sum is advances[5]):
    // grosze in any of them are warned about, though the sum may be whole.
    std::array<rt::Money, 6> row6AdvanceParts{};
    // Costs documented by season tickets (cost option 5): above zero they
    // replace row 1's costs.
    rt::Money seasonTicketCosts;
    rt::Money social, health;                 // the twelve keys of each kind, summed
    rt::Money foreignSocial, foreignHealth;   // typed by the user
    rt::Money dokszt;                         // MAIN_2: deducted from income
    rt::Money skladki;                        // MAIN_2: added to the tax
    rt::Money otherFromIncome, otherFromTax;  // the other deductions typed
};

struct AnnualResult {
    std::array<rt::Money, kRows> costs{};  // row 1 with the season tickets applied
    std::array<rt::Money, kRows> advancesRounded{};
    rt::Money totalIncome, totalCosts, totalAdvances;  // totalAdvances: sum of the rounded rows
    rt::Money rows12Net;                               // rows 1 and 2 together, income less costs, never below 0
    rt::Money totalNetIncome;                          // rows 1 and 2 (never below 0) plus the net of rows 3 to 8
    rt::Money social;                                  // foreign included
    rt::Money base;                                    // whole złoty, never below 0
    rt::Money taxOnBase;                               // by the table, never below 0
    bool taxDetermined = true;                         // false: a base above 0 and no table to tax it
    rt::Money taxWithSkladki;
    rt::Money health;          // foreign included
    rt::Money healthDeducted;  // capped at taxWithSkladki
    rt::Money taxDue;          // whole złoty, never below 0
    rt::Money difference;      // taxDue - totalAdvances: negative is an overpayment
    rt::Money toPay, overpaid;
    bool groszeInAdvances = false;  // some row's advance has grosze (rounded on the form)
};

// The calculation on `scale`, the user's income-tax table; nullptr when
// none is chosen or it could not be prepared: the tax on a base above 0
// is then unknown, taken as 0, and `taxDetermined` is false.
AnnualResult calculateAnnual(const AnnualInput& in, const family::TaxTable* scale);

// Whether some row's advance (row 6's one by one) has grosze, which the
// form rounds away.
bool groszeInAdvances(const AnnualInput& in);

// O_PODAT(base): the tax on a base by the table; 0 for a base of 0 or less.
// nullopt when the base is above 0 and there is no table.
std::optional<rt::Money> taxOnBase(rt::Money base, const family::TaxTable* scale);

}  // namespace forms::annual
