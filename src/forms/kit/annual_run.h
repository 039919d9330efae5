#pragma once
// The skeleton of the annual per-person runs (the PIT-11 information, the
// PIT-40 annual calculation and the PIT-8C information): the plant, the
// tables, the questions (year, dismissed employees, purpose), the payer's
// cells, the walk chosen by `ky_zakres` and the device, with the form's
// per-person routine called for every person the walk takes.  What the
// skeleton does differently for a form is a column of AnnualRun; what a
// form alone asks or fills is a step of AnnualSteps, called at its named
// point.  And the checks of a person every such form runs before his
// outputs: one list of what they found missing (PersonChecks), which the
// form, the notices and the run's window all read, so that a reason is
// never withheld by one and left untold by another.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "family/screen/print_front.h"
#include "family/tax_scale.h"
#include "forms/kit/annual_cells.h"
#include "forms/kit/income_year.h"
#include "forms/kit/payer.h"
#include "forms/kit/run_opening.h"
#include "forms/kit/run_report.h"
#include "forms/kit/walks.h"
#include "rt/value.h"

namespace forms::annual {

// What the skeleton does for every annual form, by the columns of the
// edition's row (or of the run the form makes from it).
struct AnnualRun {
    // The income years the edition is filed for (not known: any year but
    // 0) and the edition's name in the refusal of another year.
    IncomeYears years{};
    const char* yearsTitle = "";
    size_t boxes = 129;                   // cells of `dane` before the payer's long name
    size_t companyNameCell = 6;           // name and REGON of a payer that is not a natural person
    const PayerCells* payer = nullptr;    // the payer's cells; nullptr: payerCells(run)
    bool sameXml = false;                 // files only: no printing device, the checks speak of the file
    WalkRules walk{};                     // which employees the walks take, and where the walks differ
    bool payerAddressCheck = false;       // the payer's address is checked before the walk
    bool justification = false;           // a correction asks for its justification
    const char* justificationTitle = "";  // the title of its window ("" for the default)
    // The tables the run opens (run_opening.h): the annual tables, DANE_WE
    // among them for the differences, with or without SL_KRAJ; the PIT-11
    // reads only (the information tables).
    const RunTables* tables = &kAnnualTables;
    bool functionTables = true;          // the family's income-tax function tables prepared for the run
    const char* printFile = "rozlicz ";  // the text print's file (`rap_file`)
    const char* pickerTitle = "";        // the family's picker's title
    const char* layoutCode = "";         // the official form (its print origin under the picker's F4)
};

// What a form does in the run: per person, and optionally at these points
// of the run, in its order:
// - atStart: the run's tables open, the plant found, the employees
//   related, before the year (a step that stops the run's context ends
//   the run there);
// - askYear: in place of the skeleton's year question (askYear below) and
//   with it: the income year, or nullopt when the clerk gave it up (the
//   run ends);
// - naturalPayer: in place of payerIsNaturalPerson (the owner warning
//   with it): whether the payer of the year is a natural person;
// - afterPayer: the payer's cells written and his address checked (may
//   stop the run); `naturalPerson` says who the payer is;
// - beforePurpose: after the dismissed-employees question;
// - afterPurpose: the purpose and the justification asked, Esc the last
//   key where either was left by it (may stop the run);
// - openDevice: the text print's device where the form wants it open
//   before its walk, given to open (false ends the run); without it the
//   device is opened as the walk starts, and the walk goes on without one;
// - beforeWalk: the device open, before the walk;
// - beforeWalkOfAll: the walk of all employees about to start;
// - atEnd: after the walk, its files on disk;
// - atExit: on every way out once the tables are open, before they close.
struct AnnualSteps {
    std::function<void(RunContext&, bool correction)> person;
    std::function<void(RunContext&)> atStart, atEnd;
    std::function<std::optional<int>(RunContext&)> askYear = {};
    std::function<bool(int year)> naturalPayer = {};
    std::function<void(RunContext&, bool naturalPerson)> afterPayer = {};
    std::function<void(RunContext&)> beforePurpose = {}, afterPurpose = {};
    std::function<bool(family::screen::DeviceScope&)> openDevice = {};
    std::function<void(RunContext&)> beforeWalk = {}, beforeWalkOfAll = {}, atExit = {};
};

// The year the algorithm rows read, brought into the edition's years; and
// the skeleton's year question, which offers it: the year taken, nullopt
// after Esc.
int offeredYear(const AnnualRun& run);
std::optional<int> askYear(const AnnualRun& run);

// The payer's address in cells 7 to 16, the whole Polish address (the
// street and the flat may be blank), checked before the walk: false after
// its refusal, which names the parts to check when `namingFields`.
bool payerAddressGiven(bool namingFields);

// The run of one edition, opened as `form` (its title, whether it prints
// originals).  The walks ask the next-employee question only after a
// printed form, and a run that got to its walk ends with its report.
void runAnnual(FormRun& form, const AnnualRun& run, const AnnualSteps& steps);

// The payer's cells of the forms: the plant's NIP for either kind of payer,
// the company's name and the long name with the REGON, the signatory in
// cells 118 and 119; the long name appended.
PayerCells payerCells(const AnnualRun& run);

// The questions every annual form asks of a person.
// (kStopAllQuestion, for every employee still to come: questions.h.)
extern const char* const kStopQuestion;  // "Czy przerwac` wydruk deklaracji dla pracowniko`w ?"

// The person's checks of every annual per-person form (the PIT-11, the
// PIT-40, the PIT-8C): the taxpayer's address (cells 22 to 31), the tax
// office (cell 3), the identifier as the form's rule wants it and the cost
// option.  All run, so one person may see every notice.  Where the forms
// differ is a column of PersonCheckRules.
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

// One thing the checks found missing: what it is, and where (the parts of
// the address).  A reason is told by its notice as it is found, keeps the
// person's form from being made (PersonChecks::passed) and names him in
// the run's window with a few words of its notice: a new `What` is added
// here, to the checks of personChecks, and to the two switches beside them
// in annual_run.cpp (its notice, its words), where the compiler warns of
// a `What` left out (-Wswitch).
struct MissingReason {
    enum class What {
        IncomePeriod,  // the PIT-11's income period without a date (told as the dates are read)
        Address,       // the taxpayer's address: `parts`
        TaxOffice,     // cell 3
        Identifier,    // no identifier the rule wants
        Costs,         // no cost option (MAIN_2 `koszty`)
    };
    What what;
    // Address: the parts the rule requires and the cells leave blank, in
    // the order the notice names them; none where not one of them is given.
    std::vector<cells::AddressPart> parts = {};
};

// What a person's checks found missing, in the order found: the one list
// the form, the notices and the run's window read.
class PersonChecks {
public:
    PersonChecks() = default;
    explicit PersonChecks(std::vector<MissingReason> missing) : missing_(std::move(missing)) {}

