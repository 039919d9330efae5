#pragma once
// Files for the tests: a file read whole, and a fresh folder of a test's
// own that goes with it.

#include <cstddef>
#include <filesystem>
#include <string>

namespace support {

// The bytes of the file as they are; empty when it cannot be read.
std::string readFile(const std::filesystem::path& p);

// A folder of its own under the system's temporary directory, made when
// constructed and removed with everything in it (read-only or not) when
// destroyed.
struct TempDir {
    std::filesystem::path path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // How many entries the folder holds now.
    size_t entries() const;
};

}  // namespace support
