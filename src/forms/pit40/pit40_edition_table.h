#pragma once
// The PIT-40 editions as data: one row per edition.  The run skeleton,
// the walks and the annual calculation are shared with the PIT-8C
// (src/forms/kit); the per-employee routine is one, and what differs
// between editions is in the row.

#include <span>

#include "declaration/dispatch_table.h"
#include "forms/kit/annual_run.h"

namespace forms::pit40 {

// The form as the declaration writer, its files and the clerk's messages
// name it; every edition's declaration is registered under it.
inline constexpr declaration::DeclarationForm kForm{"PIT-40", "P40", declaration::NamedAfter::Taxpayer};

// The cells of the box vector the employee routine names (besides those of
// every annual form, annual::cells, with the residence and the foreign
// identification, and the amount cells, annual_cells.h).
namespace cells {
constexpr size_t kIncomeDeductionKind = 96;
constexpr size_t kTaxDeductionKind = 112;
}  // namespace cells

struct Pit40Edition {
    int number = 0;       // 19, 20, ...: the edition, as the menu and the writer number it
    const char* runName;  // PIT40_22: the menu's name of the run
    // The builder of the e-declaration by its public name (EDP40_22);
    // nullptr: the edition has none.
    const char* builderName;
    // PIT40_22: the file's template, data/xml/<name>.txt; nullptr: the
    // writer makes no file of this edition, and a clerk who asks for one
    // is told so once in the run.
    const char* templateName;
    const char* formCode;   // D22: the official-form layout and the text template
    const char* title;      // stored notation, the official form's title
    annual::AnnualRun run;  // the skeleton's columns (the years served among them)

    // The taxpayer's residence and foreign identification (cells 125 to
    // 128), his address by his country; without them the address is taken
    // as a Polish one whatever the country and cell 125 is the payer's
    // long name.
    bool residence = true;
    // The declaration's detailed positions are numbered this much above
    // those of edition 20 (P_23 the PIT-R mark, P_24 the cost option, ...);
    // with the residence, P_9 comes first.
    int positionShift = 0;
    bool escQuestionBeforeChecks = false;  // a second stop question after Esc, before the checks
    bool countryFromDictionary = false;    // the taxpayer's country named by SL_KRAJ
    // The kind of foreign identification on the forms: its digit, or its
    // description; and whether a resident's form shows it too.
    bool identificationKindAsDigit = false;
    bool residentShowsIdentificationKind = false;
    // A taxpayer of limited residence is not identified by a Polish number:
    // no identifier cells and no identifier label on the text print.
    bool limitedResidentWithoutPolishId = false;
    // A taxpayer without the identifier his data choose is shown by the
    // other one (without a PESEL by his NIP); with neither no form is made.
    bool identifierRequired = false;
    // The taxpayer's whole Polish address is required whatever his
    // residence and country (otherwise only of a resident living in Poland).
    bool fullAddressAlways = false;
    // The official form is printed on the blank whatever `pl_wyd_org`
    // said, and the parameter keeps that choice.
    bool officialBlankAlways = false;
    // Before the e-declaration cells 127 and 128 turn into the kind's digit
    // and the issuing country's code.
    bool declarationIdentificationCodes = false;

    // The writer makes a file of this edition (it calls the builder).
    bool declaration() const { return templateName != nullptr; }
};

// Every edition, one row each, in ascending number (forms::findEdition
// finds one).
extern const std::span<const Pit40Edition> kEditions;

}  // namespace forms::pit40
