#pragma once
// The family's message and question boxes as typed C++ calls, for the rest
// of the screen side (the by-name calls are thin readers over these).
// Texts are in display form.

#include <initializer_list>
#include <string>
#include <vector>

#include "rt/value.h"

namespace family::screen {

// A message box that waits for a key; row/col 0 centre it.
void message(const std::vector<std::string>& lines, bool list, int row, int col, int set = 38);
void message(const std::string& displayText, int set = 38);

// KOM3: a stored text as a one-line message, a list of stored texts as a
// framed list; row and col 0 give the default place.
void storedMessage(const rt::Value& stored, int row = 0, int col = 0);
// A list of stored texts for storedMessage and the questions' comments.
rt::Value lines(std::initializer_list<std::string> storedLines);

// Yes or no; Esc answers no (the last key tells it apart).
bool decide(bool yes, const std::string& question, const std::vector<std::string>& comment = {},
            bool commentIsList = true);

// One of the options; 0 on Esc (1 when escGivesFirst).
int choose(const std::string& question, const std::vector<std::string>& options, int start = 1,
           bool escGivesFirst = false, const std::vector<std::string>& comment = {}, bool commentIsList = true);

// Shows the messages of failed table opens (the family's message hook) and
// the table engine's warnings about damaged but usable files in message
// boxes, long lines wrapped.  Installed once at the program's start.
void installMessageHooks();

// E_INKEY: takes a waiting key without waiting (0 for none, which also
// clears the last key, so that an Esc answered long before is not read as
// a fresh stop request).
int takeWaitingKey();

// The stop check of long walks: a waiting Esc asks whether to stop.
bool stopRequested(const std::string& storedQuestion = {});

}  // namespace family::screen
