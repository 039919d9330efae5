#pragma once
// The PIT-11 run of every edition (PIT11_nn, the rows of `kEditions`) on the annual
// forms' skeleton (annual::runAnnual), the edition chosen by the row it is
// given.

#include <functional>

#include "forms/kit/payer.h"
#include "forms/pit11/pit11_edition_table.h"
#include "rt/functions.h"
#include "rt/value.h"

namespace forms::pit11 {

// The run for `oryginal` as the menu passed it (anything but a logical
// counts as false).  The employees go through the edition's walks to
// `routine` (by default the edition's OLD_DRUKUJ), told whether the forms
// correct those filed before.
void runPit11(const Pit11Edition& edition, const rt::Value& oryginal);
void runPit11(const Pit11Edition& edition, const rt::Value& oryginal,
              const std::function<void(bool correction)>& routine);

// Where the edition keeps the payer's cells: 1, 5 to 16, the person's
// name in 119 (or in 6 with the PESEL), the NIP-or-PESEL fillers 129 and
// 130, and the long name appended where the edition has it.
PayerCells payerCells(const Pit11Edition& edition);

// The menu's runs (PIT11_nn), the writer's builders (EDP11_nn) of the rows
// of `kEditions`, and USTAW_NR_STRONY by name.
void registerPit11(rt::Functions& f);

}  // namespace forms::pit11
