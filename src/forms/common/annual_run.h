#pragma once
// The skeleton of the annual per-person runs (the PIT-11 information, the
// PIT-40 annual calculation and the PIT-8C information): the plant, the
// tables, the questions (year, dismissed employees, purpose), the payer's
// cells, the walk chosen by `ky_zakres` and the device, with the form's
// per-person routine called for every person the walk takes.  What the
// skeleton does differently for a form is a column of AnnualRun; what a
// form alone asks or fills is a step of AnnualSteps, called at its named
// point.

#include <functional>
#include <string>

#include "family/tax_scale.h"
#include "forms/common/annual_cells.h"
#include "forms/common/walks.h"
#include "forms/common/income_year.h"
#include "forms/common/payer.h"
#include "forms/common/run_opening.h"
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
    WalkRules walk{};                   // which employees the walks take, and where the walks differ
    bool payerAddressCheck = false;     // the payer's address is checked before the walk
    bool justification = false;         // a correction asks for its justification
    const char* justificationTitle = "";  // the title of its window ("" for the default)
    bool countryDictionary = false;     // SL_KRAJ opened with the run's tables
    const char* pickerTitle = "";       // the family's picker's title
    const char* layoutCode = "";        // the official form (its print origin under the picker's F4)

    // Where the PIT-11 information runs otherwise (set off for the PIT-40
    // and the PIT-8C).
    // The run is refused while another user works in the family's entry.
    bool refusedWhileEntryLocked = true;
    // The annual differences are written into DANE_WE (its table opened
    // for writing, `kod_r` the payroll item they go to); otherwise the run
    // only reads (the information tables, SL_KRAJ among them).
    bool writesDifferences = true;
    // The family's income-tax function tables are prepared for the run.
    bool functionTables = true;
    // MAIN in the order the clerk chose (`kav_alfa`: by name), not as left.
    bool clerksEmployeeOrder = false;
    const char* printFile = "rozlicz ";  // the text print's file (`rap_file`)
    // The owner warning looks at the working date's year before the year
    // is asked, and the payer part warns no more.
    bool ownerWarnedOfWorkingYear = false;
    // The income year is asked (an edition that prints each employee's
    // income period asks none, and keeps the year offered).
    bool asksYear = true;
    // The information number (`nr_info`, 1 to 99) asked after the year and
    // written into this cell; 0: none.
    size_t infoNumberCell = 0;
    // The refusal of a payer without his address names the fields to
    // check.
    bool payerAddressNamesFields = true;
    // The payer's cells; nullptr: payerCells(run).
    const PayerCells* payer = nullptr;
    // Esc at the purpose or at the justification asks whether to stop the
    // whole run.
    bool escAtPurposeAsksStop = false;
    // A text print the walk needs: a device not chosen or not opened ends
    // the run before its walk (otherwise the walk goes on without it).
    bool walkNeedsDevice = false;
    // The walk of all employees reads `pl_org_pdf` as a logical: anything
    // else counts as false, and one not there is made false.
    bool pdfSwitchReadAsLogical = false;
    // Esc at the year or the information number releases the family's
    // function tables, whoever prepared them.
    bool givingUpReleasesFunctionTables = false;
};

// What a form does in the run: per person, and optionally at these points
// of the run, in its order:
// - atStart: the run's tables open, the plant found, the employees
//   related, before the year (a step that stops the run's context ends
//   the run there);
// - afterPayer: the payer's cells written and his address checked (may
//   stop the run); `naturalPerson` says who the payer is;
// - beforePurpose: after the dismissed-employees question;
// - beforeWalk: the device open, before the walk;
// - atEnd: after the walk, its files on disk;
// - atExit: on every way out once the tables are open, before they close.
struct AnnualSteps {
    std::function<void(RunContext&, bool czyKorekta)> person;
    std::function<void(RunContext&)> atStart, atEnd;
    std::function<void(RunContext&, bool naturalPerson)> afterPayer = {};
    std::function<void(RunContext&)> beforePurpose = {}, beforeWalk = {}, atExit = {};
};

// The run of one edition, opened as `form` (its title, whether it prints
// originals).  The walks ask the next-employee question only after a
// printed form, and a run that got to its walk ends with its report.
void runAnnual(FormRun& form, const AnnualRun& run, const AnnualSteps& steps);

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

// The clerk's stop question (kStopQuestion or kStopAllQuestion) and the
// run's stop a yes asks for.  A run stopped already (by an earlier answer,
// or by what cannot go on, as an undetermined residence) asks nothing: no
// answer could take its stop back.  Whether this answer stopped it.
bool askStop(RunContext& context, const char* question);
// After failed checks, outside the run of one employee: the question
// whether to stop for all, as askStop.
void askStopAfterFailedChecks(RunContext& context);

// The person passed over in `report` for the checks that failed.
void passOverFailedChecks(RunReport& report, const PersonChecks& checks);

// The declaration's message where the person's tax office has no code.
extern const char* const kOfficeMissing;  // "Nie wypel`niony KOD urze`du skarbowego pracownika!"

// The user's income-tax table (`pl_tabela`) prepared; nullptr when none is
// chosen or it could not be prepared.
const family::TaxTable* chosenTaxTable();

}  // namespace forms::annual
