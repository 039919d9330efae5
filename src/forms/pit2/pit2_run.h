#pragma once
// The PIT-2 statement of edition 6 (PIT2_06): the employee's statement for
// the monthly reduction of the tax advance, one per chosen employee, on
// the official form "B6" or as one page of the text template "B6".

#include "forms/pit2/pit2_edition_table.h"
#include "rt/functions.h"
#include "rt/value.h"

namespace forms::pit2 {

// The run for `oryginal` as the menu passed it (anything but a logical
// counts as false).
void runPit2(const StatementEdition& e, const rt::Value& oryginal);

// WYDR_OBL_PIT2: the statement of the employee on whom MAIN stands (his
// record locked meanwhile): cells 1 to 14 and 17 to 20 filled, then
// printed.  A stop of the whole run asked at the page chooser leaves by
// rt::Break.  false when no statement came out (its official form could
// not be written, its page was given up).
bool printStatement(const StatementEdition& e, bool oryginal);

// The identifier part (cells 17 to 20) for the NIP in cell 1 and the PESEL
// in cell 5, by the rule every form names a taxpayer by (forms::
// identifiedByNip: the one MAIN_2 `druk_nip` chooses, the other where that
// is blank), on MAIN_2 as it stands; with neither, the PESEL's label.
void fillIdentifierCells();

// PIT2_06 by name.
void registerPit2(rt::Functions& f);

}  // namespace forms::pit2
