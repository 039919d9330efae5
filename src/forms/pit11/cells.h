#pragma once
// The cells of the PIT-11 box vector `dane` that code names outside the
// editions' tables (1-based, as the layouts and text templates count them),
// with those of every per-person form (forms/common/cells.h).

#include "forms/common/cells.h"

namespace forms::pit11::cells {

using namespace forms::cells;

inline constexpr int kCostOption = 32;      // one or more employments
inline constexpr int kCostOptionRaised = 33;  // the same raised by 25 %
inline constexpr int kSocial = 104;         // social contributions (pair)
inline constexpr int kForeignSocial = 106;
inline constexpr int kHealth = 108;         // health contribution (pair)
inline constexpr int kForeignHealth = 110;
inline constexpr int kAlwaysZero = 112;     // a pair the older editions leave at 0
inline constexpr int kExemptKey = 114;      // the amount of key "251  " (pair)
inline constexpr int kPitR = 116;           // PIT-R attached
inline constexpr int kSignatoryFirstName = 117;
inline constexpr int kSignatorySurname = 118;
inline constexpr int kOwner = 119;          // a natural-person payer: "surname, first name, dd.mm.yyyy"
inline constexpr int kPayerPeselFiller = 129;
inline constexpr int kPayerNipFiller = 130;
// Row F, the other incomes: a zero pair before it, three named slots
// (name, then the pair), their total, a zero pair after it; then the
// signatory's position and the authorised person's names and position.
inline constexpr int kRowFBefore = 131;
inline constexpr int kRowFNames[] = {133, 136, 139};
inline constexpr int kRowFAmounts[] = {134, 137, 140};
inline constexpr int kRowFTotal = 142;
inline constexpr int kRowFAfter = 144;
inline constexpr int kSignatoryPosition = 146;
inline constexpr int kAuthorisedFirstName = 147;
inline constexpr int kAuthorisedSurname = 148;
inline constexpr int kAuthorisedPosition = 149;
inline constexpr int kInfoNumber = 197;     // editions 25 to 27

}  // namespace forms::pit11::cells
