#pragma once
// The employee walks of the PIT-11 runs.  They read the run's variables by name (`zwolniony`,
// `komunikat`, `oryginal`, `ky_tab`, `ky_index`, `ky_zakres`, `p_lpt`,
// `pl_org_pdf`, `pl_wyd_org`, `___przerwanie`) and hand each included
// employee to the edition's per-employee routine, so that the older
// editions reuse them with a routine of their own.

#include <functional>

#include "forms/common/run_report.h"
#include "forms/common/walk_support.h"

namespace forms::pit11 {

// The edition's OLD_DRUKUJ(czy_korekta): MAIN selected and positioned on
// the employee; it returns with MAIN selected on the same employee.
using EmployeeRoutine = std::function<bool(bool czyKorekta)>;

// Where the walks of the editions differ (columns of the edition table).
struct WalkRules {
    // Which employees are taken (the status above 0, or not 0).
    Inclusion inclusion = Inclusion::PositiveStatus;
    // The walk of all employees asks the next-employee question after an
    // original even while `pl_org_pdf` is true (editions without PDF copies).
    bool askUnderPdf = false;
    // The key-list walk asks it after every original, not only while
    // `pl_wyd_org` is false.
    bool keyListAsksAlways = false;
};

// The repeat/stop question after an original comes only after one that
// was printed (the run's report counts them) and names its employee.

// INFO_OLD1: every employee in the order of MAIN.
void walkAllEmployees(RunReport& report, const EmployeeRoutine& routine, bool czyKorekta, const WalkRules& rules = {});
// INFO_OLD2: the employees whose keys are in the list `ky_tab` names, in
// the order `ky_index` names.
void walkKeyList(RunReport& report, const EmployeeRoutine& routine, bool czyKorekta, const WalkRules& rules = {});
// INFO_OLD3: one employee, the one `ky_tab` holds the number of, or the
// one the picker stands on (`generator`, the picker's step).
void walkOneEmployee(RunReport& report, const EmployeeRoutine& routine, bool czyKorekta, bool generator = false,
                     const WalkRules& rules = {});

}  // namespace forms::pit11
