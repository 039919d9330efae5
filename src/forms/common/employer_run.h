#pragma once
// The steps of an employer's annual declaration run (PIT-4R, PIT-8AR)
// between its year and its walk, and the walk's protected block: the
// purpose of the declaration, the printing device's variables and the
// question about dismissed employees, the walk with its text device.

#include <cstddef>
#include <functional>

#include "forms/common/run_report.h"

namespace forms {

// The purpose (filing or correction) into `czy_korekta` and cell 4; for a
// correction the justification (`tabed1`) when `justification`, and the
// kind of correction (`rodz_korekty`) into `correctionKindCell` when that
// is not 0.  false when no purpose was chosen (Esc).
bool askEmployerPurpose(bool justification, size_t correctionKindCell);

// MAIN selected; the printing device's variables (`rap_file` the print
// file's base name); status line 0 and the question whether dismissed
// employees are included, into `zwolniony` (Esc: no).
void askDismissedEmployees(const char* printFile);

// The walk inside the run's protected block, in one algorithm engine: a
// break below it ends the block.  With `device` the text printing device is
// chosen and opened first, and closed however the walk ends.  With
// `emphasis` the emphasis strings (`u_on`, `u_off`, `s_on`, `s_off`) are
// set after the choice, from the device's sequences when it prints them.
// A break is a stop of the run, the report's.
void walkInProtectedBlock(RunReport& report, bool device, bool emphasis, const std::function<void()>& walk);

}  // namespace forms
