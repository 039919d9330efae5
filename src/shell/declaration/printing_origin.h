#pragma once
// _USTAL_PUNKT: the family's dialog for the printing origin and font of an
// official form, with the screen put back afterwards whatever happens.

#include "rt/value.h"

namespace shell::decl {

void ustalPunkt(const rt::Value& whichDeclaration);

}  // namespace shell::decl
