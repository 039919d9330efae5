#pragma once
// "vevevez.plt": the saved printing and filing parameters.  Every screen
// that changes a `pl_` variable saves all of them; the start-up restores
// them additively, so a stored value wins over the default and keeps the
// type it was stored with.

#include <string>

namespace shell {

inline constexpr const char* kParameterFileName = "vevevez.plt";

// The DOS path: `_path_spec` followed directly by "vevevez.plt"; "" when
// `_path_spec` is not a text.
std::string parameterFilePath();

// Writes every visible `pl_` variable with its value in memory.  When the
// file cannot be written the user is told and the old file stays; false.
bool saveParameters();

// The additive restore of the start-up: nothing happens when the file is
// missing.  A damaged file changes no variable; the user is told and the
// defaults stand.  Returns how many variables were restored.
size_t restoreParameters();

}  // namespace shell
