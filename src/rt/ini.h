#pragma once
// INI texts: sections of key=value lines, read whole into a map.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {

// Section -> key -> value: sections and keys in upper case, values trimmed.
// Keys before the first section header belong to "DEFAULT".
using IniData = std::map<std::string, std::map<std::string, std::string>>;

// Parses an INI text (LF or CR-LF lines).  A line that is neither a
// section, a key=value pair, a comment (";" or "#") nor blank makes it
// fail: returns false with the line number in `badLine`.
bool parseIni(std::string_view text, IniData& out, int& badLine);

// An INI file being put together, written out in the order it was given:
// sections in the order they were first named, keys in the order they were
// first set (a file read by another program in key order, "P_1" before
// "P_10", keeps that order).  Section and key names are matched without
// regard to case and keep their first spelling; a value set again
// replaces the earlier one in its place.
class IniImage {
public:
    void set(std::string_view section, std::string_view key, std::string_view value);
    // "[section]" and "key=value" lines ended by CR LF, an empty line
    // between sections; parseIni reads it back.  A line break inside a
    // value would start a line of its own, so it is written as a blank.
    std::string text() const;
    bool empty() const { return sections_.empty(); }

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> keys;
    };
    std::vector<Section> sections_;
};

}  // namespace rt
