#pragma once
// _USTAL_PUNKT: the family's dialog for the printing origin and font of an
// official form, with the screen put back afterwards whatever happens.

#include "rt/value.h"

namespace declaration {

void editPrintOrigin(const rt::Value& whichDeclaration);

}  // namespace declaration
