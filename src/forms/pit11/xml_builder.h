#pragma once
// EDP11_25 / EDP11_26 / EDP11_27: the PIT-11 e-declaration builder of
// editions 25 to 27.  It fills the open declaration tree from the run's
// `dane`, `_kod_us`, `pod_kod_kraju` and MAIN_2 `druk_nip`; the edition
// reaches it only as `edition` (the header's variant and system code).

#include <string>

namespace forms::pit11 {

bool buildDeclaration(const std::string& formType, int edition);
// EDP11_23 and EDP11_24: the builders of editions 23 and 24.
bool buildDeclaration23(const std::string& formType, int edition);
bool buildDeclaration24(const std::string& formType, int edition);

}  // namespace forms::pit11
