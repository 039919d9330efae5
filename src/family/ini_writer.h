#pragma once
// The family's INI writer: CREATEINIFILE starts the image of a file,
// WRITEINI puts a key into a section of it, UPDATEINIFILE writes it and
// DESTROYINIFILE forgets it.  One image at a time, as the family's calls
// name no handle.  The file is written whole or not at all (a temporary
// file renamed over the target), so a write that fails half way never
// leaves a torn file under the name another program reads.

#include <string>
#include <string_view>

#include "rt/functions.h"
#include "rt/status.h"
#include "rt/value.h"

namespace family {

// CREATEINIFILE(file): a new, empty image for the DOS path `file`; an
// earlier image not yet written is dropped.
void createIniFile(std::string_view dosPath);
// WRITEINI(section, key, value): a text with its Polish letters (the file
// is UTF-8, so that the program reading it on the client's side shows
// "Żelazna", not the stored "X`elazna") and every control byte a blank
// (document::printableText), a number in the writer's number
// form (no padding: 0, 1234, 12.50), a logical as T or F, a date as
// YYYYMMDD, nothing else as an empty value.  Without an image it does
// nothing.
void writeIni(std::string_view section, std::string_view key, const rt::Value& value);
// The value as WRITEINI writes it.
std::string iniValueText(const rt::Value& value);
// UPDATEINIFILE(): writes the image to its file; the failure says why
// (no image, a path that cannot be mapped, a write the disk refused).
rt::Status updateIniFile();
// DESTROYINIFILE(): forgets the image.
void destroyIniFile();

// CREATEINIFILE, WRITEINI, UPDATEINIFILE (true when written),
// DESTROYINIFILE by name.
void registerIniWriter(rt::Functions& f);

}  // namespace family