    const std::vector<MissingReason>& missing() const { return missing_; }
    // Nothing missing: the person's form is made.
    bool passed() const { return missing_.empty(); }
    // The person MAIN stands on passed over in `report` for every reason:
    // the missing data in few words of its notices ("brak wymaganych
    // danych: adres (kod, miejscowos`c`), urza`d skarbowy"), a missing
    // identifier a reason of its own after them.
    void passOver(RunReport& report) const;

private:
    std::vector<MissingReason> missing_;
};
// The checks by `rules`, each reason told as it is found, after what the
// form found missing (and told) before them.
PersonChecks personChecks(const PersonCheckRules& rules, std::vector<MissingReason> earlier = {});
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

// The number the person's printed form (`carrier`: the official form or
// the text print) names him by, his PESEL or, where the forms name him by
// it, his NIP, noted in `report` for the run's end when its check digit
// (or a PESEL's birth date) is wrong: the form is printed all the same.
void checkPrintedNumber(RunReport& report, NumberCarrier carrier);

// The declaration's message where the person's tax office has no code.
extern const char* const kOfficeMissing;  // "Nie wypel`niony KOD urze`du skarbowego pracownika!"

// The user's income-tax table (`pl_tabela`) prepared; nullptr when none is
// chosen or it could not be prepared.
const family::TaxTable* chosenTaxTable();

}  // namespace forms::annual
