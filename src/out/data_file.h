#pragma once
// Reading the line-based data files of the outputs (form layouts, XML
// templates): the whole file at once (rt::trimLineView trims its lines).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace out {

// The file's bytes; nullopt when it cannot be read.
std::optional<std::string> readDataFile(const std::filesystem::path& file);

// Reads a data file and parses it with T::parse(text, &why); on failure
// error names the file and why (`what` names the kind: "layout").
template <class T>
std::optional<T> loadDataFile(const std::filesystem::path& file, const char* what, std::string* error) {
    auto text = readDataFile(file);
    if (!text) {
        if (error) *error = std::string("cannot read ") + what + " " + file.string();
        return std::nullopt;
    }
    std::string why;
    auto parsed = T::parse(*text, &why);
    if (!parsed && error) *error = file.string() + ": " + why;
    return parsed;
}

}  // namespace out
