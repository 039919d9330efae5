#pragma once
// The PIT-40 annual calculation run of editions 21 and 22 (PIT40_21,
// PIT40_22): the questions, the payer's cells, the walk and, per employee,
// the amounts, the calculation, the taxpayer's cells, the checks and the
// difference written back to the payroll.

#include "forms/common/income_year.h"
#include "forms/common/walk_support.h"
#include "rt/functions.h"
#include "rt/value.h"

namespace forms::pit40 {

struct Pit40Edition {
    int number;                  // 21, 22
    Inclusion inclusion;         // 21: a negative status is taken whatever the answer (NonZeroStatus)
    bool payerAddressCheck;      // 21: the payer's address is checked before the walk
    bool justification;          // 21: a correction asks for its justification
    bool escQuestionBeforeChecks;  // 22: a second stop question after Esc
    bool countryFromDictionary;  // 22: the taxpayer's country named by SL_KRAJ
    // The PIT-8C information runs on this skeleton as edition 21 does, with
    // these points changed; the PIT-40 editions keep the defaults.
    // The income years the edition is filed for (not known for 21, 22 and
    // the PIT-8C 07: any year but 0) and the edition's name in the refusal.
    IncomeYears years{};
    const char* yearsTitle = "";
    size_t boxes = 129;          // cells of `dane` before the payer's long name
    size_t companyNameCell = 6;  // name and REGON of a payer that is not a natural person
    bool sameXml = false;        // files only: no printing device, the checks speak of the file
    const char* pickerTitle = "Wydruk rozliczenia PIT - 40";
    // The per-person routine; nullptr: the PIT-40 employee's.
    void (*person)(const Pit40Edition& edition, bool czyKorekta) = nullptr;
};
const Pit40Edition& pit40Edition(int number);
// PIT-8C edition 7.
const Pit40Edition& pit8cEdition();

void runPit40(const Pit40Edition& edition, const rt::Value& oryginal);

// PIT40_21, PIT40_22, PIT8C_07 and the builders EDP40_22, EDP8C_07 by name.
void registerPit40(rt::Functions& f);

}  // namespace forms::pit40
