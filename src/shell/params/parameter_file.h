#pragma once
// "vevevez.plt": the saved printing and filing parameters.  The start-up
// restores them additively, so a stored value wins over the default and
// keeps the type it was stored with.
//
// Several clerks (or one clerk in two sessions) may work with one data
// directory, each session with the parameters in its own memory.  A screen
// therefore saves only the variables it shows, over the file as it stands
// at that moment (read again under the save's lock): what another session
// saved of other screens is kept.  The session remembers each value as it
// last read or wrote it, so that a save can tell a value the clerk changed
// from one he left, and a screen opens on what another session saved since.

#include <string>
#include <vector>

namespace shell {

inline constexpr const char* kParameterFileName = "vevevez.plt";

// The DOS path: `_path_spec` followed directly by "vevevez.plt"; "" when
// `_path_spec` is not a text.
std::string parameterFilePath();

// The variables one screen shows and saves.
using ParameterNames = std::vector<std::string>;

// Before a screen shows its values: each of them that another session has
// saved since this one last read or wrote it, and that this session has
// not changed in memory meanwhile, takes the stored value.  A file that is
// missing or cannot be read changes nothing.
void takeSavedParameters(const ParameterNames& names);

// Writes the screen's variables with their values in memory over the file
// as it stands, every other variable kept as the file holds it (one the
// file does not hold yet goes in with this session's value).  A value of
// the screen that this session left as it was, and another session saved
// since, keeps what was saved (and memory takes it).  One that both changed
// is written from this screen, and the clerk is told which.  When the file
// cannot be written the user is told and the old file stays; false.
bool saveParameters(const ParameterNames& names);

// The additive restore of the start-up: nothing happens when the file is
// missing.  A damaged file changes no variable; the user is told and the
// defaults stand.  Returns how many variables were restored.  The values
// the session then holds are what it knows of the file.
size_t restoreParameters();

}  // namespace shell
