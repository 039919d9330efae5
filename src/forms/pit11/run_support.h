#pragma once
// Small helpers of the PIT-11 run: the run's variables read and written by
// name (the routines below the run, the shell's writer and the family's
// routines see them so), the cells of the box vector `dane`, fields of the
// open tables, and the family's boxes called by name so that a headless run
// answers them from its key script.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "rt/money.h"
#include "rt/value.h"

namespace forms::pit11 {

// ---- variables by name ------------------------------------------------------
double varNum(std::string_view name, double def = 0);
bool varBool(std::string_view name, bool def = false);
std::string varText(std::string_view name, const std::string& def = {});
// Whether a visible variable of this name holds a logical.
bool varIsLogical(std::string_view name);
void setVar(std::string_view name, rt::Value v);

// ---- the box vector ---------------------------------------------------------
// The run's `dane`; rt::Error when the run has not declared it.
rt::Array& dane();
rt::Value& cell(size_t i);  // 1-based
std::string cellText(size_t i);  // "" when the cell holds no text
void setCell(size_t i, rt::Value v);
// A pair of cells: whole złoty (E_INT) then grosze (DAJ_GROSZE).
void setPair(size_t whole, rt::Money amount);
// One cell of whole złoty, LICZ_ZAOKR(amount, 1).
void setWhole(size_t i, rt::Money amount);
rt::Money roundedZloty(rt::Money amount);

// ---- tables -------------------------------------------------------------------
// A field of the current record of the table of `alias`; nil when the
// table or the field is not there.
rt::Value field(std::string_view alias, std::string_view name);
std::string fieldText(std::string_view alias, std::string_view name);  // as stored
std::string fieldTrim(std::string_view alias, std::string_view name);
double fieldNum(std::string_view alias, std::string_view name);
bool fieldBool(std::string_view alias, std::string_view name);

// ---- texts ----------------------------------------------------------------------
std::string trim(std::string_view s);
bool blank(std::string_view s);
std::string display(std::string_view stored);  // _P
std::string removeHyphens(std::string_view s);  // WYWAL_Z_NIPU
std::string ampEscape(std::string_view s);       // "&" -> "&amp;"
std::string ampUnescape(std::string_view s);     // "&amp;" -> "&"
std::string padLeft(const std::string& s, size_t width);

// ---- the family's boxes by name --------------------------------------------------
rt::Value callByName(std::string_view name, std::initializer_list<rt::Value> args);
bool truthy(const rt::Value& v);
rt::Value lines(std::initializer_list<std::string> ls);
void kom3(const rt::Value& text, int row = 0, int col = 0, int n = -1);
bool decyzja(const char* fn, bool def, const std::string& question, int row = -1, int col = -1,
             const rt::Value& comment = rt::Value());
int lastKey();
constexpr int kEsc = 27;

}  // namespace forms::pit11
