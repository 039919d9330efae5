#pragma once
// The employee walks of the annual runs (PIT-40, and the PIT-8C built on
// the same code): all employees, a list of keys, one employee.  They read
// the run's variables by name (`zwolniony`, `oryginal`, `komunikat`,
// `ky_tab`, `ky_index`, `ky_zakres`, `p_lpt`, `___przerwanie`) and hand
// each employee that qualifies to the edition's per-employee routine.

#include <functional>

#include "forms/common/run_report.h"
#include "forms/common/walk_support.h"

namespace forms::annual {

// The per-employee routine: MAIN selected and positioned on the employee.
// A stop of the run leaves it by rt::Break.
using EmployeeRoutine = std::function<void(bool czyKorekta)>;

// Which employees a walk takes (the edition's column): editions 19 to 21
// of the PIT-40 and 07 of the PIT-8C also take a negative status whatever
// the answer about dismissed employees.
using forms::Inclusion;

// On the Windows printer the question after a person comes only after a
// form printed for him (the run's report counts them).
void walkAll(RunReport& report, const EmployeeRoutine& routine, Inclusion test, bool czyKorekta);      // OBL_40_1
void walkKeyList(RunReport& report, const EmployeeRoutine& routine, Inclusion test, bool czyKorekta);  // OBL_40_2
// OBL_40_3: the employee `ky_tab` names, or under the picker (`generator`)
// the one it stands on.
void walkOne(RunReport& report, const EmployeeRoutine& routine, Inclusion test, bool czyKorekta, bool generator);

}  // namespace forms::annual
