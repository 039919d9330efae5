#pragma once
// Where the annual calculation meets the run: the box keys each income row
// and contribution is read from, the amounts fetched for the employee on
// whom MAIN stands, and the cells of the box vector `dane` (the same
// numbers in every PIT-40 edition; the PIT-8C fills its tax chain,
// identification and address alike).

#include <string>
#include <vector>

#include "algorithms/run_engine.h"
#include "forms/common/annual_calculation.h"

namespace forms::annual {

// The box-vector cells the skeleton and the per-person routines of every
// annual form fill alike.
namespace cells {
constexpr size_t kPayerNip = 1;
constexpr size_t kYear = 2;
constexpr size_t kTaxOffice = 3;
constexpr size_t kPurpose = 4;
constexpr size_t kPayerKind = 5;
constexpr size_t kPayerName = 6;  // a natural person's name, or the company's where companyNameCell says so
constexpr size_t kTaxpayerNip = 17;
constexpr size_t kSurname = 18;
constexpr size_t kFirstName = 19;
constexpr size_t kBirthDate = 20;
constexpr size_t kPesel = 21;
constexpr size_t kCountry = 22;  // the taxpayer's address follows in 23 to 31
constexpr size_t kNip3 = 32;
constexpr size_t kPitR = 33;
constexpr size_t kIdentifier = 120;  // the identifier the printed forms show
}  // namespace cells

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
// (18), first name (19), birth date (20, a date on the official form, a
// text elsewhere), PESEL (21), and the identifier the printed forms show
// with its underscores (120 to 122: the PESEL or the NIP, as
// taxpayerIdentifiedByNip chooses).
void fillIdentificationCells();

// The taxpayer's address from MAIN_2 as a Polish one whatever his country
// (cells 22 to 31: country, voivodeship, county, commune, street, house,
// flat, town, postcode, post office), and his NIP-3 and PIT-R marks
// (cells 32, 33).
void fillPolishAddressCells();
void fillTaxpayerMarks();

}  // namespace forms::annual
