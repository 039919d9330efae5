#pragma once
// What the electronic declarations of the annual per-person forms (PIT-40,
// PIT-8C) share: the header and the payer from the box vector `dane`.

#include <string>

#include "forms/common/xml_steps.h"
#include "rt/value.h"

namespace forms::annual {

// Cell i of `dane`; nil when there is no such cell.
const rt::Value& cellOrNil(size_t i);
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

}  // namespace forms::annual
