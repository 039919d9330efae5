#pragma once
// Reading the line-based data files of the outputs (form layouts, XML
// templates): the whole file at once (rt::trimLineView trims its lines).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "rt/status.h"

namespace out {

// The file's bytes; nullopt when it cannot be read.
std::optional<std::string> readDataFile(const std::filesystem::path& file);

// Reads a data file and parses it with T::parse(text); a failure names the
// file and why (`what` names the kind: "layout").
template <class T>
rt::Result<T> loadDataFile(const std::filesystem::path& file, const char* what) {
    auto text = readDataFile(file);
    if (!text) return rt::Status::fail(std::string("cannot read ") + what + " " + file.string());
    auto parsed = T::parse(*text);
    if (!parsed) return rt::Status::fail(file.string() + ": " + parsed.message());
    return parsed;
}

}  // namespace out
