#pragma once
// Handing a finished print file to the system's print spooler.
//
// The spooler is whatever the configuration names ("lp" or "lpr", or a full
// path to one), run directly with an argument vector: no shell ever sees the
// file or printer name, so neither can change what is run.

#include <filesystem>
#include <string>
#include <vector>

#include "rt/status.h"

namespace document {

struct SpoolerConfig {
    std::string command;  // empty: no spooler, prints stay in the print directory
    std::string printer;  // empty: the spooler's default printer

    bool configured() const { return !command.empty(); }
};

// The argument vector for one file: lp takes the printer after -d, lpr after
// -P; any other command gets the file alone.  Empty when the configuration
// cannot be used safely (a printer name that would read as an option or
// holds control characters).
std::vector<std::string> spoolerArgs(const SpoolerConfig& cfg, const std::filesystem::path& file);

// Runs the spooler for the file and waits for it; a failure when it cannot
// be started or reports one.  Its own output is discarded so that it never
// writes over the text screen.
rt::Status spoolFile(const SpoolerConfig& cfg, const std::filesystem::path& file);

}  // namespace document
