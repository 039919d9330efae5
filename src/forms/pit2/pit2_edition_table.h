#pragma once
// The PIT-2 statement of edition 6 as data.

#include <cstddef>

#include "forms/kit/employer_payer.h"

namespace forms::pit2 {

// The cells of the statement's box vector (1-based, as the layouts count
// them) the code names.
namespace cells {
constexpr size_t kNip = 1;        // the employee's NIP
constexpr size_t kBirthDate = 4;  // a date on the official form, a text on the print
constexpr size_t kPesel = 5;
constexpr size_t kPlantName = 15;  // the plant's long name, once per run
constexpr size_t kFillingDate = 16;
// The identifier part: its label, the identifier (the NIP or the PESEL),
// the marking used with the PESEL and the one used with the NIP.
constexpr size_t kIdentifierLabel = 17;
constexpr size_t kIdentifier = 18;
constexpr size_t kPeselMarking = 19;
constexpr size_t kNipMarking = 20;
}  // namespace cells

// The PIT-2 statement.
struct StatementEdition {
    const char* runName;    // "PIT2_06"
    const char* formCode;   // "B6"
    const char* clerkName;  // "PIT-2 (wzo`r 06)"
    const char* menuLabel;  // its entry in the menu's group (stored notation)
    const char* title;      // official form
    const char* pageTitle;  // the page chooser's
    const char* pickerTitle;
    size_t cells;
    // The plant's name cell (15) under a blank second name line.
    BlankSecondLine blankSecondLine;
};
const StatementEdition& pit2Edition();

}  // namespace forms::pit2
