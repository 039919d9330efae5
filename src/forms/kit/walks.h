#pragma once
// The employee walks of every form: the annual per-person forms (PIT-11,
// PIT-40, PIT-8C), whose step prints each employee's forms, the
// employer's declarations (PIT-4R, PIT-8AR, PIT-4, PIT-4 DW), whose step
// adds each employee into the run's sums, and the PIT-2, whose step prints
// each employee's statement.  All employees (INFO_OLD1, OBL_40_1, DEKL_1,
// RYCZ_1, OBL_2_1), the employees of a list of keys (INFO_OLD2, OBL_40_2,
// DEKL_2, RYCZ_2, OBL_2_2), one employee or the one the family's picker
// stands on (INFO_OLD3, OBL_40_3, DEKL_3, RYCZ_3, OBL_2_3).  Each included
// employee goes to the run's step with MAIN positioned on it.
//
// They read the family's variables by name (`ky_zakres`, `ky_tab`,
// `ky_index`, `p_lpt`, `pl_org_pdf`, `pl_wyd_org`), and the dismissed
// answer from the run's context.  The run's stop is its context's
// (RunContext::stop), or a stop answered to the next-employee question
// (its report's, or its context's where the rules say so): it ends the
// walk after the employee at hand, and under the family's picker it
// offers nobody more (the run's RangeWalks::stopped reads it).
// Where the forms' walks differ is a column of WalkRules, which each run
// gives whole.

#include <functional>

#include "forms/kit/run_report.h"
#include "forms/kit/walk_support.h"

namespace forms {

// The per-employee step: MAIN selected and positioned on the employee; it
// returns with MAIN selected on the same record.  What the run settled
// before the walk (the year, the dismissed employees taken) is in its
// context.  A stop of the whole run is the run context's; a step that
// cannot finish leaves by rt::Break, which the run takes for a stop.
using EmployeeStep = std::function<void()>;

// Where the walks of the forms and editions differ (columns of each form's
// run or edition table).
struct WalkRules {
    // Which employees are taken (walk_support.h).
    Inclusion inclusion = Inclusion::PositiveStatus;
    KeyListFrom keyListFrom = KeyListFrom::VariableNamed;
    // In a run of official forms on the Windows printer, the question
    // whether to go on (askNextAfterEmployee) after each employee the walk
    // takes: in the walks of all and of a key list, and in the walk of one
    // only under the picker.  The annual forms and the PIT-2's statements.
    bool questionAfterOriginal = true;
    // The walk of all employees prints originals one after another without
    // that question while `pl_org_pdf` is true (the PIT-11's editions with
    // PDF copies).
    bool continuousUnderPdf = false;
    // The key-list walk asks that question after every original, not only
    // while `pl_wyd_org` is false.
    bool keyListAsksAlways = true;
    // A stop answered to that question stops the run (the declaration is
    // not made from the employees summed so far), not only the walk (the
    // run's report says it was stopped).
    bool questionStopsRun = false;
    // An Esc left from the last dialog, met before the next employee of
    // the walk of all, asks whether to stop for all (the PIT-11): "Tak"
    // leaves the employee at hand untaken with the rest, "Nie" goes on
    // with him (the family's walk passed him over without a word).
    bool escAsksStop = false;
    // The clerk's stop key, looked at after every record of the walks of
    // all employees and of a key list, ends the walk (with
    // sumsIntoDeclaration the run too, as below).
    bool stopKey = false;
    // The walk of all employees tests whether it ends (the stop key, the
    // run's stop) after moving to the next record, not before.  The
    // key-list walk always moves past the employee before it ends.
    bool stopTestedAfterMove = false;
    // The step adds each employee into the run's one declaration (the
    // employer's): a stopped run makes none, and its report names nobody
    // the walk did not reach.  The stop key stops the run as well where an
    // employee of the range is still to come (the report says how many of
    // how many were summed); after the last one it ends the walk only, and
    // the declaration is whole.
    bool sumsIntoDeclaration = false;
};

// On the Windows printer the question after an original comes after each
// employee taken, also one for whom no form was printed, and names him.
// A walk of all or of a key list that ends before its last employee names
// in the run's report every employee it would still have taken, as not
// reached (PassOver::NotReached); an error in an employee's step stops the
// run there, names him (PassOver::Failed, unless a file of his was made)
// and the rest as not reached, and goes on up to the run's catcher.  An
// employee the walk does not take (dismissed) is named as such
// (RunReport::leftOutDismissed), so that every employee of the range has
// his file or is named.

// Every employee in the order of MAIN.
void walkAll(RunContext& context, const EmployeeStep& step, const WalkRules& rules);
// The employees whose keys are in the list `ky_tab` gives as the rules
// say, in the order `ky_index` names.
void walkKeyList(RunContext& context, const EmployeeStep& step, const WalkRules& rules);
// One employee: the one `ky_tab` holds the number of, or with
// `underPicker` the one the family's picker stands on.
void walkOne(RunContext& context, const EmployeeStep& step, const WalkRules& rules, bool underPicker);

// The walk `ky_zakres` chooses (1 all, 2 the key list, 3 one employee, 4
// the family's picker under `pickerTitle`), then `declare` from the sums,
// unless the run was stopped: partial sums make no declaration.  Under
// the picker both go to it as closures.  `layoutCode` names the official
// form the run prints.  Without `declare` (the PIT-2) nothing follows the
// walk.
void walkRangeThenDeclare(RunContext& context, const EmployeeStep& step, const WalkRules& rules,
                          const char* pickerTitle, const char* layoutCode, const std::function<void()>& declare = {});

}  // namespace forms
