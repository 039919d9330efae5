#pragma once
// What the tests of the official-form layouts share: the layout files of
// data/forms and the output of a command (pdftotext).

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace layouttest {

// Every layout of data/forms, in name order.
inline std::vector<std::filesystem::path> layoutFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::path(TORVELA_SOURCE_DIR) / "data" / "forms"))
        if (e.path().extension() == ".txt") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// What a command prints; empty when it cannot be run.
inline std::string commandOutput(const std::string& cmd) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> p(::popen(cmd.c_str(), "r"), ::pclose);
    if (!p) return out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p.get())) > 0;) out.append(buf, n);
    return out;
}

}  // namespace layouttest
