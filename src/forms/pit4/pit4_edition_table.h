#pragma once
// The runs of this folder as data: the monthly declaration PIT-4 (17) and
// its internal proof PIT-4 DW (1), which share one skeleton and differ in
// the columns below.

#include <array>
#include <cstddef>
#include <span>

#include "forms/kit/employer_payer.h"

namespace forms::pit4 {

// The cells every row fills alike (1-based): after the payer's NIP, the
// month and the year of the declaration.
namespace cells {
constexpr size_t kMonth = 2;
constexpr size_t kYear = 3;
}  // namespace cells

// The box keys of one scheme; nullptr where the scheme has no key (the
// amount is 0 without asking the engine).  Trailing blanks belong to a key.
struct KeySet {
    std::array<const char*, 8> income;
    std::array<const char*, 8> advance;
    std::array<const char*, 6> additional;
};
// The keys of the older algorithm sets (five characters), and of the
// current set (six or seven), which the proof uses from 2020 on: the
// PIT-4R's, so that the proof of a month collects what its PIT-4R does.
const KeySet& olderKeys();
const KeySet& currentKeys();

// Where an amount of the monthly declaration goes: one cell of whole złoty
// rounded (LICZ_ZAOKR), or a pair of cells, whole złoty and grosze, kept
// to the grosz.
struct AmountCell {
    size_t cell = 0;
    bool pair = false;
};

enum class MonthlyOutput {
    Declaration,  // the official form, or the two pages of the text print
    Proof,        // the official form always, with the export and transfer offers
};

struct MonthlyEdition {
    const char* runName;      // the menu's name
    const char* formCode;     // official-form layout and text template
    const char* clerkName;    // the form as the clerk knows it, in messages
    const char* menuLabel;    // its entry in the menu's group (stored notation)
    const char* title;        // the official form's title (stored notation)
    const char* pickerTitle;  // the family's picker's title
    size_t cells;             // the box vector
    MonthlyOutput output;
    bool keysByYear;  // before 2020 the older keys, then the current ones
    const char* pfronPicture;
    // The form's box of the PFRON amount, in whole złoty: its number for
    // the refusal of an amount it cannot hold (as many digits as the
    // picture's whole złoty).
    int pfronBox;

    // The payer's cells (cells 1 to 3 are the NIP, the month and the year).
    PayerCells payer;

    // The amounts' cells.  Column c (1 to 8) takes four cells from
    // firstColumn + 4 (c - 1): taxpayers, income whole złoty and grosze,
    // the advance rounded.
    size_t firstColumn;
    size_t sumCell;                        // the eight rounded advances
    std::array<AmountCell, 6> additional;  // dodatkowe[1..6]
    size_t pfronCell;
    // Which of dodatkowe[1..6] the grosze warning looks at (the others the
    // form keeps with their grosze).
    std::array<bool, 6> groszeWatched;
    AmountCell collected;     // pobrany_vevevez
    size_t remunerationCell;  // wynagr_platn
    AmountCell due;           // the amount due to the office
    bool dueAsEntered;        // the amount the payment dialog left, not collected - remuneration
    size_t noteCell;          // the three explanation lines; 0: none
};

// The PIT-4 (17) and the PIT-4 DW (1), one row each (forms::findEditionBy
// finds one by its run name).
extern const std::span<const MonthlyEdition> kMonthlyEditions;

}  // namespace forms::pit4
