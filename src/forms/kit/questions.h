#pragma once
// The family's messages and questions as a run asks them: texts in the
// stored notation, Polish letters in backquotes, converted when shown.

#include <initializer_list>
#include <string>

#include "family/screen/family_dialogs.h"
#include "rt/value.h"

namespace forms {

using family::screen::lines;
using family::screen::storedMessage;
// DECYZJA as a typed call: yes or no to a stored question, with a stored comment (a text,
// or a list of texts); true for "Tak", false for "Nie" and for Esc.
bool askYesNo(bool def, const std::string& question, const rt::Value& comment = rt::Value());
// _ALERT as a typed call: one of the stored options (1-based), 0 after Esc,
// or 1 after Esc when `escGivesFirst` (_ALERT_1); a stored comment (a text,
// or a list of texts) above the buttons.
int askChoice(const std::string& question, std::initializer_list<std::string> options, int start = 1,
              bool escGivesFirst = false, const rt::Value& comment = rt::Value());
// The key that ended the last read or question.
int lastKey();
constexpr int kEsc = 27;

// The question that stops a run for every employee still to come, asked
// by the walks, the person forms and the PIT-2 alike.
extern const char* const kStopAllQuestion;  // "Czy przerwac` wydruk deklaracji dla wszystkich pracowniko`w ?"

}  // namespace forms
