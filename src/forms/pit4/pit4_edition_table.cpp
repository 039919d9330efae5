#include "forms/pit4/pit4_edition_table.h"

namespace forms::pit4 {

const KeySet& olderKeys() {
    // Column 6 takes row 16 and column 7 row 15, as the algorithm editor
    // numbers them.
    static const KeySet k{{" 21  ", " 41  ", " 91  ", "101  ", "111  ", "161  ", "151  ", "221  "},
                          {" 24  ", " 44  ", " 94  ", "104  ", "114  ", "164  ", "154  ", "224  "},
                          {" 114 ", " 134 ", " 164 ", " 184 ", " 194 ", " 1104"}};
    return k;
}

const KeySet& currentKeys() {
    // The current set keys the advances as the PIT-4R's rows do: those of
    // art. 33 to 35 (the older columns 2 to 8) under one key, which the
    // second column takes, and those of activation agreements, which the
    // older sets had no column for, in the last, "other income"; the
    // layout captions both columns for what they hold from 2020 on.  So
    // the proof collects every advance the month's PIT-4R counts.  Neither
    // key has an income of its own.
    static const KeySet k{{"4011  ", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
                          {"4014   ", "4024   ", nullptr, nullptr, nullptr, nullptr, nullptr, "4044   "},
                          {"4054   ", "4064   ", "4074   ", "4084   ", nullptr, "4034   "}};
    return k;
}

namespace {

PayerCells pit4Payer() {
    PayerCells c = employerPayerCells();
    c.office = 4;
    c.kind = 5;
    c.name = c.personName = 6;
    c.address = 7;  // country .. town, then 15 the postcode and 16 the post office
    c.postCode = 15;
    c.post = 16;
    c.signerFirst = 68;
    c.signerSurname = 69;
    c.appendLongName = false;
    c.ownerYear = OwnerYear::Directly;
    return c;
}

PayerCells proofPayer() {
    PayerCells c = employerPayerCells();
    c.office = 53;
    c.kind = 4;
    c.name = c.personName = 5;
    c.regonInName = true;
    c.address = 6;  // town, street, house, flat
    c.townAndStreetOnly = true;
    c.postCode = 0;
    c.post = 0;
    c.appendLongName = false;
    c.ownerYear = OwnerYear::Directly;
    return c;
}

}  // namespace

namespace {

// clang-format off
const MonthlyEdition kRows[] = {
    {.runName = "PIT4_17", .formCode = "U6", .clerkName = "PIT-4 (wzo`r 17)",
     .menuLabel = "PIT-4   Deklaracja miesie`czna (wzo`r 17)", .title = "PIT-4 (wzo`r nr 17)",
     .pickerTitle = "Drukowanie deklaracji PIT-4", .cells = 69, .output = MonthlyOutput::Declaration,
     .keysByYear = false, .pfronPicture = "999 999 999.99", .pfronBox = 49, .payer = pit4Payer(),
     .firstColumn = 17, .sumCell = 49,
     .additional = {{{50, false}, {51, false}, {52, true}, {54, true}, {56, true}, {59, false}}}, .pfronCell = 58,
     .groszeWatched = {true, true, false, false, false, true}, .collected = {60, true}, .remunerationCell = 62,
     .due = {63, true}, .dueAsEntered = false, .noteCell = 65},
    {.runName = "PIT4DW_1", .formCode = "C1", .clerkName = "PIT-4 DW",
     .menuLabel = "PIT-4 DW Dowo`d wewne`trzny", .title = "Dowo`d wewne`trzny",
     .pickerTitle = "Drukowanie deklaracji PIT-4R", .cells = 53, .output = MonthlyOutput::Proof,
     .keysByYear = true, .pfronPicture = "999 999 999", .pfronBox = 43, .payer = proofPayer(),
     .firstColumn = 10, .sumCell = 42,
     .additional = {{{43, false}, {44, false}, {45, false}, {46, false}, {47, false}, {49, false}}}, .pfronCell = 48,
     .groszeWatched = {true, true, true, true, true, true}, .collected = {50, false}, .remunerationCell = 51,
     .due = {52, false}, .dueAsEntered = true, .noteCell = 0},
};
// clang-format on

}  // namespace

const std::span<const MonthlyEdition> kMonthlyEditions{kRows};

}  // namespace forms::pit4
