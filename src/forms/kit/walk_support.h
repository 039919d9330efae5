#pragma once
// What the employee walks of every form share.

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "db/table.h"
#include "document/atomic_writes.h"
#include "forms/kit/run_report.h"

namespace forms {

// Which employees a walk takes, a column of each form's edition row: those
// with a status above 0 always, the dismissed (status 0, or below it)
// only when the run asked for them (RunContext::dismissed), except that
// under NonZeroStatus a negative status is taken whatever the answer.
enum class Inclusion { PositiveStatus, NonZeroStatus };
// Whether the employee MAIN stands on is taken, `dismissed` the run's
// answer.
bool included(Inclusion rule, bool dismissed);

// Selects the order a key list is walked in.  The family names it by its
// key expression ("NR_PRAC") as well as by its name; either selects it.
// An empty name leaves the order as it is.
void selectKeyListOrder(db::Table& table, const std::string& index);

// What a key-list walk does after one employee: the next record, the same
// one again, stop the walk, or stop it after moving past this one.
enum class KeyListStep { Next, Again, Stop, NextThenStop };

// How a walk takes its key list from `ky_tab`: the variable it names, or
// the value of the text evaluated as an expression (the family's picker
// puts a variable's name there, which gives the same list).
enum class KeyListFrom { VariableNamed, Expression };

// The key-list walk (ky_zakres 2): each key of the list `ky_tab` gives,
// sought in MAIN on the order of `ky_index`, and for each key every employee
// whose key expression gives that key.  visit() runs with MAIN current on
// one such employee.
void walkKeyListOf(db::Table& main, const std::function<KeyListStep()>& visit,
                   KeyListFrom from = KeyListFrom::VariableNamed);

// The one employee of the range, on MAIN's first order for the scope's
// time: with `ky_zakres` 4 the one the family's picker stands on, else the
// one whose key `ky_tab` holds.  found() is false when there is none.
class OneEmployee {
public:
    explicit OneEmployee(db::Table& main);
    ~OneEmployee();
    OneEmployee(const OneEmployee&) = delete;
    OneEmployee& operator=(const OneEmployee&) = delete;
    bool found() const { return found_; }

private:
    db::Table& main_;
    int order_;
    bool found_ = false;
};

// A walk over every employee reads MAIN, the tables its relations lead to
// (MAIN_2, SKARBOWY), the archive the amounts come from and the algorithm
// rows (read at the engine's first ask of each key) in batches: each
// table's order is locked for reading and checked once for a few employees,
// not once per record or per employee (db::ReadBatch).
// Other users' changes of those tables wait for at most a batch: it ends
// after kEmployees employees or kMilliseconds, whichever comes first, and
// every wait of the program (a question, a key, the spooler) gives the locks
// back before it waits.  Related tables still move only when they are used.
// A table the walk writes a record of per employee through db::WriteBatch
// (the PIT-40's difference in DANE_WE) keeps its write locks from one
// employee to the next in the same batches (db::KeptWriteBatches).
// Each employee's record lock on MAIN (EmployeeLock) is kept in the same
// batches too (db::KeptRecordLocks): taken when his forms begin, given back
// with the others of the batch in one unlock at its end, before every wait
// (his own lock stays while his forms wait), on a close of MAIN and at the
// walk's end.
class EmployeeBatches {
public:
    static constexpr int kEmployees = 64;
    static constexpr int kMilliseconds = 2;

    // `alsoRead`: aliases of other tables read for every employee (those
    // not open are passed over).
    explicit EmployeeBatches(db::Table& main, std::initializer_list<const char*> alsoRead = {});
    ~EmployeeBatches();
    EmployeeBatches(const EmployeeBatches&) = delete;
    EmployeeBatches& operator=(const EmployeeBatches&) = delete;
    // After each employee: at a batch's end the locks are given back, and
    // the next reads take them again.
    void next();

private:
    std::vector<std::unique_ptr<db::ReadBatch>> batches_;
    db::KeptWriteBatches writes_;
    db::KeptRecordLocks employeeLocks_;
    int employees_ = 0;
    std::chrono::steady_clock::time_point begun_;
};

// The question after an official form on the Windows printer, naming the
// employee MAIN stands on: 1 "Tak" (next), 2 "Powto`rz" (the same again),
// 3 "Przerwij", 0 Esc.
int askNextAgainOrStop();
// The same question after an employee's routine, whether or not a form
// was printed for him (all amounts 0, failed checks): the clerk at the
// printer is asked of each employee in turn, and sees the walk pass one
// who got no form ("Powto`rz" takes him again).  Not asked once the run
// was stopped (its report stopped): the walk ends whatever the answer.
// 1 (next) without it; a stop answered is the report's.
int askNextAfterEmployee(RunReport& report);
// Official forms printed one by one on the Windows printer (`p_lpt` 10):
// the question above may follow each employee's.
bool originalsOnWindowsPrinter(const RunContext& context);
// The step for the employee MAIN stands on (the files it writes noted as
// his, EmployeeFiles), then, when `asks` holds after it, the question
// above: "Powto`rz" runs the same step again.  false when the walk is to
// end (a stop answered is the report's).
bool stepThenAskNext(RunReport& report, const std::function<void()>& step, const std::function<bool()>& asks);

// The employee MAIN stands on, for the time of his forms: MAIN made current
// and his record locked (the family's REC_LOCK), unlocked however the forms
// end.  Inside a walk's EmployeeBatches his lock is taken alone (the
// locks of the batch's earlier employees stay) and given back with the
// batch's (see there).  Past the last record there is no employee: nothing
// is locked and the lock tests false.
class EmployeeLock {
public:
    EmployeeLock();
    ~EmployeeLock();
    EmployeeLock(const EmployeeLock&) = delete;
    EmployeeLock& operator=(const EmployeeLock&) = delete;
    explicit operator bool() const { return main_ != nullptr; }

private:
    db::Table* main_ = nullptr;
    db::KeptRecordLocks* kept_ = nullptr;
};

// The files a walk wrote reach the disk together at its end; a failure is
// told (the walk's declarations may then be missing or short).
void putFilesOnDisk(document::SyncBatch& files);

}  // namespace forms
