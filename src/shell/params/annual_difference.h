#pragma once
// INNE: the payroll item that receives each employee's annual income-tax
// difference (`pl_roznica`), with F8 (ODLACZ) to disconnect it; TABELA:
// the income-tax function table (`pl_tabela`); PISZ.  Each saves its own
// variable into the parameter file.  They live in the shell, beside the
// other parameter screens, because the parameter file is the shell's.

#include <string>

#include "rt/functions.h"

namespace shell::params {

// The key of ALGORYTM's legacy row, whose `kod` held the item before.
inline constexpr const char* kLegacyKey = "*****  ";

// Moves the legacy row's item into `pl_roznica`, deletes the row and
// saves the parameters, when the (open, current or not) algorithm table
// has it and either no item is chosen (or the same one) or the clerk
// answers "Tak" to replacing the chosen one ("Nie" changes nothing, the
// row included); true when it did.
bool takeOverLegacyItem();

// INNE: the screen.
void annualDifference();
// TABELA: the function-table chooser; the name kept when the user leaves
// it without a choice, the file saved either way.
void taxTable();
// PISZ(first, second): both in display form joined; a blank first text
// gives blanks as long as the two together.
std::string joinForDisplay(const std::string& first, const std::string& second);

void registerAnnualDifference(rt::Functions& f);

}  // namespace shell::params
