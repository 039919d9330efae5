#pragma once
// The e-declarations setting `pl_edekl` ("Tworzenie e-deklaracji": 1 "Nie
// tworzyc`", 2 "Po zapytaniu", 3 "Zawsze") as the runs read it.  With a
// run's report, declarationWanted(RunReport&, bool) of run_report.h.

namespace forms {

// Whether a declaration is to be made now ("Zawsze", or "Po zapytaniu" and
// a yes to the question).
bool declarationWanted();
// For a run that would make nothing but e-declarations: with them switched
// off (`pl_edekl` "Nie tworzyc`") the clerk is told so and where to switch
// them on, and true is answered (the run then ends).
bool declarationsSwitchedOff();

}  // namespace forms
