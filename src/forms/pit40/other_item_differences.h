#pragma once
// The differences this program wrote into DANE_WE under another payroll
// item than the one the run writes under: the clerk chose another item for
// the annual difference between two runs, and a payroll that pays both
// items would pay every difference twice.  Before its walk the run looks,
// for the employees of its range the walk will take, for such rows
// (ZRODLO "VEVEVEZ") in the month it writes each of them (his open month),
// and when there are any asks once, "Nie" offered first, whether to remove
// them: the payroll may have paid them already.  Its end names each with
// its amount, removed or left for the payroll.  Rows of another source
// stay as they are.
//
// Under the family's picker the employees are not known before the walk:
// each is looked at when he is picked, the question is asked at the first
// who has such rows, and its answer holds for those picked after him.

#include <optional>
#include <string>
#include <vector>

#include "family/payroll.h"
#include "forms/kit/run_report.h"
#include "forms/kit/walks.h"

namespace forms::pit40 {

class OtherItemDifferences {
public:
    // `item`: the payroll item the run writes the differences under.
    explicit OtherItemDifferences(std::string item) : item_(std::move(item)) {}

    // Before the walk of all employees, of a key list or of one (ky_zakres
    // 1 to 3): the rows of the employees the walk will take (by the walk's
    // `rules` and the run's answer about the dismissed in `context`), asked
    // about, and removed at "Tak".  MAIN is left as it stood.
    void beforeWalk(RunContext& context, const WalkRules& rules);
    // Under the family's picker: the rows of the employee MAIN stands on.
    void atEmployee();
    // The run's end: each employee's rows, removed or left, in `report`.
    void tell(RunReport& report) const;

private:
    struct Employee {
        std::string name;  // as the report names him
        std::vector<family::PayrollInputRow> rows;
        std::vector<family::RemovedInput::Outcome> removed;  // per row, at "Tak"; empty: left
    };
    // Whether the row stands in the month the run writes its employee.
    static bool ofTheirMonth(const family::PayrollInputRow& row);
    // Asks about the employees found from `from` on (once a run) and
    // removes their rows at "Tak".
    void settle(size_t from);

    std::string item_;
    std::vector<Employee> found_;
    std::optional<bool> remove_;  // the clerk's answer, once given
};

}  // namespace forms::pit40
