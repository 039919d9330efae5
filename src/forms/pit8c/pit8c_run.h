#pragma once
// The PIT-8C information run (PIT8C_nn, the rows of `kEditions`): the shared annual skeleton with,
// per person, the kinds of income, the tax chain, the checks and the
// official form or the e-declaration.

#include "forms/pit8c/pit8c_edition_table.h"
#include "rt/functions.h"
#include "rt/value.h"

namespace forms::pit8c {

// The row of an edition; rt::Error for one the form does not have.
const Pit8cEdition& pit8cEdition(int number);

void runPit8c(const Pit8cEdition& edition, const rt::Value& oryginal);

// Every edition's run and builder by the names of its row.
void registerPit8c(rt::Functions& f);

}  // namespace forms::pit8c
