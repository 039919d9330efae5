#pragma once
// EDP40_22: the electronic declaration of one employee's PIT-40 of edition
// 22, built on the open declaration tree from the run's box vector `dane`,
// `_kod_us`, `pod_kod_kraju` and MAIN_2's `druk_nip`.  False (after the
// message of the failing check) when no file is to be written.

#include <string>

namespace forms::pit40 {

bool buildPit40Declaration(const std::string& formType, int edition);

}  // namespace forms::pit40
