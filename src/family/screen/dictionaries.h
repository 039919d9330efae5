#pragma once
// The family's dictionary, payroll-item, tax-table and period pickers as
// typed calls.

#include <string>

namespace family::screen {

// POBSLOWO: a dictionary table (alias) from the entry of `code`; the chosen
// code trimmed (the table stands on it), or "" with Esc as the last key.
std::string pickDictionary(const std::string& alias, const std::string& code, int top, int left, int height);
// POBSLOWNIK: over the current dictionary area, the picker placed by row
// and column; the chosen entry's code, or the code it stood on when the
// user leaves with Esc ("" with no table in use).
std::string pickDictionaryEntry(int row, int col);
// SEL_SKL: the index (1-based) in `dplac_kod` of the chosen item; 0.  A
// help text (display form) stands on the status line while it runs.
int pickPayrollItem(int kind, const std::string& code, const std::string& help = {});
// FT_EDIT: the chosen income-tax table's name into `name`; false (name
// kept) when the user leaves without a choice.
bool chooseTaxTable(std::string& name);
// The editor of one income-tax table's brackets (F4 in the chooser);
// true when the table was saved.
bool editTaxTable(const std::string& name);
// WYB_OKRESU: a month of the archive depth before the working date; the
// period is the number of months back (0 the working date's month).
bool pickPeriod(int& period);
// _MIESIAC / _ROK of a period.
void periodMonthYear(int period, int& month, int& year);
// A month's name, 1 to 12, in the nominative ("styczen`", stored
// notation); "" for any other number.
std::string monthName(int month);

}  // namespace family::screen
