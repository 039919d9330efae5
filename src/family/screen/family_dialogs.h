#pragma once
// The family's message and question boxes as typed C++ calls, for the rest
// of the screen side (the by-name calls are thin readers over these).
// Texts are in display form.

#include <initializer_list>
#include <string>
#include <string_view>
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

// A text as lines of at most 74 characters for a message box, broken at
// blanks (hard where a word is longer), so a long file name shows whole.
std::vector<std::string> wrapLines(std::string_view text);
// A file's path in lines of a message box: broken after a separator, every
// character kept.
std::vector<std::string> wrapPath(std::string_view path);
// A file's path cut from its start to at most `width` characters ("..."
// and its end), so that the file's name stays.
std::string pathTail(std::string_view path, size_t width = 74);
// A failure told with a file's path in it ("what C:\DIR\name: why", or a
// host path from "/") as lines of a message box, which would cut a longer
// line at its end and lose the file's name: the path cut from its start
// (pathTail) and the reason after it on a line of its own.  A text that
// fits a line, or names no path, stays one line.
std::vector<std::string> failureLines(std::string_view text);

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
