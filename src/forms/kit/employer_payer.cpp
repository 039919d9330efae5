/*
 * Maps the payer's fields to the declaration's first cells; fields not set here keep the defaults
 * of `PayerCells` until a form sets them.
 */
#include "forms/kit/employer_payer.h"

namespace forms {

PayerCells employerPayerCells() {
    PayerCells c;
    c.nip = employer_cell::kPayerNip;
    c.kind = employer_cell::kPayerKind;
    c.name = c.personName = employer_cell::kPayerName;
    c.address = employer_cell::kAddress;
    c.postCode = employer_cell::kPostCode;
    c.post = employer_cell::kPost;
    c.office = employer_cell::kTaxOffice;
    c.appendLongName = true;
    return c;
}

}  // namespace forms
