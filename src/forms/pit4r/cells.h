#pragma once
// The cells of the PIT-4R's box vector that the code names (1-based); the
// monthly cells are the shapes' (monthly.h), the XML items the editions'.

#include <cstddef>

namespace forms::pit4r::cell {

constexpr size_t kNip = 1;
constexpr size_t kYear = 2;
constexpr size_t kOffice = 3;
constexpr size_t kPurpose = 4;        // tick: 1 filing, 2 correction
constexpr size_t kPayerKind = 5;      // tick: 1 a company, 2 a natural person
constexpr size_t kName = 6;
constexpr size_t kAddress = 7;        // eight cells: country .. town
constexpr size_t kPostCode = 15;
constexpr size_t kPost = 16;
constexpr size_t kExplanations = 177; // three lines
constexpr size_t kSigner = 180;       // first name, surname, position (08 to 11)
constexpr size_t kCorrectionKind = 183;
constexpr size_t kCovid = 184;        // the six 2020 months

}  // namespace forms::pit4r::cell
