#pragma once
// The family's export folders: where a month's documents for the client
// zone are put (INTEXPORTPATH) and the making of such a folder (MAKEPATH,
// over the family's directory check SPRAWDZ_KAT).

#include <string>
#include <string_view>

#include "rt/functions.h"
#include "rt/value.h"

namespace family {

// INTEXPORTPATH(date): the DOS path of the export folder of the month of
// `date`, "EKSPORT\<year>\<month, two digits>\" below the enterprise
// directory (`_path_vovor`); it ends in "\", so a file name is joined to
// it directly.  An empty date gives the working date's month.
std::string intExportPath(rt::Date date);
// MAKEPATH(path): makes the folder with every parent it lacks; true when
// it stands afterwards.
bool makePath(std::string_view dosPath);

// INTEXPORTPATH and MAKEPATH by name.
void registerExportFolder(rt::Functions& f);

}  // namespace family
