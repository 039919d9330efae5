#include "forms/pit4r/pit4r_edition_table.h"

namespace forms::pit4r {
namespace {

// The income years are a row's `years` where they are established (the
// rows that give them).  Those of 05 (2014), 08 (2018) and 10 (2020) are only
// inferred and those of 06 and 07 not known: these rows give none, and
// their prompt refuses only a year 0.
//
// Editions 05 to 07 have 181 cells, the REGON in the payer's name, no
// signer's position, the sum row of rows 1 and 2 and the keys of 05 to 07;
// 08 adds the signer's position (cell 182), 09 the kind of correction
// (cell 183), 10 the six 2020 months (cells 184 to 189, three of them
// flagged in its declaration; all six from 11).
// clang-format off
const Pit4rEdition kRows[] = {
    {.number = 5, .runName = "PIT4R_05", .builderName = "EDP4R_05", .templateName = "PIT4R_05", .formCode = "R5",
     .title = "Deklaracja PIT-4R (wzo`r 05)", .cells = 181, .textPrint = true, .justification = true,
     .correctionKind = false, .covidCells = 0, .covidItems = 0, .covidFirstItem = 0,
     .regonInName = true, .signerPosition = false,
     .inclusion = Inclusion::NonZeroStatus, .monthly = &firstTwoShape(), .keys = KeySet::Editions05to07,
     .items = {{9, 168, 8}}, .explanationsItem = 169, .justificationAttachment = true, .years = {}},
    {.number = 6, .runName = "PIT4R_06", .builderName = "EDP4R_06", .templateName = "PIT4R_06", .formCode = "R6",
     .title = "Deklaracja PIT-4R (wzo`r 06)", .cells = 181, .textPrint = true, .justification = false,
     .correctionKind = false, .covidCells = 0, .covidItems = 0, .covidFirstItem = 0,
     .regonInName = true, .signerPosition = false,
     .inclusion = Inclusion::NonZeroStatus, .monthly = &firstTwoShape(), .keys = KeySet::Editions05to07,
     .items = {{9, 168, 8}}, .explanationsItem = 169, .justificationAttachment = false, .years = {}},
    {.number = 7, .runName = "PIT4R_07", .builderName = "EDP4R_07", .templateName = "PIT4R_07", .formCode = "R7",
     .title = "Deklaracja PIT-4R (wzo`r 07)", .cells = 181, .textPrint = false, .justification = false,
     .correctionKind = false, .covidCells = 0, .covidItems = 0, .covidFirstItem = 0,
     .regonInName = true, .signerPosition = false,
     .inclusion = Inclusion::PositiveStatus, .monthly = &firstTwoShape(), .keys = KeySet::Editions05to07,
     .items = {{9, 80, 8}, {81, 152, 24}}, .explanationsItem = 153, .justificationAttachment = false, .years = {}},
    {.number = 8, .runName = "PIT4R_08", .builderName = "EDP4R_08", .templateName = "PIT4R_08", .formCode = "R8",
     .title = "Deklaracja PIT-4R (wzo`r 08)", .cells = 182, .textPrint = false, .justification = false,
     .correctionKind = false, .covidCells = 0, .covidItems = 0, .covidFirstItem = 0,
     .regonInName = true, .signerPosition = true,
     .inclusion = Inclusion::PositiveStatus, .monthly = &allRowsShape(), .keys = KeySet::Edition08,
     .items = {{9, 44, 8}, {45, 68, 72}, {69, 132, -16}, {133, 168, 8}}, .explanationsItem = 169,
     .justificationAttachment = false, .years = {}},
    {.number = 9, .runName = "PIT4R_09", .builderName = "EDP4R_09", .templateName = "PIT4R_09", .formCode = "R9",
     .title = "Deklaracja PIT-4R (wzo`r 09)", .cells = 183, .textPrint = false, .justification = false,
     .correctionKind = true, .covidCells = 0, .covidItems = 0, .covidFirstItem = 0,
     .regonInName = false, .signerPosition = true,
     .inclusion = Inclusion::PositiveStatus, .monthly = &allRowsShape(), .keys = KeySet::Current,
     .items = {{10, 45, 7}, {46, 69, 71}, {70, 133, -17}, {134, 169, 7}}, .explanationsItem = 170,
     .justificationAttachment = false, .years = {2019, 2019}},
    {.number = 10, .runName = "PIT4R_10", .builderName = "EDP4R_10", .templateName = "PIT4R_10", .formCode = "R10",
     .title = "Deklaracja PIT-4R (wzo`r 10)", .cells = 189, .textPrint = false, .justification = false,
     .correctionKind = true, .covidCells = 6, .covidItems = 3, .covidFirstItem = 159,
     .regonInName = false, .signerPosition = true,
     .inclusion = Inclusion::PositiveStatus, .monthly = &allRowsShape(), .keys = KeySet::Current,
     .items = {{10, 45, 7}, {46, 69, 71}, {70, 109, -17}, {110, 121, -5}, {122, 157, 19}}, .explanationsItem = 158,
     .justificationAttachment = false, .years = {}},
    {.number = 11, .runName = "PIT4R_11", .builderName = "EDP4R_11", .templateName = "PIT4R_11", .formCode = "R11",
     .title = "Deklaracja PIT-4R (wzo`r 11)", .cells = 189, .textPrint = false, .justification = false,
     .correctionKind = true, .covidCells = 6, .covidItems = 6, .covidFirstItem = 159,
     .regonInName = false, .signerPosition = true,
     .inclusion = Inclusion::PositiveStatus, .monthly = &allRowsShape(), .keys = KeySet::Current,
     .items = {{10, 45, 7}, {46, 69, 71}, {70, 109, -17}, {110, 121, -5}, {122, 157, 19}}, .explanationsItem = 158,
     .justificationAttachment = false, .years = {2020, 0}},
};
// clang-format on

}  // namespace

const std::span<const Pit4rEdition> kEditions{kRows};

}  // namespace forms::pit4r
