#pragma once
// The annual difference of one employee written back into the payroll
// input table DANE_WE as the payroll item the user chose for it
// (`pl_roznica`), through the family's CHG_SKL: one row per employee, open
// month and item, replaced on every write and never added to, so that the
// "Powto`rz" answer and a second run write the same value again.
//
// After a run DANE_WE holds, for each employee the run reached, this run's
// difference or none: where it writes him none, the row an earlier run of
// the program left for his item and month (ZRODLO "VEVEVEZ") is removed,
// lest the payroll pay what the clerk's data no longer give.  Rows of
// other sources, and the employees the run did not reach (another range,
// a stop before them, the one at whom it was stopped, the dismissed it left
// out), are left as they are.
//
// Only the difference of an employee whose form was made is written, not:
// - when the employee's data checks failed;
// - when his form was refused (his residence undetermined, the form not
//   printed, the print stopped);
// - when the tax on a base above 0 could not be computed (no income-tax
//   table, or the tables could not be prepared), where every advance
//   would come back as a refund;
// - for the employee at whom the run was stopped: his checks and forms
//   still come first, but the run ends before his difference.
// An employee whose difference is not written is named in the run's report
// with the reason.

#include <string>
#include <vector>

#include "family/payroll.h"
#include "forms/kit/run_report.h"
#include "rt/money.h"

namespace forms::pit40 {

enum class WriteBack {
    Written,
    NoItem,        // no payroll item chosen for the difference
    NoEmployee,    // no employee record (the walk stood past the last one)
    ChecksFailed,  // the employee's data checks failed
    TaxUnknown,    // no income-tax table to tax a base above 0
    FormNotMade,   // the form refused, not printed, or its print stopped
    RunStopped,    // the run was stopped at the employee, after his forms
    Failed,        // CHG_SKL refused: DANE_WE not open, or the row locked
    TooWide,       // the difference does not fit DANE_WE's KWOTA
};

struct DifferenceToWrite {
    std::string item;      // the payroll item code; blank for none
    std::string nrPrac;    // MAIN `nr_prac`; blank when there is no record
    rt::Money difference;  // tax due less advances; negative is an overpayment
    bool checksPassed = true;
    bool taxDetermined = true;
    bool formMade = true;
    bool runStopped = false;
};

// Whether the difference is to be written, and why not.
WriteBack writeBackDecision(const DifferenceToWrite& d);

// What became of the row an earlier run wrote for the employee where this
// one writes none, and its amount.
struct EarlierDifference {
    enum class Fate {
        None,         // there was none, or none of this program's
        Removed,      // it was removed
        Kept,         // it stays: another user holds it locked
        NotWritable,  // it stays: DANE_WE cannot be opened for writing
    };
    Fate fate = Fate::None;
    rt::Money amount;
};

// Why a row of this program's stays in DANE_WE where the run was to
// remove it (stored notation): "wiersz zablokowany przez innego
// ux`ytkownika" for a row locked (Outcome::Locked), "bazy DANE_WE nie
// mox`na otworzyc` do zapisu" (Outcome::NotWritable); "" for any other.
std::string whyRowStays(family::RemovedInput::Outcome outcome);

// Writes the difference into the employee's open month when the decision
// allows it; a refused write (also an amount too wide for the table's
// field) shows "Wysta`pil` bl`ad w czasie przekazywania danej do bazy
// DANE_WE !", nothing is written for the employee and the run goes on.
// Where nothing is written for an employee the run reached and was not
// stopped at, the earlier row is removed, and `earlier` (when given) says
// what became of it.
WriteBack writeDifference(const DifferenceToWrite& d, EarlierDifference* earlier = nullptr);

// Why a difference was not written, as the clerk reads it in the run's
// report (stored notation); "" for a written one and where there is
// nothing to write (no item chosen, no employee).
std::string notWrittenReason(WriteBack w);

// The rows of the differences go into DANE_WE together, when the walk's
// write holds are given back (db::KeptWriteBatches): a row the file then
// refuses is left out after its employee's routine counted it written.
// The run notes each employee whose difference was written, and each whose
// earlier row was removed or kept.  After its walk it tells in its report:
// - how many differences are in DANE_WE;
// - those whose rows were left out, as not written (with the system's
//   reason), as a write refused at once is told;
// - the earlier rows with their amounts: removed (a run's earlier one, or
//   this run's own where it came to the employee again), or kept, and why.
class WrittenDifferences {
public:
    // Rows left out before the run are not its own (their warning told them).
    WrittenDifferences();
    // The difference of the employee MAIN stands on (`nrPrac`) was written.
    void written(const std::string& nrPrac);
    // The earlier row of the employee MAIN stands on was removed or kept
    // (Fate::None notes nothing).
    void earlier(const std::string& nrPrac, const EarlierDifference& what);
    // After the walk: each noted employee whose row was left out since,
    // passed over in `report`; how many differences are in DANE_WE, and,
    // with `naming` (a run that ended before its last employee, whose
    // rows the clerk must tell from those still to come), for whom.
    void tell(RunReport& report, bool naming);

private:
    // Row owner and the report's name of each employee, in the order
    // written, one after the other in one text, and where each ends:
    // looked through once, after the walk (a map entry or two texts made
    // for every employee would cost the walk more than his row's write).
    std::string named_;
    std::vector<size_t> ends_;
    // The earlier rows, few (only where a run comes again to employees
    // whose difference it no longer writes): owner, name, what became of
    // the row, and how many ends_ stood before it.
    struct Earlier {
        std::string owner, name;
        EarlierDifference what;
        size_t after = 0;
    };
    std::vector<Earlier> earlier_;
};

}  // namespace forms::pit40
