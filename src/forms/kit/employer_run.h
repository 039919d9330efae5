#pragma once
// The skeleton of every employer's declaration run (runEmployer: PIT-4R,
// PIT-8AR, PIT-4, PIT-4 DW) and its steps: the purpose of an annual
// declaration (PIT-4R, PIT-8AR) after its year, the printing device's
// variables and the question about dismissed employees, the question
// about the range the menu holds, the walk's protected block with its
// text device.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "forms/kit/payer.h"
#include "forms/kit/run_opening.h"
#include "forms/kit/run_report.h"
#include "forms/kit/walk_support.h"
#include "forms/kit/walks.h"
#include "rt/money.h"

namespace forms {

// The purpose (filing or correction) into cell 4; for a correction the
// justification (`context.justification`) when `justification`, and the
// kind of correction into `correctionKindCell` when that is not 0.  false
// when no purpose was chosen (Esc).
bool askEmployerPurpose(RunContext& context, bool justification, size_t correctionKindCell);

// The period of the annual declarations: the income year asked (none after
// Esc: false) into `context.year` and cell 2, then the purpose as above.
bool yearThenPurpose(RunContext& context, std::optional<int> year, bool justification, size_t correctionKindCell);

// MAIN selected; the printing device's variables (`rap_file` the print
// file's base name); status line 0 and the question whether dismissed
// employees are included, into `context.dismissed` ("Tak" offered first,
// Esc: no).
void askDismissedEmployees(RunContext& context, const char* printFile);

// How many employees the range the family holds takes (`ky_zakres` 2, a
// key list, or 3, one employee: chosen once in the menu's "Zakres
// pracowniko`w", in force for every run since and shown nowhere), of how
// many the walk of all would take; nothing for all employees and for the
// picker's choice, made in the run.  `one` names the one employee.
struct ChosenEmployees {
    bool oneEmployee = false;  // ky_zakres 3, else the key list
    size_t chosen = 0, all = 0;
    std::string one;
};
std::optional<ChosenEmployees> chosenEmployees(const RunContext& context, const WalkRules& rules);

// A declaration over such a range asks whether to make it of those
// employees alone, naming the range and its share ("Nie" offered first:
// false, the run ends with nothing made).
bool declarationOfChosenAgreed(const ChosenEmployees& chosen);
// "Deklaracja obejmuje wybranych pracowniko`w: 1 z 30." (stored notation).
std::string chosenShareLine(const ChosenEmployees& chosen);

// The walk inside the run's protected block: a break below it ends the
// block.  With `device` the text printing device is chosen and opened
// first, and closed however the walk ends (the PIT-2's, which prints each
// employee's statement as it goes).  A break is a stop of the run, the
// context's.
void walkInProtectedBlock(RunContext& context, bool device, const std::function<void()>& walk);

// The skeleton of every employer's declaration run (PIT-4R, PIT-8AR, PIT-4,
// PIT-4 DW), in its order:
// - the declarations switched off, the official form's blank;
// - the opening, the box vector, the form's period questions, the payer's
//   cells, the dismissed question;
// - the walk with the form's step per employee, and its declaration after
//   the walk (the text print's device, chosen before the walk, opened for
//   it);
// - the run's report.
// What a form does differently is a column here or one of its steps.
struct EmployerRun {
    const char* formCode = "";  // official-form layout and text template
    size_t cells = 0;           // the box vector before the long name
    bool textPrint = true;      // a text print on a device (else files only, RunContext::filesOnly)
    bool declarations = true;   // e-declarations: the writer's run is opened
    PayerCells payer;
    const char* printFile = "";    // `rap_file`, the text print's file
    WalkRules walk;                // employerWalk(...)
    const char* pickerTitle = "";  // the family's picker (stored notation)
    // What the declaration sums of each employee, as its window names the
    // part of the dismissed it leaves out (stored notation): "zaliczek",
    // "zryczal`towanego podatku".
    const char* taxWords = "zaliczek";
};

// The walk of an employer's declaration: no question after an original, a
// stop answered stops the run, and so does the clerk's stop key, looked
// at after the move to the next record, unless the walk has summed every
// employee of its range by then (no declaration is made of part of them);
// which employees are summed and where the key list comes from are the
// form's.
constexpr WalkRules employerWalk(Inclusion inclusion, KeyListFrom keyListFrom) {
    return {.inclusion = inclusion,
            .keyListFrom = keyListFrom,
            .questionAfterOriginal = false,
            .questionStopsRun = true,
            .stopKey = true,
            .stopTestedAfterMove = true,
            .sumsIntoDeclaration = true};
}

struct EmployerSteps {
    // The form's questions of the period and the purpose, the cells they
    // give and `context.year`; false ends the run (Esc).
    std::function<bool(RunContext&)> askPeriod;
    // After the payer's cells: what the form asks before the walk.
    std::function<void()> beforeWalk;
    EmployeeStep employee;
    std::function<void()> declare;
    // The tax the employee on whom MAIN stands would add to the declaration
    // (taxWords), asking nothing: summed over the dismissed the walk does
    // not take, and named in the run's window.
    std::function<rt::Money()> dismissedTax;
};

// The run of one edition, opened as `form` (its title, whether it prints
// originals).  One over the range the family holds (chosenEmployees) is
// made only at the clerk's word, and says so in its window and in its
// questions about the files it would replace; one that leaves out the
// dismissed names the tax it so lacks.
void runEmployer(FormRun& form, const EmployerRun& run, const EmployerSteps& steps);

// An employer's annual declaration (PIT-4R, PIT-8AR): where its form keeps
// what the kit fills by an edition's row, and what else the form names.
struct AnnualDeclarationForm {
    // The signatory's first name, surname and position (where the edition
    // has one), the first tick of the 2020 months, the kind of correction.
    size_t signerFirst = 0, signerSurname = 0, signerPosition = 0;
    size_t covid = 0;
    size_t correctionKind = 0;
    const char* printFile = "";  // `rap_file`, the text print's file
    KeyListFrom keyListFrom = KeyListFrom::VariableNamed;
    const char* pickerTitle = "";       // the family's picker (stored notation)
    const char* taxWords = "zaliczek";  // EmployerRun::taxWords
};

// The payer's cells of an edition: the employer's (employer_payer.h) with
// the form's signatory, its position where the edition has it, the
// edition's 2020 months and its REGON in the name.
PayerCells annualDeclarationPayer(const AnnualDeclarationForm& form, bool signerPosition, int covidCells,
                                  bool regonInName);
template <class Row>
PayerCells annualDeclarationPayer(const AnnualDeclarationForm& form, const Row& e) {
    return annualDeclarationPayer(form, e.signerPosition, e.covidCells, e.regonInName);
}

// What the form does in an annual declaration's run: its income year
// (none after Esc), its sum of each employee, its declaration after the
// walk.
struct AnnualDeclarationSteps {
    std::function<std::optional<int>()> askYear;
    EmployeeStep employee;
    std::function<void()> declare;
    std::function<rt::Money()> dismissedTax;  // EmployerSteps::dismissedTax
};

// The run of an annual declaration: the year, then the purpose (with the
// justification and the kind of correction where the edition asks them),
// the payer, the walk summing every employee, the declaration.
void runAnnualDeclaration(FormRun& form, const EmployerRun& run, bool justification, size_t correctionKindCell,
                          const AnnualDeclarationSteps& steps);
// The same for the edition `e` of the form: its layout, box vector,
// payer's cells, the employees it sums and its purpose's questions from
// its row.
template <class Row>
void runAnnualDeclaration(FormRun& form, const AnnualDeclarationForm& how, const Row& e, bool textPrint,
                          const AnnualDeclarationSteps& steps) {
    runAnnualDeclaration(form,
                         {.formCode = e.formCode,
                          .cells = static_cast<size_t>(e.cells),
                          .textPrint = textPrint,
                          .payer = annualDeclarationPayer(how, e),
                          .printFile = how.printFile,
                          .walk = employerWalk(e.inclusion, how.keyListFrom),
                          .pickerTitle = how.pickerTitle,
                          .taxWords = how.taxWords},
                         e.justification, e.correctionKind ? how.correctionKind : 0, steps);
}

}  // namespace forms
