#pragma once
// The cells of the PIT-11 box vector `dane` that code names outside the
// editions' tables (1-based, as the layouts and text templates count them),
// with those of every per-person form (forms/kit/cells.h).

#include "forms/kit/cells.h"

namespace forms::pit11::cells {

using namespace forms::cells;

// The seat the older declarations write starts at the voivodeship (8),
// within the payer's address (forms/kit/cells.h).
inline constexpr int kPayerSeat = 8;
// The taxpayer's address is that of every per-person form (22 to 31).
inline constexpr int kCostOption = 32;        // one or more employments
inline constexpr int kCostOptionRaised = 33;  // the same raised by 25 %
inline constexpr int kSocial = 104;           // social contributions (pair)
inline constexpr int kForeignSocial = 106;
inline constexpr int kHealth = 108;  // health contribution (pair)
inline constexpr int kForeignHealth = 110;
inline constexpr int kAlwaysZero = 112;  // a pair the older editions leave at 0
inline constexpr int kExemptKey = 114;   // the amount of key "251  " (pair)
inline constexpr int kPitR = 116;        // PIT-R attached
inline constexpr int kSignatoryFirstName = 117;
inline constexpr int kSignatorySurname = 118;
inline constexpr int kOwner = 119;  // a natural-person payer: "surname, first name, dd.mm.yyyy"
// The identification line's fillers that strike the caption not used:
// underscores in the first when the PESEL names him, in the second when
// the NIP does.
inline constexpr int kIdLinePeselFiller = 121;
inline constexpr int kIdLineNipFiller = 122;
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

// The cells of the keys of editions 25 to 27 (198 cells).
// Each income row: its index in the amounts' rows, the pairs of its
// income, costs, income less costs and exempt income, and the cell of its
// rounded advance (0: the row has none).  Row 9's income less costs is
// that of rows 9 and 12 together; row 15's exempt income is the amounts'
// third.
struct KeyRowCells {
    int row;
    int income, costs, net, exempt, advance;
    int exemptOf;  // the amounts' row of the exempt income
};
inline constexpr KeyRowCells kKeyRows[] = {
    {1, 34, 36, 42, 44, 46, 1},     {2, 38, 40, 0, 0, 0, 0},         {15, 150, 152, 158, 160, 162, 3},
    {16, 154, 156, 0, 0, 0, 0},     {4, 52, 0, 54, 56, 58, 4},       {7, 69, 71, 73, 0, 75, 0},
    {13, 163, 165, 167, 0, 169, 0}, {14, 170, 172, 174, 0, 176, 0},  {9, 123, 0, 87, 0, 89, 0},
    {12, 83, 85, 0, 0, 0, 0},       {11, 97, 177, 99, 101, 103, 11},
};
inline constexpr int kRow1Income = 34;
inline constexpr int kRow2Income = 38;
// The rounded advances of rows 1 and 11, which stand together in one.
inline constexpr int kRow1Advance = 46;
inline constexpr int kRow11Advance = 103;
inline constexpr int kExemptStipend = 144;  // row G: the exempt stipends (the older keys' zero pair after row F)
// Part G's contributions: social, of the under-26 rows, of the exempt
// incomes of boxes 87 and 88; the same three of health.
inline constexpr int kSocialDeducted = 179;
inline constexpr int kSocialUnder26 = 181;
inline constexpr int kSocialExempt = 183;
inline constexpr int kHealthDeducted = 185;
inline constexpr int kHealthUnder26 = 187;
inline constexpr int kHealthExempt = 189;
// Row G's exempt incomes: both kinds, of employment, of mandate contracts.
inline constexpr int kExemptIncome = 191;
inline constexpr int kExemptEmployment = 193;
inline constexpr int kExemptMandate = 195;
inline constexpr int kInfoNumber = 197;
// The payer's long name appended after the 198 cells; the official form
// continues the name cell with it.
inline constexpr int kLongName = 199;

}  // namespace forms::pit11::cells
