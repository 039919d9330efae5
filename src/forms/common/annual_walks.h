#pragma once
// The employee walks of the annual per-person forms (the PIT-11, the
// PIT-40 and the PIT-8C): all employees, a list of keys, one employee.
// They read the family's variables by name (`oryginal`, `ky_tab`,
// `ky_index`, `ky_zakres`, `p_lpt`, `pl_org_pdf`, `pl_wyd_org`), and the
// dismissed answer from the run's context, and hand each employee that
// qualifies to the form's per-employee
// routine; the run's stop (its context's, or a stop answered to the next
// employee question, its report's) ends them after the employee at hand,
// and under the family's picker stops the picker too (the run's
// RangeWalks::stopped reads it).  Where the forms' walks differ is a
// column of WalkRules.

#include <functional>

#include "forms/common/run_report.h"
#include "forms/common/walk_support.h"

namespace forms::annual {

// The per-employee routine: MAIN selected and positioned on the employee;
// it returns with MAIN selected on the same employee.  `czyKorekta`: the
// form corrects one filed before.  A stop of the whole run asked for in
// the routine is the run context's (RunContext::stop); a routine that
// cannot finish its employee leaves by rt::Break, which the run catches as
// a stop.
using EmployeeRoutine = std::function<void(bool czyKorekta)>;

using forms::Inclusion;

// Where the walks of the forms and editions differ (columns of the
// edition tables).
struct WalkRules {
    // Which employees are taken (the status above 0, or not 0).
    Inclusion inclusion = Inclusion::PositiveStatus;
    // The walk of all employees prints originals one after another without
    // the next-employee question while `pl_org_pdf` is true (the PIT-11's
    // editions with PDF copies).
    bool continuousUnderPdf = false;
    // The key-list walk asks the question after every original, not only
    // while `pl_wyd_org` is false.
    bool keyListAsksAlways = true;
    // An Esc left from the last dialog, met before the next employee of
    // the walk of all, asks whether to stop for all; the employee at hand
    // is passed over in this pass whatever the answer (the PIT-11).
    bool escAsksStop = false;
};

// On the Windows printer the question after an original comes only after
// a form printed for him (the run's report counts them) and names him.

// Every employee in the order of MAIN (INFO_OLD1, OBL_40_1).
void walkAll(RunContext& context, const EmployeeRoutine& routine, bool czyKorekta, const WalkRules& rules);
// The employees whose keys are in the list `ky_tab` names, in the order
// `ky_index` names (INFO_OLD2, OBL_40_2).
void walkKeyList(RunContext& context, const EmployeeRoutine& routine, bool czyKorekta, const WalkRules& rules);
// One employee: the one `ky_tab` holds the number of, or under the
// family's picker (`generator`) the one it stands on (INFO_OLD3, OBL_40_3).
void walkOne(RunContext& context, const EmployeeRoutine& routine, bool czyKorekta, bool generator,
             const WalkRules& rules);

}  // namespace forms::annual
