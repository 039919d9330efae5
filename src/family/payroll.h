#pragma once
// The family's payroll services: the payroll-item catalogue, the archive
// values of an employee, writing a payroll input item, the payer kind of
// an enterprise in a year, status texts and dictionary look-ups.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "db/table.h"
#include "rt/money.h"
#include "rt/value.h"

namespace family {

// A month as a count of months (year * 12 + month - 1), so that months
// subtract.
inline int monthIndex(int year, int month) { return year * 12 + month - 1; }

// The archived value of the current ARCHIW record for a month; zero for a
// month the record does not hold.
rt::Money archiveValue(db::Table& archiw, int year, int month);

// POB_RC_AR: the 25 values of the current ARCHIW record: element 0 the
// open month (the month after the employee's last archived month
// `lastYear`/`lastMonth`), element i the month i months before it.  With
// `from`/`to` only the elements from..to are read (the others are 0): a
// caller that needs a few months does not pay for all 25.
std::array<rt::Money, 25> archiveVector(db::Table& archiw, int lastYear, int lastMonth, int from = 0, int to = 24);

// The employee's last archived month: MAIN's `rok_arc`/`mies_arc` when
// MAIN stands on the ARCHIW record's employee (or can be positioned on
// it), else the month the record itself was last archived into.
void lastArchivedMonth(db::Table& archiw, int& year, int& month);

// POB_AR(period): the value of the current ARCHIW record for the month
// `period` months before the month of `workDate`.
rt::Money archiveValueBack(db::Table& archiw, rt::Date workDate, int period);

// The payroll-item catalogue as DANEPLAC loads it.
struct PayrollItem {
    std::string kod, skrot, nazwa;
    int rodzaj = 0;
    bool wejscie = false;
};
// DANEPLAC(n): opens the catalogue under `daneplac` (when not open) on its
// order "SKROT" and fills `dplac_kod`, `dplac_skrot`, `dplac_nazwa` (item
// code order): every item for 1, the items that take payroll input for
// 15.  The number of items loaded; -1 when the catalogue cannot be opened.
int loadPayrollCatalogue(int n);

// The source (DANE_WE's ZRODLO) of the rows this program writes.
inline constexpr std::string_view kOwnInputSource = "VEVEVEZ";

// CHG_SKL: writes `amount` as the payroll input item `kod` of employee
// `nrPrac` for the month `month`/`year` (0, 0: the employee's open month,
// from MAIN; without MAIN the month of the working date).  A second write
// of the same item, employee and month replaces the first.  0 when
// written; 1 bad arguments, 2 DANE_WE cannot be opened, 3 the record
// cannot be locked, 4 the amount does not fit the field KWOTA.
int writePayrollInput(std::string_view kod, std::string_view nrPrac, rt::Money amount, int month, int year);

// The row of payroll input item `kod` of employee `nrPrac` for the month
// `month`/`year` (0, 0: the employee's open month, as writePayrollInput
// takes it) that `source` wrote (its ZRODLO, kOwnInputSource for this
// program's) deleted: a row of another source stays.  What became of it:
struct RemovedInput {
    enum class Outcome {
        Removed,       // deleted; `amount` what it held
        NoRow,         // no row of that source (none left standing)
        BadArguments,  // no item of one or two characters, no source, no employee, or no month
        NoTable,       // DANE_WE not to be had (its open said why) or without its index: nothing known
        NotWritable,   // DANE_WE cannot be opened for writing: the row stays, `amount` what it holds
        Locked,        // another user holds the row locked: it stays, `amount` what it holds
    };
    Outcome outcome = Outcome::NoRow;
    rt::Money amount;
};
RemovedInput removePayrollInput(std::string_view kod, std::string_view nrPrac, std::string_view source, int month,
                                int year);

// The month a payroll input of employee `nrPrac` is written for when none
// is given (month and year 0): his open month, as writePayrollInput takes
// it.  false when it cannot be had.
bool openInputMonth(std::string_view nrPrac, int& month, int& year);

// A live row of payroll input as it stands in DANE_WE.
struct PayrollInputRow {
    std::string nrPrac;  // as stored (five characters)
    std::string kod;     // trimmed
    int year = 0, month = 0;
    rt::Money amount;
};
// The live rows of DANE_WE (open in a work area) that `source` wrote under
// an item other than `kod`, in record order: one pass over the records as
// the file holds them, the record pointer left where it stands.  With
// `nrPrac` only that employee's, found through the index.  Empty when
// DANE_WE is not open.
std::vector<PayrollInputRow> payrollInputsBesides(std::string_view kod, std::string_view source,
                                                  std::string_view nrPrac = {});

// SPOLKA(enterprise, -, year): true when the enterprise's payer is not a
// natural person in that year.  False when WLASNOSC names a natural-person
// owner for the year; PODATNIK (when open) then stands on that owner.
bool enterpriseIsCompany(std::string_view przeds, int year);

// _TSTATUS(status): the text of an employment status (STATUS when open).
std::string employmentStatusText(int status);

// FIND_REC_SL(dictionary, code, table): true when the table (its alias
// open) holds the code on its first order; it then stands on the entry.
// An empty code is never found.
bool findDictionaryEntry(std::string_view dictionary, std::string_view code, std::string_view table);

// INICJUJ(local): prepares the payroll data access: the catalogue arrays
// exist (empty until DANEPLAC) and `kav_siec` tells a network data set.
bool preparePayrollAccess(bool local);

}  // namespace family
