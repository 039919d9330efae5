#pragma once
// The skeleton every form run is built on, for the steps the runs share:
// the check of the printer for originals, the chosen plant, the device
// variables of the text print, the question about dismissed employees and
// the walk the family's range chooses.  A run calls them in its order and
// gives what it does per employee and at the end.

#include <functional>

#include "family/screen/print_front.h"
#include "forms/kit/run_report.h"
#include "rt/error.h"
#include "rt/value.h"

namespace forms {

// A closure the family's routines evaluate (the picker's step, its end).
rt::Value block(std::function<void()> f);

// Originals need the Windows printer: on a printer port (`p_lpt` not 10,
// with `pl_wyd_org`) the clerk is told so and false is answered.
bool originalsPossible(bool oryginal);

// The chosen enterprise and plant (`p_przds`, `p_zkld`) found in the run's
// open tables; otherwise the clerk is told to choose them again and false
// is answered.
bool plantFound();

// The text print's device variables of the run (`dev_ss`, `dev_ll`,
// `dev_lp`, `urzadzenie`, `rap_file`, `p_eject`), the print file named
// `rapFile`.
void declareDeviceVariables(const char* rapFile);

// "Czy uwzgle`dniac` pracowniko`w zwolnionych ?" under the status line of
// the run: whether dismissed employees are taken (Esc: no), into the run's
// RunContext::dismissed (and the report knows it was asked).  "Nie" is
// offered first, "Tak" where `yesFirst` (a declaration that leaves them
// out lacks the tax they paid).
void askDismissed(RunContext& context, bool yesFirst = false);

// The text print's device for the walk, chosen (WYB_URZ) and opened when
// the run prints one.
void openWalkDevice(family::screen::DeviceScope& device, bool prints);

// The walks of a run by the family's range (`ky_zakres`): 1 all employees,
// 2 the key list, 3 one employee, 4 the family's picker, which calls
// `pickerStep` for each employee it stands on and `pickerEnd` (when
// given) after the last, and offers nobody more once `stopped` (when
// given) holds.
struct RangeWalks {
    std::function<void()> all, keyList, one;
    const char* pickerTitle = "";  // stored notation
    const char* layoutCode = "";   // the official form the walk prints (its origin under F4)
    std::function<void()> pickerStep, pickerEnd;
    std::function<bool()> stopped;  // the run's stop
};
void walkRange(const RangeWalks& walks, bool oryginal);

// An error met below the run's walk (a file that cannot be read on the
// way, a value that does not read): the run stops at it, and its window
// tells the error with what the run wrote before it, as the window of
// every run's end does.
void stopOnError(RunContext& context, const rt::Error& error);

}  // namespace forms
