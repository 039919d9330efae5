#pragma once
// The cells of the PIT-4R's box vector that the code names (1-based): the
// first sixteen are those of every employer's declaration; the monthly
// cells are the shapes' (monthly.h), the XML items the editions'.

#include <cstddef>

#include "forms/kit/employer_payer.h"

namespace forms::pit4r::cell {

using namespace employer_cell;
constexpr size_t kExplanations = 177;  // three lines
constexpr size_t kSigner = 180;        // first name, surname, position (08 to 11)
constexpr size_t kCorrectionKind = 183;
constexpr size_t kCovid = 184;  // the six 2020 months

}  // namespace forms::pit4r::cell
