#pragma once
// EDP11_nn: the PIT-11 e-declaration builder of every edition.  It fills
// the open declaration tree from the run's `dane`, its office code,
// taxpayer country and justification (RunContext) and MAIN_2 `druk_nip`,
// by the edition's row: its payer
// and taxpayer parts, and its detailed positions as data.

#include <string>

#include "forms/pit11/pit11_edition_table.h"

namespace forms::pit11 {

bool buildDeclaration(const Pit11Edition& edition, const std::string& formType, int number);

// The detailed positions of the editions' declarations.
const XmlPositions& positions25to27();
const XmlPositions& positions19();
const XmlPositions& positions20and21();
const XmlPositions& positions22and23();
const XmlPositions& positions24();

}  // namespace forms::pit11
