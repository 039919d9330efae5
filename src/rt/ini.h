#pragma once
// INI texts: sections of key=value lines, read whole into a map.

#include <map>
#include <string>
#include <string_view>

namespace rt {

// Section -> key -> value: sections and keys in upper case, values trimmed.
// Keys before the first section header belong to "DEFAULT".
using IniData = std::map<std::string, std::map<std::string, std::string>>;

// Parses an INI text (LF or CR-LF lines).  A line that is neither a
// section, a key=value pair, a comment (";" or "#") nor blank makes it
// fail: returns false with the line number in `badLine`.
bool parseIni(std::string_view text, IniData& out, int& badLine);

}  // namespace rt
