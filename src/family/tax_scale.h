#pragma once
// Income-tax function tables: a scale as rows of brackets, and the tax on
// an amount by such a scale.
//
// A row holds the lower bound of its bracket, the rate over that bound, the
// tax at the bound and the reducing amount (the "kwota zmniejszająca
// podatek") at the bound and at the next row's bound; between the two
// bounds the reducing amount runs in a straight line, which is how the
// sliding reductions of 2018 to 2021 are written in the act.  The tax is
//   tax at the bound + rate x (amount - bound) - reducing amount,
// never below zero, exact to the grosz.

#include <string>
#include <vector>

#include "rt/money.h"

namespace family {

struct ScaleRow {
    rt::Money from;          // lower bound of the bracket
    int rateBp = 0;          // rate in hundredths of a percent (17.75 % is 1775)
    rt::Money taxAtFrom;     // tax on `from` before the reduction
    rt::Money reliefAtFrom;  // reducing amount at `from`
    rt::Money reliefAtNext;  // reducing amount at the next row's `from`
};

struct TaxTable {
    std::string name;            // as `pl_tabela` names it ("SKALA2023")
    std::string description;     // stored notation of Polish letters
    std::vector<ScaleRow> rows;  // ascending by `from`, the first from 0
};

// The tax on `amount` by the table; zero for an amount of zero or below
// and for a table without rows.
rt::Money taxOn(const TaxTable& table, rt::Money amount);

// The statutory scales of the years the forms cover, as the family's data
// set is first filled with them: one annual table per tax year 2018 to 2023
// and the tables of the mid-year changes (January to September and October
// to December 2019, January to June 2022).
const std::vector<TaxTable>& statutoryTables();
// The annual table of a tax year by name, "" for a year not covered.
std::string annualTableName(int year);

}  // namespace family
