#pragma once
// The skeleton of the annual per-person runs (the PIT-40 annual
// calculation and the PIT-8C information): the plant, the function
// tables, the questions (year, dismissed employees, purpose), the payer's
// cells, the walk chosen by `ky_zakres` and the device, with the form's
// per-person routine called for every person the walk takes.  What the
// skeleton does differently for a form is a column of AnnualRun.

#include <functional>
#include <string>

#include "family/tax_scale.h"
#include "forms/common/annual_cells.h"
#include "forms/common/annual_walks.h"
#include "forms/common/income_year.h"
#include "forms/common/payer.h"
#include "forms/common/run_report.h"
#include "rt/value.h"

namespace forms::annual {

struct AnnualRun {
    // The income years the edition is filed for (not known: any year but
    // 0) and the edition's name in the refusal of another year.
    IncomeYears years{};
    const char* yearsTitle = "";
    size_t boxes = 129;                 // cells of `dane` before the payer's long name
    size_t companyNameCell = 6;         // name and REGON of a payer that is not a natural person
    bool sameXml = false;               // files only: no printing device, the checks speak of the file
    Inclusion inclusion = Inclusion::PositiveStatus;  // which employees the walks take
    bool payerAddressCheck = false;     // the payer's address is checked before the walk
    bool justification = false;         // a correction asks for its justification
    const char* justificationTitle = "";  // the title of its window ("" for the default)
    bool countryDictionary = false;     // SL_KRAJ opened with the run's tables
    const char* pickerTitle = "";       // the family's picker's title
    const char* layoutCode = "";        // the official form (its print origin under the picker's F4)
};

// What a form does in the run: per person, and optionally once before the
// questions (the run's tables open, the plant found) and once after the
// walk (its files on disk).
struct AnnualSteps {
    std::function<void(RunContext&, bool czyKorekta)> person;
    std::function<void(RunContext&)> atStart, atEnd;
};

// The run of one edition named `storedTitle`: `oryginal` asks for the
// official form.  The walks ask the next-employee question only after a
// printed form, and a run that got to its walk ends with its report.
void runAnnual(const std::string& storedTitle, const AnnualRun& run, const AnnualSteps& steps,
               const rt::Value& oryginal);

// The payer's cells of the forms: the plant's NIP for either kind of payer,
// the company's name and the long name with the REGON, the signatory in
// cells 118 and 119; the long name appended.
PayerCells payerCells(const AnnualRun& run);

// The questions every annual form asks of a person.
extern const char* const kStopQuestion;      // "Czy przerwac` wydruk deklaracji dla pracowniko`w ?"
extern const char* const kStopAllQuestion;   // "... dla wszystkich pracowniko`w ?"

// The person's checks of every annual per-person form (the PIT-11, the
// PIT-40, the PIT-8C): the taxpayer's address (cells 22 to 31), the tax
// office (cell 3), the identifier as the form's rule wants it and the cost
// option.  All run, so one person may see every message; what failed is
// told apart for the run's report.  Where the forms differ is a column of
// PersonCheckRules.
enum class AddressRule {
    Full,               // the whole Polish address
    FullButPostOffice,  // the whole Polish address but the post office
    Short,              // country, code, town and house
};
enum class IdentifierRule {
    None,
    PeselOrNip,  // the identifier the forms show (cell 120: the PESEL or the NIP)
    AnyNumber,   // a PESEL, a NIP or the foreign number in `foreignIdCell`: no form names him otherwise
};
struct PersonCheckRules {
    AddressRule address = AddressRule::Short;
    IdentifierRule identifier = IdentifierRule::None;
    size_t foreignIdCell = 0;
    // What the clerk is told where the office is missing (stored notation).
    const char* officeMissing = "Nie przypisano urze`du skarbowego.";
    // The missing cost option told as a list of lines (the PIT-11's box),
    // not as one message.
    bool costsToldAsList = false;
};
struct PersonChecks {
    bool dataMissing = false;   // the address, the tax office or the cost option
    bool noIdentifier = false;  // no identifier the rule wants
    bool passed() const { return !dataMissing && !noIdentifier; }
};
PersonChecks personChecks(const PersonCheckRules& rules);
// The PIT-40's and PIT-8C's rules: the whole Polish address when
// `fullAddress`, otherwise country, code, town and house; cell 120 when
// `identifierRequired`.
PersonChecks personChecks(bool fullAddress, bool identifierRequired = false);

// After failed checks, outside the run of one employee: the question
// whether to stop for all, and the run's stop it asks for.
void askStopAfterFailedChecks(RunContext& context);

// The person passed over in `report` for the checks that failed.
void passOverFailedChecks(RunReport& report, const PersonChecks& checks);

// The declaration's message where the person's tax office has no code.
extern const char* const kOfficeMissing;  // "Nie wypel`niony KOD urze`du skarbowego pracownika!"

// The user's income-tax table (`pl_tabela`) prepared; nullptr when none is
// chosen or it could not be prepared.
const family::TaxTable* chosenTaxTable();

}  // namespace forms::annual
