#pragma once
// The taxpayer-data screen's functions reached by name.

#include "rt/functions.h"

namespace shell::taxpayer {

// _PODATNIK, WYP_POD, WYBIERZ, SPR_SKARB, DAJ_SKARB, SPR_KRAJ, _PIERWSZY,
// PAR_PD, DANE_ZAGRA, ADRES_PRAC, ADRES_WYP, USTAW_BYLA_RAMA, DAJ_OKRESY
// and WYBOR_URZ.
void registerTaxpayer(rt::Functions& f);

}  // namespace shell::taxpayer
