#pragma once
// The PIT-8AR editions as data: the rows of `kEditions`, one per edition.  The run,
// the declaration step and the XML builder are one each; what differs
// between editions is in the row.

#include <cstddef>
#include <span>
#include <vector>

#include "declaration/dispatch_table.h"
#include "forms/kit/income_year.h"
#include "forms/kit/walks.h"

namespace forms::pit8ar {

// The form as the declaration writer, its files and the clerk's messages
// name it; every edition's declaration is registered under it.
inline constexpr declaration::DeclarationForm kForm{"PIT-8AR", "PT8", declaration::NamedAfter::Enterprise};

// A run of the e-declaration's boxes: box n takes cell firstCell + (n -
// first), or with `pair` the two cells firstCell + 2 (n - first) and the
// next (whole złoty, grosze).
struct BoxRun {
    int first = 0, last = 0;
    size_t firstCell = 0;
    bool pair = false;
};

struct IncomeRow;

struct Pit8arEdition {
    int number = 0;            // 3, 4, ...: the edition, as the menu and the writer number it
    const char* runName;       // PIT8AR10
    const char* builderName;   // EDP8AR_10: the builder's public name
    const char* templateName;  // PIT8AR10: the e-declaration's template, data/xml/<name>.txt
    const char* formCode;      // O10: the official-form layout
    const char* title;         // stored notation, the official form's title
    IncomeYears years;         // the income years the edition is filed for
    size_t cells = 0;          // the box vector when created (the long-name cell is appended)
    int rows = 0;              // income rows: 13 (03, 04), 14 (05, 06), 26 (07, 08), 32 (09, 10)
    const std::vector<IncomeRow>* incomeRows = nullptr;  // their keys and cells (rows.h)
    const char* keyCode;          // the form code heading every box key: "23" (03..06), "26" (07), "60"
    bool formRowNumbers = false;  // 09, 10: the stop message names the row's number on the form
    bool correctionKind = false;  // from 08 on: the kind of correction, cell 452, P_7
    int covidCells = 0;           // 09, 10: cells 453..458 of the six 2020 months
    int covidFirstBox = 0;        // 10: P_430..P_435 from those cells; 0: none in the declaration
    bool regonInName = false;     // 03..07: the payer's name cells carry ", " and the REGON
    bool signerPosition = true;   // from 07 on: cell 451 holds the signer's position
    int textPages = 0;            // 03..06: the pages of the text print (template `formCode`)
    bool justification = false;   // 03..05: a correction asks its justification, printed and filed
    Inclusion inclusion = Inclusion::PositiveStatus;  // 03..05: a negative status is always summed
    std::vector<BoxRun> boxes;                        // in ascending box number
};

// Every edition, one row each, in ascending number (forms::findEdition
// finds one).
extern const std::span<const Pit8arEdition> kEditions;

}  // namespace forms::pit8ar
