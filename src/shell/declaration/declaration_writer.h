#pragma once
// EDEKL: one electronic declaration of a form run, from the open tree to
// the file under its long name in the year directory.

#include <string_view>

namespace shell::decl {

// Opens a tree, lets the edition's builder (named in the dispatch table,
// reached through the function registry) fill it from the run's `dane`,
// exports it through the edition's template under the short name and
// copies it to the long name.  True when the file exists under its long
// name.  A pair without a row, or whose builder is not registered, gives
// false with no directory, no file and no message.
bool edekl(std::string_view formType, double edition);

}  // namespace shell::decl
