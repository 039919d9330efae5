#pragma once
// What a script may name a file by, so that the check before the first
// change refuses a name the installation could not use, whatever its form,
// instead of a copy failing (or writing somewhere else) half way:
//
// - a part of a name is 1 to 255 bytes on the host (its code-page-852
//   letters taken to UTF-8, as the host stores them), none of them a
//   control character or one of \ / : * ? " < > |, not only dots and
//   blanks, not ending in a dot or a blank, and not a DOS device's name
//   (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, CLOCK$) before its
//   first dot: the family's DOS and Windows clients, sharing the system
//   through its drive, drop such an ending and open such a device;
// - a name in a directory (the file of a field, taken from the directory its
//   section uses) may begin with one "\", which joins it to the directory as
//   nothing (the copy sections drop it, the others' paths join it); after
//   it come parts and steps ("." and ".."), each after one "\" or "/";
// - a path of its own (behind a copy line's "*", an index file's) may
//   begin with a drive and the root, and then is as a name in a directory.
//
// Where the name leads (within the directory its section may use) and what
// must stand there is ScriptFiles' (script_files.h).

#include <string>
#include <string_view>

#include "rt/error.h"

namespace installer {

// The longest part of a name the host's file systems hold, in bytes.
constexpr size_t kLongestNamePart = 255;

// Why `part` cannot be one part of a file's name: "" when it can (the
// reason in the notation).
std::string namePartFault(std::string_view part);

// Why `name`, as a line writes it, is no name of a file in a directory
// (`ownPath`: no path of its own): "" when it is one, kNoName when nothing
// names the file.
std::string nameFault(std::string_view name, bool ownPath);
extern const char* const kNoName;

// A file by what a line does with it, as refusals name it.
extern const char* const kSourceFile;   // read from the supplement or the system, or copied
extern const char* const kTargetFile;   // copied to, or converted
extern const char* const kIndexFile;    // a working index
extern const char* const kVersionFile;  // a version section's saved variables

// The error of the script whose line names `what` (kTargetFile ...) by
// nothing.  Such a line is refused, not dropped: without its file it would
// leave undone what it is there for while the installation reported
// success.
rt::Error unnamedFile(int line, const std::string& what);

}  // namespace installer
