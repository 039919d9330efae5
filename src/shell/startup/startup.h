#pragma once
// The start of the tax program: the text window (APPSYS), the program-wide
// variables of the main procedure (MAIN), the working context and the
// public parameters (TOTAL_POD), the hand-over to the family's main loop
// and the end.
//
// Everything the program does runs inside MAIN, so MAIN's privates (the
// `pl_` parameters, the menu and picker variables) are seen by every
// routine for the whole run, like the publics that TOTAL_POD declares.

#include "rt/value.h"
#include "rt/vars.h"
#include "shell/system_today.h"

namespace shell {

// APPSYS: the public `TorEkran` and the program's text window with its
// title.
void openProgramWindow();

// MAIN's own variables for the life of the scope: a private frame with the
// fifteen `pl_` parameters and their defaults, the twelve menu and picker
// variables without a value, then (after the palette and the national-
// letter mode) the public `modyfikacja`.  The frame goes with the scope.
class MainScope {
public:
    MainScope();
    MainScope(const MainScope&) = delete;
    MainScope& operator=(const MainScope&) = delete;

private:
    rt::PrivateFrame frame_;
};

// TOTAL_POD: the picker and range defaults, the start screens, the
// company and payroll data, the public parameters with their defaults
// (the period: the previous calendar year by `today`), then the saved
// parameters over them.  False only when the company cannot be loaded
// (the user has been told): a program without its working context has
// nothing to work on and nowhere to keep its parameters.
bool setUpProgram(rt::Date today);
inline bool setUpProgram() { return setUpProgram(systemToday()); }

// The public parameters of TOTAL_POD with their defaults for `today`
// (step 9 alone, for callers that set up a context of their own).
void declarePublicParameters(rt::Date today);

// MAIN: APPSYS must have run.  Declares, sets up, runs the family's main
// loop under the program name "vevevez" and ends through the family's
// program end (which ends the process unless a hook replaces it).
void runMain();

}  // namespace shell
