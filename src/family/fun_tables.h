#pragma once
// The income-tax function tables as family tables (FUN_TABL, one record
// per bracket), prepared for the runs and released again.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "family/tax_scale.h"
#include "rt/money.h"

namespace family {

// Writes the tables into an open FUN_TABL area (the current one), after
// the rows it holds.  Used to fill a new data set and by the table editor.
void appendFunTables(const std::vector<TaxTable>& tables);

// Replaces the rows of one table in FUN_TABL (adds it when new), holding
// FUN_TABL exclusively; the table editor saves through this.  False when
// FUN_TABL cannot be had or the table has no rows.
bool storeFunTable(const TaxTable& table);

// INIT_FUN_TABL: reads every table of FUN_TABL into memory; false when the
// table cannot be opened or read (told through the message hook) or holds
// no table.
bool prepareFunctionTables();
// The same for a form run, which computes taxes from the tables and so
// takes no part of a damaged FUN_TABL: when the file is there but cannot
// be opened or read, the lines that name it and say why (the message
// hook is not told: the run's window says them); otherwise nothing, and
// `prepared` says whether a table was read (a missing FUN_TABL told as
// prepareFunctionTables tells it).
std::vector<std::string> prepareFunctionTablesForRun(bool& prepared);
// REL_FUN_TABL: releases them; harmless when none were prepared.
void releaseFunctionTables();
// The prepared table of a name (any case, blanks around ignored).
const TaxTable* preparedTable(std::string_view name);
// The names and descriptions of the prepared tables, in name order.
std::vector<std::pair<std::string, std::string>> preparedTableNames();

// OBLICZ_FT(table, amount): the tax on the amount by the named table, to
// the grosz; nullopt when no table of that name is prepared (tables not
// prepared yet are prepared for the call).
std::optional<rt::Money> taxByFunctionTable(std::string_view table, rt::Money amount);

}  // namespace family
