#pragma once
// The PIT-2 statement of edition 6 as data.

#include <array>
#include <cstddef>
#include <span>

#include "forms/kit/employer_payer.h"

namespace forms::pit2 {

// The PIT-2 statement.
struct StatementEdition {
    const char* runName;      // "PIT2_06"
    const char* formCode;     // "B6"
    const char* clerkName;    // "PIT-2 (wzo`r 06)"
    const char* menuLabel;    // its entry in the menu's group (stored notation)
    const char* title;        // official form
    const char* pageTitle;    // the page chooser's
    const char* pickerTitle;
    size_t cells;
    // The plant's name cell (15) under a blank second name line.
    BlankSecondLine blankSecondLine;
};
const StatementEdition& pit2Edition();

}  // namespace forms::pit2
