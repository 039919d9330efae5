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

// What the builders of the annual forms share.
// The digit of a tick cell ("@1" gives "1").
std::string digitOf(size_t cell);
// dd.mm.yyyy as yyyy-mm-dd.
std::string isoDate(const std::string& d);
// A pair of cells (whole złoty, grosze) as one amount; zero when either
// holds no number.
rt::Value pair(size_t cell);
// The payer (Podmiot1's content): a natural person from cell 6 (surname,
// first name, birth date), any other payer from `companyNameCell` (name,
// REGON after the last comma).
void payerSection(XmlSteps& s, size_t companyNameCell);
// Opens the declaration and writes its header (form code with its
// attributes, variant, purpose from cell 4, the year, the tax office) and
// the payer (Podmiot1, see payerSection); `form` is "PIT-40" or "PIT-8C".
void headerAndPayer(XmlSteps& s, const char* form, const std::string& formType, int edition, const rt::Value& year,
                    size_t companyNameCell);

}  // namespace forms::pit40
