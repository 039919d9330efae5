#pragma once
// EDP8C_nn, of every row of `kEditions`: the electronic declaration of one person's PIT-8C information,
// built on the open declaration tree from the run's box vector `dane`,
// its office code, taxpayer country and justification (RunContext) and
// MAIN_2's `druk_nip`.  False (after the message of the
// failing check) when no file is to be written.

#include <string>

namespace forms::pit8c {

bool buildPit8cDeclaration(const std::string& formType, int edition);

}  // namespace forms::pit8c
