#pragma once
// Every edition row of every form seen alike: what the registration, the
// menu, the writer and the data files take from a row, for the tests that
// check each row against what the program made of it, and for the tool
// edition_rows (tools/edition_rows), whose lines scripts/form_outputs.py
// runs.

#include <string>
#include <vector>

#include "forms/kit/income_year.h"

namespace formtest {

struct EditionRow {
    std::string form;          // "PIT-4R", as the writer and the clerk name it
    int number = 0;            // the edition
    std::string runName;       // the menu's function
    const char* builderName;   // the builder by its public name; nullptr: none
    const char* templateName;  // the e-declaration's template; nullptr: none
    // The official form's layout (data/forms), also its text template's
    // (data/text) where it has one; the first is the row's own.
    std::vector<std::string> layoutCodes;
    // The row's texts that name its edition (stored notation): titles,
    // the clerk's names.
    std::vector<std::string> titles;
    forms::IncomeYears years;  // not known: any year
    std::string clerkName;     // the layout's name in messages (stored notation)

    // "PIT-4R 11", for messages.
    std::string name() const;
};

// Every row of every form, the forms in the menu's order, each form's rows
// in its table's order.
const std::vector<EditionRow>& everyEditionRow();

// The number a name ends in ("PIT4R_05": 5, "O10": 10); -1 for none.
int trailingNumber(const std::string& name);

}  // namespace formtest
