#pragma once
// The tax program's command line:
//
//   vevevez [--root KATALOG] [--keys PLIK --screen PLIK]
//
// The paths are made absolute here, against the directory the program was
// started in: the start later makes the enterprise's directory current, and
// a relative key script or screen file must not follow it there.

#include <string>
#include <vector>

#include "rt/status.h"

namespace shell {

struct CommandLine {
    std::string root;                 // drive C: of the family, absolute
    std::vector<std::string> uiArgs;  // "--keys" and "--screen" with absolute paths, for tui::start
};

// The options after the program name.  A failure is the message to print
// (UTF-8, Polish, with the usage line); the program then ends with status 2.
rt::Result<CommandLine> parseCommandLine(const std::vector<std::string>& args, const std::string& defaultRoot);

// Whether `root` holds a data set the program can start on: the family's
// configuration with its enterprise and plant.  A failure is the message to
// print (UTF-8); the program then ends with status 1.
rt::Status checkDataSet(const std::string& root);

}  // namespace shell
