#pragma once
// The annual difference of one employee written back into the payroll
// input table DANE_WE as the payroll item the user chose for it
// (`pl_roznica`), through the family's CHG_SKL: one row per employee, open
// month and item, replaced on every write and never added to, so that the
// "Powto`rz" answer and a second run write the same value again.
//
// Only a difference that is known to be right is written: not when the
// employee's data checks failed (nothing was filed for it), and not when
// the tax on a base above 0 could not be computed (no income-tax table, or
// the tables could not be prepared), where every advance would come back
// as a refund.

#include <string>

#include "rt/money.h"

namespace forms::pit40 {

enum class WriteBack {
    Written,
    NoItem,        // no payroll item chosen for the difference
    NoEmployee,    // no employee record (the walk stood past the last one)
    ChecksFailed,  // the employee's data checks failed
    TaxUnknown,    // no income-tax table to tax a base above 0
    Failed,        // CHG_SKL refused: DANE_WE not open, or the row locked
};

struct DifferenceToWrite {
    std::string item;     // the payroll item code; blank for none
    std::string nrPrac;   // MAIN `nr_prac`; blank when there is no record
    rt::Money difference; // tax due less advances; negative is an overpayment
    bool checksPassed = true;
    bool taxDetermined = true;
};

// Whether the difference is to be written, and why not.
WriteBack writeBackDecision(const DifferenceToWrite& d);

// Writes the difference into the employee's open month when the decision
// allows it; a refused write shows "Wysta`pil` bl`ad w czasie przekazywania
// danej do bazy DANE_WE !" and nothing is written for the employee.
WriteBack writeDifference(const DifferenceToWrite& d);

}  // namespace forms::pit40
