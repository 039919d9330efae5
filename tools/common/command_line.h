#pragma once
// The command line every tool answers alike: `--help` prints the tool's
// usage on standard output and ends it with status 0; an option it does not
// know, or a wrong command line, is told on standard error with the usage,
// status 2.  So no argument that looks like an option is ever taken for a
// directory to make a data set in.

#include <cstdio>
#include <cstring>
#include <string>

namespace tools {

// An argument that looks like an option: "-" with something after it.
inline bool looksLikeOption(const char* arg) { return arg[0] == '-' && arg[1] != '\0'; }

// Whether `--help` is among the arguments; when it is, the usage went to
// standard output and the tool ends with status 0.
inline bool helpAsked(int argc, char** argv, const char* usage) {
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--help")) {
            std::fputs(usage, stdout);
            return true;
        }
    return false;
}

// A wrong command line: what is wrong and the usage on standard error; the
// tool's exit status (2).
inline int badCommandLine(const char* tool, const std::string& why, const char* usage) {
    std::fprintf(stderr, "%s: %s\n%s", tool, why.c_str(), usage);
    return 2;
}

inline int unknownOption(const char* tool, const char* arg, const char* usage) {
    return badCommandLine(tool, std::string("unknown option ") + arg, usage);
}

}  // namespace tools
