#pragma once
// The first cells of an employer's annual declaration (PIT-4R, PIT-8AR)
// and the payer's part of the employer's declarations as the kit's payer
// filler (payer.h) takes it.

#include <cstddef>

#include "forms/kit/cells.h"
#include "forms/kit/payer.h"

namespace forms {

// The first cells of every employer's declaration (PIT-4R, PIT-8AR).
namespace employer_cell {
// 1 to 6 as on every form (cells.h): the payer's NIP, the year, the tax
// office, the purpose (tick: 1 filing, 2 correction), the payer's kind
// (tick: 1 a company, 2 a natural person) and name.
using cells::kPayerKind;
using cells::kPayerName;
using cells::kPayerNip;
using cells::kPurpose;
using cells::kTaxOffice;
using cells::kYear;
constexpr size_t kAddress = 7;  // eight cells: country .. town
constexpr size_t kPostCode = 15;
constexpr size_t kPost = 16;
}  // namespace employer_cell

// The payer's part of an employer's declaration as the kit fills it: the
// cells above, the tax office and `_kod_kraju`, the long name appended; a
// natural person's name in the company's name cell.  Each form adds its
// signatory, its 2020 months and what else it has.
PayerCells employerPayerCells();

}  // namespace forms
