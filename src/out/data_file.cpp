/*
 * Reads a whole file in binary mode, so "\r\n" line ends arrive unchanged.
 */
#include "out/data_file.h"

#include <fstream>
#include <sstream>

namespace out {

std::optional<std::string> readDataFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // An empty file fails only ss, so it yields "".
    if (in.bad()) return std::nullopt;
    return ss.str();
}

}  // namespace out
