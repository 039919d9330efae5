#pragma once
// The family's in-place option editing as the parameter screens use it:
// a choice among texts (WYBOR_OP), a text edited in place (READ_PAR) and
// the move between options (INC_OPCJE), over typed working copies.

#include <functional>
#include <string>
#include <vector>

#include "rt/value.h"

namespace shell::params {

// The texts "Tak" and "Nie" of every yes-or-no choice.
const std::vector<std::string>& yesNoTexts();

// A number chosen among display texts at (row, col): the text the field
// shows when it is left, by whichever key (Esc too).
void chooseNumber(int row, int col, int& value, const std::vector<std::string>& texts);
// The same where `value` may be none of the texts (none chosen yet): it is
// shown so (`noneText`, first in the list) and stays so unless the clerk
// moves to a text; passing the line chooses nothing.
void chooseNumberOrNone(int row, int col, int& value, const std::vector<std::string>& texts,
                        const std::string& noneText);
// A logical chosen as "Tak" (true) or "Nie", likewise.
void chooseYesNo(int row, int col, bool& value);

// Edits `value` (a text) in place with the picture; with a check, the
// field is left (other than by Esc) only when the check answers true for
// the edited text.  Esc leaves `value` as it was.
void editText(int row, int col, rt::Value& value, const std::string& picture = {},
              std::function<bool(const rt::Value&)> check = {});
// The same over a text kept in a table: shown and typed with its Polish
// letters, given back in the stored notation.
void editStoredText(int row, int col, rt::Value& value, const std::string& picture = {});

// INC_OPCJE over the last key: true when the dialog is to end.
bool nextOption(int& option, int count);

// Writes a display text at (row, col) in the current colour.
void say(int row, int col, const std::string& displayText);

// Padded or cut to a width.
std::string fit(const std::string& s, size_t width);

}  // namespace shell::params
