#pragma once
// Saved-variables files: SAVE TO and RESTORE FROM.
//
// A file holds named variables of the four storable types (text, number,
// logical, date).  The byte layout is our own, described in
// docs/SAVED_VARIABLES.md: a header, a count, the records and a checksum,
// so a damaged or cut file is refused whole.  Reading parses everything
// before any variable changes; writing goes to a temporary file in the same
// directory and is renamed over the old one, so a crash leaves either the
// old file or the new one.
//
// All file names here are host paths (map DOS paths with rt::Path first).

#include <string>
#include <string_view>
#include <vector>

#include "rt/value.h"

namespace rt {

class Variables;

// The default extension of saved-variables files.
inline constexpr std::string_view kSavedVariablesExtension = ".xpf";

struct SavedVariable {
    std::string name;
    Value value;  // text, number, logical or date
};

// The file's bytes for these variables; rt::Error for a value of another
// type or an empty name.
std::string encodeSavedVariables(const std::vector<SavedVariable>& vars);
// The variables in these bytes, in stored order; rt::Error for anything that
// is not a whole, undamaged file of ours.
std::vector<SavedVariable> decodeSavedVariables(std::string_view bytes);

// Reads a whole file; rt::Error when it cannot be read or is damaged.
std::vector<SavedVariable> readSavedVariablesFile(const std::string& hostPath);
// Writes a whole file atomically; rt::Error when it cannot be written (the
// old file then stays as it was).  Its temporary file beside it is
// "<file>.tmp<pid>"; one whose writer no longer runs goes at the next write.
void writeSavedVariablesFile(const std::string& hostPath, const std::vector<SavedVariable>& vars);
// Called just before the rename that puts a written file in place: the
// tests' crash points (db::crashpoint) end a run there too.  None by
// default; nullptr takes it away.
void setBeforeSavedVariablesRename(void (*hook)());

// Which variables a save takes.
enum class SaveFilter {
    All,     // every visible variable of a storable type
    Like,    // those whose names match the pattern (* and ?)
    Except,  // those whose names do not match it
};

// The visible variables of the storable types (arrays, blocks and nils
// are skipped, as the platform skips them) that the filter takes, in the
// order they were created: what SAVE TO writes.
std::vector<SavedVariable> variablesToSave(Variables& vars, SaveFilter filter = SaveFilter::All,
                                           std::string_view pattern = {});

// SAVE TO: variablesToSave written to the file.  Returns how many were
// written.
size_t saveVariables(Variables& vars, const std::string& hostPath, SaveFilter filter = SaveFilter::All,
                     std::string_view pattern = {});

enum class RestoreMode {
    Replace,   // every current variable goes first (publics and privates of every frame)
    Additive,  // current variables stay
};

// RELEASE ALL, publics included, in every frame: afterwards no variable
// is visible.
void releaseAllVariables(Variables& vars);

// RESTORE FROM: reads the whole file first (rt::Error and no change when it
// is missing or damaged), then sets each stored variable to its stored value
// and type.  A variable that is visible after the release step (additive:
// any public or private of any frame) gets the value in its own scope; one
// that is not becomes a private of the newest frame.  Returns how many were
// restored.
size_t restoreVariables(Variables& vars, const std::string& hostPath, RestoreMode mode);

}  // namespace rt
