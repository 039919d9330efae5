#pragma once
// EDP40_22: the electronic declaration of one employee's PIT-40 of edition
// 22, built on the open declaration tree from the run's box vector `dane`,
// `_kod_us`, `pod_kod_kraju` and MAIN_2's `druk_nip`.  False (after the
// message of the failing check) when no file is to be written.

#include <string>

#include "forms/common/xml_steps.h"
#include "rt/value.h"

namespace forms::pit40 {

bool buildPit40Declaration(const std::string& formType, int edition);

// EDP8C_07: one person's PIT-8C information of edition 7, from the same
// cells, `tabed` and MAIN_2's `druk_nip`.
bool buildPit8cDeclaration(const std::string& formType, int edition);

// The message of a declaration without the employee's tax office.
inline constexpr const char* kOfficeMissing = "Nie wypel`niony KOD urze`du skarbowego pracownika!";

}  // namespace forms::pit40
