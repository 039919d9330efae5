#pragma once
// The employee walks of the PIT-11 runs.  They read the run's variables by name (`zwolniony`,
// `komunikat`, `oryginal`, `ky_tab`, `ky_index`, `ky_zakres`, `p_lpt`,
// `pl_org_pdf`, `pl_wyd_org`, `___przerwanie`) and hand each included
// employee to the edition's per-employee routine, so that the older
// editions reuse them with a routine of their own.

#include <functional>

namespace forms::pit11 {

// The edition's OLD_DRUKUJ(czy_korekta): MAIN selected and positioned on
// the employee; it returns with MAIN selected on the same employee.
using EmployeeRoutine = std::function<bool(bool czyKorekta)>;

// INFO_OLD1: every employee in the order of MAIN.
void walkAllEmployees(const EmployeeRoutine& routine, bool czyKorekta);
// INFO_OLD2: the employees whose keys are in the list `ky_tab` names, in
// the order `ky_index` names.
void walkKeyList(const EmployeeRoutine& routine, bool czyKorekta);
// INFO_OLD3: one employee, the one `ky_tab` holds the number of, or the
// one the picker stands on (`generator`, the picker's step).
void walkOneEmployee(const EmployeeRoutine& routine, bool czyKorekta, bool generator = false);

// The repeat/stop question after an original: 1 next, 2 again, 3 or 0 stop.
int askRepeatOrStop();

}  // namespace forms::pit11
