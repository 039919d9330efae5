#pragma once
// Files for the tests: a file read whole, and a fresh folder of a test's
// own that goes with it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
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

// Runs `write` with the process's file-size limit at `bytes`, so that a
// write past it fails (EFBIG, the signal ignored) as on a full disk, then
// puts the limit and the signal back.
void withFileSizeLimit(uint64_t bytes, const std::function<void()>& write);

}  // namespace support
