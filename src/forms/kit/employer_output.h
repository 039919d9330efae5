#pragma once
// The outputs of an employer's annual declaration (PIT-4R, PIT-8AR) from
// its finished box vector: the official form, the text print with the
// correction's justification, and the e-declaration; and the device the
// text print of every employer's declaration (the PIT-4's too) goes to.

#include <cstddef>
#include <string>

#include "forms/kit/monthly_rows.h"
#include "forms/kit/run_report.h"

namespace family::screen {
class DeviceScope;
}

namespace forms {

// The official form `code`: the NIP of cell 1 without its hyphens, and
// `pl_wyd_org` true for the time of the print only.  The name cells shown
// with "&" are cell 6 and the appended long-name cell `longNameCell`.
// A form that could not be written is the run's record's
// (document::RunFiles), which the report tells.
void employerOfficialForm(const std::string& code, const std::string& storedTitle, size_t longNameCell);

// The text print: `pages` pages of the text template `code`, with the page
// chooser (titled `chooserTitle`) and the return to the first page when
// `pl_pytaj_nr` asks for them, then the correction's justification the
// run keeps when `justification`.  A chooser given up ends the print
// with the pages before it, and the report says which pages the print
// lacks.  It goes to the device the run opened;
// under the family's picker the run opens none, so the print opens its own
// and closes it however the print ends; one that cannot be had is the
// run's report's.
void employerTextPrint(RunContext& context, const std::string& code, const char* chooserTitle, int pages,
                       bool justification);

// The device the declaration's text print goes to: the one the run opened,
// or, under the family's picker (which opens none), `own`, chosen and
// opened now.  false when none could be had: the report says so, unless
// the system refused the print's file (the run's record says why).
bool declarationPrintDevice(RunReport& report, family::screen::DeviceScope& own);

// The e-declaration of the registered `edition` when `pl_edekl` says so
// (3 always, 2 after a question): the appended long name, when there is
// one, replaces the name of cell 6 first.  One not written is the
// report's.
void employerEDeclaration(RunReport& report, const declaration::DeclarationEdition& edition);

// The run's one declaration not made, and why (stored notation), in the
// report.
void declarationNotMade(RunReport& report, const std::string& why);

// The months of `payable` (the amount to pay, month by month) below 0,
// each with its amount, named in the report as a declaration that cannot
// be filed so; nothing when there is none.
void payableBelowZero(RunReport& report, const Months& payable);

}  // namespace forms
