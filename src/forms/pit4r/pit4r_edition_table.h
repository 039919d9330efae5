#pragma once
// The PIT-4R editions as data: the rows of `kEditions`, one per edition.  The run, the
// summing, the final step and the XML builder are one each; what differs
// between editions is in the row.

#include <span>
#include <vector>

#include "declaration/dispatch_table.h"
#include "forms/kit/income_year.h"
#include "forms/kit/walk_support.h"
#include "forms/kit/walks.h"
#include "forms/pit4r/monthly.h"
#include "forms/pit4r/sums.h"

namespace forms::pit4r {

// The form as the declaration writer, its files and the clerk's messages
// name it; every edition's declaration is registered under it.
inline constexpr declaration::DeclarationForm kForm{"PIT-4R", "PT4", declaration::NamedAfter::Enterprise};

// A run of monthly items of the XML: item n is taken from cell n + offset.
struct ItemRun {
    int first = 0, last = 0, offset = 0;
};

struct Pit4rEdition {
    int number = 0;               // 5, 6, ...: the edition, as the menu and the writer number it
    const char* runName;          // PIT4R_11
    const char* builderName;      // EDP4R_11: the builder's public name
    const char* templateName;     // PIT4R_11: the e-declaration's template, data/xml/<name>.txt
    const char* formCode;         // R11: the official-form layout and the text template
    const char* title;            // stored notation, the official form's title
    int cells = 0;                // the box vector when created (the long-name cell is appended)
    bool textPrint = false;       // 05, 06: a text print when no official form is asked for (same_xml false)
    bool justification = false;   // 05: a correction asks for its justification
    bool correctionKind = false;  // the kind of correction, cell 183, P_7 (first in 09)
    int covidCells = 0;           // cells 184.. of the six 2020 months (first in 10); 0: none
    int covidItems = 0;           // XML flags of those months (three in edition 10)
    int covidFirstItem = 0;       // the item of the first flag (P_159 in 10); 0: none
    bool regonInName = false;     // 05..08: the payer's name cells carry ", " and the REGON
    bool signerPosition = true;   // cell 182 holds the signer's position (first in 08)
    Inclusion inclusion = Inclusion::PositiveStatus;  // 05, 06: a negative status is always summed
    const MonthlyShape* monthly = &allRowsShape();    // 05..07: the sum row of rows 1 and 2
    KeySet keys = KeySet::Current;
    std::vector<ItemRun> items;  // monthly items, in ascending number
    int explanationsItem = 0;    // the item of the explanations (P_169 in 05)
    // 05: the correction's justification goes into the declaration's
    // attachment (Zalaczniki, P_13).
    bool justificationAttachment = false;
    IncomeYears years;  // the income years the edition is filed for
};

// Every edition, one row each, in ascending number (forms::findEdition
// finds one).
extern const std::span<const Pit4rEdition> kEditions;

}  // namespace forms::pit4r
