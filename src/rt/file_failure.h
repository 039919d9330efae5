#pragma once
// How the files written whole and their batch's flushes tell a failed
// system call: what could not be done, naming the file or directory by its
// DOS name, then the system's reason as the user reads it (852), with the
// system's error number.

#include <filesystem>
#include <string>

#include "rt/error.h"
#include "rt/path.h"
#include "rt/status.h"

namespace rt::detail {

inline Status failure(const std::string& what, int err) { return Status::fail(what + ": " + systemReason(err), err); }
// A file or directory as the user knows it: its DOS name.
inline std::string shown(const std::string& hostPath) { return Path::toDos(hostPath); }
inline std::string shown(const std::filesystem::path& hostPath) { return Path::toDos(hostPath.native()); }

}  // namespace rt::detail
