#pragma once
// The family's in-place option editors as typed calls.

#include <functional>
#include <string>
#include <vector>

#include "rt/value.h"

namespace family::screen {

// Chooses among texts at (row, col), starting on `current`; the keys that
// end the choice (Enter, Esc, Up, Down, Tab, PgUp, PgDn, Ctrl-W) stay the
// last key.  Returns the chosen position.
int chooseInPlace(int row, int col, const std::vector<std::string>& texts, int current);

// READ_PAR: edits `var` in place at (row, col) in one field named "ZMIENNA"
// with the picture; with a check the edited value is taken only when the
// check answers true.  Esc leaves the variable as it was.  With
// `storedNotation` the text is a table's: edited with its Polish letters,
// given back as base letter and backquote.
void editInPlace(int row, int col, rt::Value& var, const std::string& picture,
                 std::function<bool(const rt::Value&)> check = {}, bool storedNotation = false);

// INC_OPCJE: moves the option (1..count) by the last key; true when the
// dialog is to end (Esc, Ctrl-W, PgUp, PgDn, Enter on the last option).
bool nextOption(int& option, int count, int lastKey);

// MENU: a framed pop-up menu at (row, col) (negative: under the cursor);
// the chosen row or 0.
int popupMenu(const std::vector<std::string>& rows, int row, int col, int start);

}  // namespace family::screen
