#pragma once
// The declaration services by name, for the form runs, the builders and
// the family's menu.

#include "rt/functions.h"

namespace declaration {

// EDEKL, EDFNAME, KAT_ROK, VA_ADDNODE, VA_ADDELEM, VA_PARENTNODE,
// SPRDANEDODEKL, SPRDANEADR, EDPARDEKL, UZASKOR, UZASKOR1, DEKL_PAR, KOSZTY,
// INFO_ZGLOSZ, KOSZTPRZTAB, _USTAL_PUNKT.
void registerDeclarationServices(rt::Functions& f);

}  // namespace declaration
