#pragma once
// What the amount engine reads, as small interfaces: the algorithm rows of a
// box key, an employee's payroll archive and the names of payroll items.
// The tables behind them are the run's open work areas (table_sources.h);
// tests put rows and archives of their own behind them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "algorithms/algorithm_row.h"
#include "algorithms/open_month.h"
#include "rt/money.h"
#include "rt/value.h"

namespace algorithms {

// The fields of the employee table MAIN that the engine reads.
struct Employee {
    std::string nrPrac;  // as stored: 5 characters, the archive key's first part
    int miesArc = 0;     // last archived payroll month, 1..12
    int rokArc = 0;      // its year
};

// The run's variables that decide how a box is valued.  The form run fills
// them (CallContext::fromVariables reads them by name for callers that reach
// the engine by name).
struct CallContext {
    bool czyAlgorytm = true;  // false: every component for the single period `mies`
    double mies = 0;          // `_mies`: the archive period of the single-period mode
    rt::Date kavData;         // the working date; its year anchors the year codes
    double zaglarch = 0;      // archive depth in months (single-period number components)

    // czy_algorytm, _mies, kav_data and zaglarch as the run and the family
    // set them by name; an absent or mistyped czy_algorytm counts as true
    // (the form runs declare it true), an absent _mies as 0.
    static CallContext fromVariables();
};

class AlgorithmRows {
public:
    virtual ~AlgorithmRows() = default;
    // Every row whose pozycja begins with `key` (byte for byte, trailing
    // blanks of the key included), in the table's order.
    virtual void rowsOf(std::string_view key, std::vector<AlgorithmRow>& out) = 0;
};

class PayrollArchive {
public:
    virtual ~PayrollArchive() = default;
    // The 25-month vector of the employee's record of item `kod` (the record
    // found by nr_prac followed by kod); false when there is no record.
    virtual bool vectorOf(const Employee& e, std::string_view kod, ArchiveVector& out) = 0;
    // The same where only the elements from..to are needed: a source may
    // leave the others 0.  All of them by default.
    virtual bool vectorOf(const Employee& e, std::string_view kod, ArchiveVector& out, int /*from*/, int /*to*/) {
        return vectorOf(e, kod, out);
    }
    // The record's value for the archive period `ctx.mies` (months back from
    // the month of the working date); nullopt when there is no record.
    virtual std::optional<rt::Money> periodOf(const Employee& e, std::string_view kod, const CallContext& ctx) = 0;
    // Bracket reads that belong together (the items of one employee), so
    // that a source over shared tables reads them under one hold of its
    // lock (TableArchive).  Not nested; nothing by default.
    virtual void beginBatch() {}
    virtual void endBatch() {}
};

class ItemNames {
public:
    virtual ~ItemNames() = default;
    // The trimmed full name of the payroll item `kod`; "" when the catalogue
    // has no such item.
    virtual std::string nameOf(std::string_view kod) = 0;
};

}  // namespace algorithms
