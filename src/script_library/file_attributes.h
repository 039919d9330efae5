#pragma once
// DOS file attributes on the host.  Read-only is the file's write
// permission; hidden, system and a cleared archive flag have no place on
// this file system, so they are kept in an extended attribute of the file,
// or, where the file system has none, recorded for the life of the process,
// so that what a program sets it also finds.

#include <string>
#include <string_view>

namespace script_library {

enum : int { kReadOnly = 1, kHidden = 2, kSystem = 4, kArchive = 32 };

// The change text of an attribute value (E_SETFATTR): 0 gives "-R-H-S";
// otherwise "R", "H", "S" for bits 1, 2, 4 and "-A" for bit 32.
std::string attributeChangeText(long long value);

// Applies a change text ("R", "-R", "H", "-H", "S", "-S", "A", "-A", in any
// sequence) to a host file.  False when the file is not there.
bool applyAttributeChange(const std::string& hostPath, std::string_view change);

// The attribute value of a host file (read-only, hidden, system, archive);
// -1 when the file is not there.
int fileAttributes(const std::string& hostPath);

// Forgets the recorded attributes of a file replaced by a new one.
void forgetAttributes(const std::string& hostPath);

}  // namespace script_library
