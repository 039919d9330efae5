#pragma once
// What another user saved of an employee's tax data while the form was
// open.  The form keeps the MAIN_2 row as it loaded it; its save compares
// that with the row as stored under the save's record lock, so that a
// second clerk's save does not put back, unasked, what he loaded over what
// the first one saved since.

#include <string>
#include <utility>
#include <vector>

#include "db/table.h"
#include "rt/value.h"

namespace shell::taxpayer {

// The values of the fields a save writes, as the row held them.
struct LoadedRow {
    std::vector<std::pair<std::string, rt::Value>> fields;
};

// The current MAIN_2 row's fields that a save writes.
LoadedRow loadedRow(db::Table& main2);

// The fields (their names on the form, display form, each once, in the
// form's order) whose stored values are no longer those loaded.
std::vector<std::string> changedSinceLoaded(const LoadedRow& loaded, db::Table& main2);

// The question of a save that finds them: "Tak" writes this form's values
// over them, "Nie" (or Esc) writes nothing.
bool askToSaveOverChanges(const std::vector<std::string>& changed);

}  // namespace shell::taxpayer
