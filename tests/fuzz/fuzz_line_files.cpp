// Arbitrary bytes as a line file and an INI file: the first bytes choose the
// line end and the block size, the rest is the file.  The reader must stop,
// keep at most 4096 lines (none after the limit's message), never hand out
// more bytes than the file holds nor a line end inside a line; the INI
// lookup over the lines must not fail on any of them.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "script_library/line_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    script_library::LineSettings s;
    s.lineEnd = (data[0] & 1) ? "\r\n" : (data[0] & 2) ? std::string(1, static_cast<char>(data[0] >> 2)) : "\n";
    s.blockSize = 1 + data[1] % 64;
    std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);

    script_library::MemoryFiles files;
    files.files["f"] = bytes;
    bool limit = false;
    auto lines = script_library::fileToLines("f", (data[0] & 4) != 0, s, files,
                                             [&](const std::vector<std::string>&) { limit = true; });
    if (lines.size() > script_library::kMaxLines) std::abort();
    if (limit && !lines.empty()) std::abort();
    size_t total = 0;
    for (const std::string& l : lines) {
        if (l.find(s.lineEnd) != std::string::npos) std::abort();
        total += l.size();
    }
    if (total > bytes.size()) std::abort();

    std::string value;
    if (!lines.empty()) {
        script_library::findIniValue(lines, lines[0], lines.back(), value);
        script_library::findIniValue(lines, "Default", "x", value);
    }
    return 0;
}
