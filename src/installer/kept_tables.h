#pragma once
// The tables a conversion would lose values of, kept as they stood: the
// clerk's question before any change, the room their copies need, and the
// lines of the end window that name them.

#include <string>
#include <vector>

#include "installer/install_run.h"
#include "installer/script_files.h"

namespace installer {

// Asks the clerk, naming every table the check found (its enterprise, the
// fields the new structure lacks and in how many records each holds a value,
// the copy it is kept in), whether to install all the same: true for "Tak"
// (and, asking nothing, for no table); "Nie", offered first, and Esc give
// false.
bool clerkAgreesToKeep(const std::vector<ScriptFiles::TableToKeep>& tables);

// The kept tables as the installation records them.
std::vector<InstallRun::KeptTable> keptTablesOf(const std::vector<ScriptFiles::TableToKeep>& tables);

// Why the copies of `tables` not made yet do not fit, as lines of a message
// (the disk's free room, or the file-size limit of the process, each copy's
// table and memo counted whole); none when they fit.
std::vector<std::string> roomForKeptCopies(const std::vector<InstallRun::KeptTable>& tables);

// The lines of the end window that name the kept tables, every copy by its
// name; none for none.
std::vector<std::string> keptLines(const std::vector<InstallRun::KeptTable>& kept);

}  // namespace installer
