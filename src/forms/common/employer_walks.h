#pragma once
// The employee walks of the employer's forms: the declarations (PIT-4R,
// PIT-8AR, PIT-4, PIT-4 DW), whose step adds each employee into the run's
// sums, and the PIT-2, whose step prints each employee's statement.  All
// employees (DEKL_1, RYCZ_1, OBL_2_1), the employees of a list of keys
// (DEKL_2, RYCZ_2, OBL_2_2), one employee or the one the family's picker
// stands on (DEKL_3, RYCZ_3, OBL_2_3).  Each included employee goes to the
// run's step with MAIN positioned on it.
//
// They read the family's variables by name (`ky_zakres`, `ky_tab`,
// `ky_index`, `p_lpt`), and the dismissed answer from the run's context.  The run's stop is its context's
// (RunContext::stop): it ends the walk after the employee at hand, and
// under the family's picker it offers nobody more.

#include <functional>

#include "forms/common/run_report.h"
#include "forms/common/walk_support.h"

namespace forms {

// The per-employee step: MAIN selected and positioned on the employee; it
// returns with MAIN selected on the same record.  A stop of the whole run
// is the run context's; a step that cannot finish leaves by rt::Break,
// which the run's protected block takes for a stop (walkInProtectedBlock).
using EmployeeStep = std::function<void()>;

// Where the walks of the employer's forms differ, columns of each form's
// run.
struct EmployerWalkRules {
    // Which employees are taken (walk_support.h).
    Inclusion inclusion = Inclusion::PositiveStatus;
    KeyListFrom keyListFrom = KeyListFrom::Expression;
    // The clerk's stop key, looked at after every record of the walks of
    // all employees and of a key list, ends the walk but not the run: the
    // declaration is made from the employees summed so far.  The PIT-2's
    // walks look at no stop key.
    bool stopKey = true;
    // After an official form printed on the Windows printer, the question
    // whether to go on (askNextIfPrinted): after every employee of the
    // walks of all and of a key list, and in the walk of one only under
    // the picker.  Its stop stops the run.  The PIT-2's statements.
    bool questionAfterOriginal = false;
};

void employerWalkAll(RunContext& context, const EmployeeStep& step, const EmployerWalkRules& rules);
// The key list is `ky_tab` read as the rules say.
void employerWalkKeyList(RunContext& context, const EmployeeStep& step, const EmployerWalkRules& rules);
// `underPicker`: the employee is the one the family's picker stands on.
void employerWalkOne(RunContext& context, const EmployeeStep& step, const EmployerWalkRules& rules, bool underPicker);

// The walk `ky_zakres` chooses (1 all, 2 the key list, 3 one employee, 4
// the family's picker under `pickerTitle`), then `declare` from the sums,
// unless the run was stopped: partial sums make no declaration.  Under
// the picker both go to it as closures.  `layoutCode` names the official
// form the run prints.  Without `declare` (the PIT-2) nothing follows the
// walk.
void walkRangeThenDeclare(RunContext& context, const EmployeeStep& step, const EmployerWalkRules& rules,
                          const char* pickerTitle, const char* layoutCode, const std::function<void()>& declare = {});

}  // namespace forms
