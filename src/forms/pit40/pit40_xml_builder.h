#pragma once
// EDP40_nn, of the rows of `kEditions` with a builder: the electronic declaration of one
// employee's PIT-40 of an edition, built on the open declaration tree from
// the run's box vector `dane`, its office code, taxpayer country and
// justification (RunContext) and MAIN_2's `druk_nip`.  False (after the message of the failing check)
// when no file is to be written.

#include <string>

#include "forms/pit40/pit40_edition_table.h"

namespace forms::pit40 {

bool buildPit40Declaration(const Pit40Edition& edition, const std::string& formType);

}  // namespace forms::pit40
