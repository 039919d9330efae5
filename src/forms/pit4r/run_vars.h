#pragma once
// The PIT-4R run's variables that other routines read by name (`dane`,
// `komunikat`, `oryginal`, the parameters), as typed reads and writes.

#include <string>
#include <string_view>

#include "rt/value.h"

namespace forms::pit4r {

double varNumber(std::string_view name, double def = 0);
bool varFlag(std::string_view name, bool def = false);
std::string varString(std::string_view name);
void setVariable(std::string_view name, rt::Value v);

// The run's box vector `dane`; rt::Error when the run has not declared it.
rt::Array& boxVector();
// Cell i (1-based) as text: "" for a cell that holds no text.
std::string cellString(size_t i);
void setCellValue(size_t i, rt::Value v);

// The run state `komunikat`: 1 stops the run.
int runState();
void setRunState(int k);

// A field of the current record of a table by alias (nil when missing).
rt::Value fieldValue(std::string_view alias, std::string_view field);
std::string fieldString(std::string_view alias, std::string_view field);  // as stored

}  // namespace forms::pit4r
