#pragma once
// What the employee walks of every form share.

#include <string>

#include "db/table.h"

namespace forms {

// Selects the order a key list is walked in.  The family names it by its
// key expression ("NR_PRAC") as well as by its name; either selects it.
// An empty name leaves the order as it is.
void selectKeyListOrder(db::Table& table, const std::string& index);

// The question after an official form on the Windows printer, naming the
// employee MAIN stands on: 1 "Tak" (next), 2 "Powto`rz" (the same again),
// 3 "Przerwij", 0 Esc.
int askNextAgainOrStop();

}  // namespace forms
