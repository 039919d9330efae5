#pragma once
// Reading the line-based data files of the outputs (form layouts, XML
// templates): the whole file at once, and the trimming of a line.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace out {

// The file's bytes; nullopt when it cannot be read.
std::optional<std::string> readDataFile(const std::filesystem::path& file);

// A line without the blanks and tabs around it (and a CR left by a CR LF end).
std::string_view trimLine(std::string_view s);

}  // namespace out
