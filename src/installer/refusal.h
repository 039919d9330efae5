#pragma once
// How an installation that stops tells the clerk why: the lines of its
// reason, then what it leaves of the system, in the words every stop of
// that kind ends with.  The closing words are written here once, so that
// the same state of the system reads the same wherever the installation
// stops (its lock, its check, the clerk's answer, its start, a section).

#include <string>
#include <vector>

namespace installer {

// What a stop leaves, as its last lines say it (refusal.cpp holds the words).
enum class Closing {
    Stopped,             // the installation stops (the system may have changed)
    NothingChanged,      // nothing was changed, and it stops
    ScriptCannotRun,     // the check refused the script: it cannot run, nothing changed, it stops
    SystemCannotTakeIt,  // the check refused a table of the system: the same, said of the installation
    Declined,            // the clerk said no: nothing done, nothing changed (the colours of information)
    NothingInstalled,    // the file is no script to run: nothing installed, it stops
};

struct Refusal {
    std::vector<std::string> lines;  // why, program texts in the backquote notation
    Closing closing = Closing::Stopped;
};

// Shows the refusal's lines and its closing in one message box (installer.h
// `message`), in the colours of an error but for a declined installation.
void tell(const Refusal& refusal);

}  // namespace installer
