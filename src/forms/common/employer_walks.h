#pragma once
// The employee walks of the employer's declarations (PIT-4R, PIT-8AR,
// PIT-4, PIT-4 DW): all employees (DEKL_1, RYCZ_1), the employees of a list
// of keys (DEKL_2, RYCZ_2), one employee or the one the family's picker
// stands on (DEKL_3, RYCZ_3).  Each included employee goes to the run's
// per-employee step with MAIN positioned on it.
//
// They read the run's variables by name: `zwolniony` (dismissed employees
// included), `komunikat` (1 stops the walk), `ky_zakres`, `ky_tab`,
// `ky_index`, and the picker's stop flag `___przerwanie`.

#include <functional>
#include <string>

#include "forms/common/walk_support.h"

namespace forms {

// The per-employee step: MAIN selected and positioned on the employee; it
// returns with MAIN selected on the same record.
using EmployeeStep = std::function<void()>;

// Which employees are taken is the kit's inclusion rule (walk_support.h).

void employerWalkAll(const EmployeeStep& step, Inclusion test);
// The key list is `ky_tab` read as `from` says.
void employerWalkKeyList(const EmployeeStep& step, Inclusion test, KeyListFrom from);
void employerWalkOne(const EmployeeStep& step, Inclusion test);

// The walk `ky_zakres` chooses (1 all, 2 the key list, 3 one employee, 4
// the family's picker under `pickerTitle`), then `declare` from the sums,
// unless the run was stopped (`komunikat` 1): partial sums make no
// declaration.  Under the picker both go to it as closures.
// `layoutCode` names the official form the declaration is printed on.
void walkRangeThenDeclare(const EmployeeStep& step, Inclusion test, KeyListFrom from, const std::string& pickerTitle,
                          bool oryginal, const std::function<void()>& declare, const std::string& layoutCode = {});

}  // namespace forms
