#pragma once
// The PIT-8C editions as data: one row per edition.  The run skeleton,
// the walks and the tax chain of the annual calculation are shared with
// the PIT-40 (src/forms/kit); what differs between editions is in the
// row.

#include <span>

#include "declaration/dispatch_table.h"
#include "forms/kit/annual_run.h"

namespace forms::pit8c {

// The form as the declaration writer, its files and the clerk's messages
// name it; every edition's declaration is registered under it.
inline constexpr declaration::DeclarationForm kForm{"PIT-8C", "P8C", declaration::NamedAfter::Taxpayer};

// The cells of the box vector the per-person routine and the builder name
// (besides those of every annual form, annual::cells).
namespace cells {
constexpr size_t kCompanyName = 125;  // the payer's name and REGON
constexpr size_t kFirstKind = 126;    // three kinds: name, whole złoty, grosze each
constexpr size_t kKindsTotal = 135;   // their total, whole złoty and grosze
constexpr size_t kKinds = 3;
}  // namespace cells

struct Pit8cEdition {
    int number = 0;            // 7, 8, ...: the edition, as the menu and the writer number it
    const char* runName;       // PIT8C_07: the menu's name of the run
    const char* builderName;   // EDP8C_07: the writer's builder
    const char* templateName;  // PIT8C_07: data/xml/<name>.txt
    const char* formCode;      // C07: the official-form layout
    const char* title;         // stored notation, the official form's title
    annual::AnnualRun run;     // the skeleton's columns (the years served among them)
    // The official form is printed on the blank whatever `pl_wyd_org`
    // said, and the parameter keeps that choice.
    bool officialBlankAlways = false;
    // The correction's justification goes into the
    // declaration's attachment (Zalaczniki, P_13).
    bool justificationAttachment = false;
};

// Every edition, one row each, in ascending number (forms::findEdition
// finds one).
extern const std::span<const Pit8cEdition> kEditions;

}  // namespace forms::pit8c
