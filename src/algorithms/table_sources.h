#pragma once
// The engine's sources over the run's open work areas: the rows of a key
// from `algorytm` (ordered by pozycja), the employee's records from `archiw`
// (ordered by nr_prac + kod), the employee from the current record of `main`
// and the item names from the catalogue arrays `dplac_kod` / `dplac_nazwa`
// that DANEPLAC(1) fills.  None of them selects another work area.

#include "algorithms/engine_sources.h"

#include <memory>

namespace db {
class Table;
class ReadBatch;
}  // namespace db

namespace algorithms {

class TableRows : public AlgorithmRows {
public:
    void rowsOf(std::string_view key, std::vector<AlgorithmRow>& out) override;
};

class TableArchive : public PayrollArchive {
public:
    TableArchive();
    ~TableArchive() override;
    bool vectorOf(const Employee& e, std::string_view kod, ArchiveVector& out) override;
    bool vectorOf(const Employee& e, std::string_view kod, ArchiveVector& out, int from, int to) override;
    std::optional<rt::Money> periodOf(const Employee& e, std::string_view kod, const CallContext& ctx) override;
    // `archiw`'s order held for reading from begin to end (db::ReadBatch).
    void beginBatch() override;
    void endBatch() override;

private:
    // Positions `archiw` on the employee's record of the item; nullptr when
    // there is none.
    db::Table* seek(const Employee& e, std::string_view kod);

    std::unique_ptr<db::ReadBatch> batch_;
};

class CatalogueNames : public ItemNames {
public:
    std::string nameOf(std::string_view kod) override;
};

// The current record of `main`; an employee with no archive (blank fields)
// when main stands at the end of the table.  The reference holds until the
// next call.
const Employee& currentEmployee();
// The current row of `algorytm`.
AlgorithmRow currentRow();

// The calendar years the periods of every row of `algorytm` lie in, counted
// from the working year: the years whose payroll the form runs' amounts
// come from.  Empty when the table has no row or `algorytm` is not open.
// The table's position is left where the scan ended.
YearSpan yearsOfAllRows(int workingYear);

}  // namespace algorithms
