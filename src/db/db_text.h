#pragma once
// The table engine's messages: Polish, written here in the backquote
// notation and given out in code page 852, and naming every file by the DOS
// name the user knows it by, never by the host's directories.

#include <string>
#include <string_view>

#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/path.h"

namespace db {

inline std::string pl(std::string_view text) { return rt::fromBackquote(text); }
inline std::string dosName(const std::string& hostPath) { return rt::Path::toDos(hostPath); }

}  // namespace db
