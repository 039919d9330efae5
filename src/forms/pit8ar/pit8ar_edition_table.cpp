#include "forms/pit8ar/pit8ar_edition_table.h"

#include "forms/pit8ar/rows.h"

namespace forms::pit8ar {
namespace {

// The boxes of editions 03 and 04: rows 1 to 5, the two interest rows in
// złoty and grosze, rows 8 to 13, the total, the remuneration, the amount
// payable.
const std::vector<BoxRun> kBoxes0304 = {
    {9, 68, 17}, {69, 92, 77, true}, {93, 164, 125}, {165, 176, 197, true}, {177, 188, 221}, {189, 200, 233, true},
};

// Editions 05 and 06: row 14 (cells 259 to 270) takes boxes 57 to 68,
// between rows 4 and 5.
const std::vector<BoxRun> kBoxes0506 = {
    {9, 56, 17},     {57, 68, 259},         {69, 80, 65},    {81, 104, 77, true},
    {105, 176, 125}, {177, 188, 197, true}, {189, 200, 221}, {201, 212, 233, true},
};

// Edition 07: rows 1 to 26.
const std::vector<BoxRun> kBoxes07 = {
    {9, 20, 65},     {21, 56, 17},          {57, 92, 271},         {93, 104, 53},
    {105, 116, 259}, {117, 140, 307},       {141, 164, 331, true}, {165, 176, 101, true},
    {177, 200, 125}, {201, 212, 379},       {213, 248, 149},       {249, 308, 391},
    {309, 320, 185}, {321, 332, 197, true}, {333, 344, 221},       {345, 356, 233, true},
};

// Edition 08 numbers each box one above edition 07's box of the same cells
// (P_7 is the kind of correction).
const std::vector<BoxRun> kBoxes08 = {
    {10, 21, 65},    {22, 57, 17},          {58, 93, 271},         {94, 105, 53},
    {106, 117, 259}, {118, 141, 307},       {142, 165, 331, true}, {166, 177, 101, true},
    {178, 201, 125}, {202, 213, 379},       {214, 249, 149},       {250, 309, 391},
    {310, 321, 185}, {322, 333, 197, true}, {334, 345, 221},       {346, 357, 233, true},
};

// Editions 09 and 10: rows 27 to 32 (cells 459 to 530) take boxes 298 to
// 369, before the last two rows of the older editions.
const std::vector<BoxRun> kBoxes0910 = {
    {10, 21, 65},          {22, 57, 17},          {58, 93, 271},         {94, 105, 53},   {106, 117, 259},
    {118, 141, 307},       {142, 165, 331, true}, {166, 177, 101, true}, {178, 201, 125}, {202, 213, 379},
    {214, 249, 149},       {250, 297, 391},       {298, 369, 459},       {370, 381, 439}, {382, 393, 185},
    {394, 405, 197, true}, {406, 417, 221},       {418, 429, 233, true},
};

// The income years are a row's `years` where they are established (from
// edition 10, for the income from 2020); those of 07 (2018), 08 (2019) and
// 09 (2020) are only inferred, and a year is not refused on a guess: they
// take any year but 0, as do 03 to 06, whose years are not known.
//
// Editions 03 to 06: thirteen rows of form code 23 (and a fourteenth
// without a key from 05), the text print, the REGON in the name, the
// signatory without a position.  Edition 09 writes none of the 2020
// months: the declarations filed in that edition carry no such boxes,
// while edition 10 has all six.
// clang-format off
const Pit8arEdition kRows[] = {
    {.number = 3, .runName = "PIT8AR03", .builderName = "EDP8AR_03", .templateName = "PIT8AR03", .formCode = "O3",
     .title = "Deklaracja PIT-8AR (wzo`r 03)", .years = {}, .cells = 258, .rows = 13, .incomeRows = &olderRows(),
     .keyCode = "23", .formRowNumbers = false, .correctionKind = false, .covidCells = 0, .covidFirstBox = 0,
     .regonInName = true, .signerPosition = false, .textPages = 4, .justification = true,
     .inclusion = Inclusion::NonZeroStatus, .boxes = kBoxes0304},
    {.number = 4, .runName = "PIT8AR04", .builderName = "EDP8AR_04", .templateName = "PIT8AR04", .formCode = "O4",
     .title = "Deklaracja PIT-8AR (wzo`r 04)", .years = {}, .cells = 258, .rows = 13, .incomeRows = &olderRows(),
     .keyCode = "23", .formRowNumbers = false, .correctionKind = false, .covidCells = 0, .covidFirstBox = 0,
     .regonInName = true, .signerPosition = false, .textPages = 4, .justification = true,
     .inclusion = Inclusion::NonZeroStatus, .boxes = kBoxes0304},
    {.number = 5, .runName = "PIT8AR05", .builderName = "EDP8AR_05", .templateName = "PIT8AR05", .formCode = "O5",
     .title = "Deklaracja PIT-8AR (wzo`r 05)", .years = {}, .cells = 270, .rows = 14, .incomeRows = &olderRows(),
     .keyCode = "23", .formRowNumbers = false, .correctionKind = false, .covidCells = 0, .covidFirstBox = 0,
     .regonInName = true, .signerPosition = false, .textPages = 4, .justification = true,
     .inclusion = Inclusion::NonZeroStatus, .boxes = kBoxes0506},
    // Edition 06 asks no justification, and a negative status needs the
    // dismissed employees.
    {.number = 6, .runName = "PIT8AR06", .builderName = "EDP8AR_06", .templateName = "PIT8AR06", .formCode = "O6",
     .title = "Deklaracja PIT-8AR (wzo`r 06)", .years = {}, .cells = 270, .rows = 14, .incomeRows = &olderRows(),
     .keyCode = "23", .formRowNumbers = false, .correctionKind = false, .covidCells = 0, .covidFirstBox = 0,
     .regonInName = true, .signerPosition = false, .textPages = 4, .justification = false,
     .inclusion = Inclusion::PositiveStatus, .boxes = kBoxes0506},
    {.number = 7, .runName = "PIT8AR07", .builderName = "EDP8AR_07", .templateName = "PIT8AR07", .formCode = "O7",
     .title = "Deklaracja PIT-8AR (wzo`r 07)", .years = {}, .cells = 451, .rows = 26, .incomeRows = &currentRows(),
     .keyCode = "26", .formRowNumbers = false, .correctionKind = false, .covidCells = 0, .covidFirstBox = 0,
     .regonInName = true, .signerPosition = true, .textPages = 0, .justification = false,
     .inclusion = Inclusion::PositiveStatus, .boxes = kBoxes07},
    {.number = 8, .runName = "PIT8AR08", .builderName = "EDP8AR_08", .templateName = "PIT8AR08", .formCode = "O8",
     .title = "Deklaracja PIT-8AR (wzo`r 08)", .years = {}, .cells = 452, .rows = 26, .incomeRows = &currentRows(),
     .keyCode = "60", .formRowNumbers = false, .correctionKind = true, .covidCells = 0, .covidFirstBox = 0,
     .regonInName = false, .signerPosition = true, .textPages = 0, .justification = false,
     .inclusion = Inclusion::PositiveStatus, .boxes = kBoxes08},
    {.number = 9, .runName = "PIT8AR09", .builderName = "EDP8AR_09", .templateName = "PIT8AR09", .formCode = "O9",
     .title = "Deklaracja PIT-8AR (wzo`r 09)", .years = {}, .cells = 531, .rows = 32, .incomeRows = &currentRows(),
     .keyCode = "60", .formRowNumbers = true, .correctionKind = true, .covidCells = 6, .covidFirstBox = 0,
     .regonInName = false, .signerPosition = true, .textPages = 0, .justification = false,
     .inclusion = Inclusion::PositiveStatus, .boxes = kBoxes0910},
    {.number = 10, .runName = "PIT8AR10", .builderName = "EDP8AR_10", .templateName = "PIT8AR10", .formCode = "O10",
     .title = "Deklaracja PIT-8AR (wzo`r 10)", .years = {2020, 0}, .cells = 531, .rows = 32,
     .incomeRows = &currentRows(), .keyCode = "60", .formRowNumbers = true, .correctionKind = true, .covidCells = 6,
     .covidFirstBox = 430, .regonInName = false, .signerPosition = true, .textPages = 0, .justification = false,
     .inclusion = Inclusion::PositiveStatus, .boxes = kBoxes0910},
};
// clang-format on

}  // namespace

const std::span<const Pit8arEdition> kEditions{kRows};

}  // namespace forms::pit8ar
