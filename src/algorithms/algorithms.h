#pragma once
// The algorithm subsystem's functions reached by name.

#include "rt/functions.h"

namespace algorithms {

// KWOTA, KWOTA2, SKLADNIK, MOJ_SKLADNIK, SKLADNIK2, CZY_LICZBA and the
// lookups of the family's declarations DAJ_Z_ARCH, DAJ_Z_SL, CZY_OBL,
// CZY_CH_ZUS, CZY_CH_ZK.
void registerEngine(rt::Functions& f);

// Everything of the subsystem that is reached by name: the engine and the
// algorithm editor (its five entry functions and the helpers of its screens).
void registerAlgorithms(rt::Functions& f);

}  // namespace algorithms
