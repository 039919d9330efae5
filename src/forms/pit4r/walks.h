#pragma once
// The employee walks of the employer's declarations: all employees
// (DEKL_1), the employees of a list of keys (DEKL_2), one employee or the
// one the family's picker stands on (DEKL_3).  Each included employee goes
// to the run's per-employee step with MAIN positioned on it.  The PIT-4R
// runs use all three; the PIT-4 and PIT-4 DW runs use DEKL_1 and DEKL_3.
//
// They read the run's variables by name: `zwolniony` (dismissed employees
// included), `komunikat` (1 stops the walk), `ky_zakres`, `ky_tab`,
// `ky_index`, and the picker's stop flag `___przerwanie`.

#include <functional>

#include "forms/common/walk_support.h"

namespace forms::pit4r {

// The per-employee step: MAIN selected and positioned on the employee; it
// returns with MAIN selected on the same record.
using EmployeeStep = std::function<void()>;

using forms::Inclusion;  // PIT-4R 05, 06: NonZeroStatus; 07 to 11, PIT-4, PIT-4 DW: PositiveStatus

void dekl1(const EmployeeStep& step, Inclusion test);
void dekl2(const EmployeeStep& step, Inclusion test);
void dekl3(const EmployeeStep& step, Inclusion test);

}  // namespace forms::pit4r
