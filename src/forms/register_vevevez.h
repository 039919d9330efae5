#pragma once
// Every layer's by-name functions of the tax program, registered in the
// order of the layers: the program, its tests and its benchmarks call this
// one function, so that none of them misses a layer or a form.

#include "rt/functions.h"

namespace forms {

void registerVevevez(rt::Functions& f);

}  // namespace forms
