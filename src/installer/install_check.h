#pragma once
// The check before any change: an installation reads its whole script,
// compiles every expression and looks at every file and table the script
// names before its first section runs, so that a script that could not run
// to its end is refused with the system as it was, not stopped half way
// after the sections before had changed it.  It gives the plan of the
// installation or one refusal with its lines.
//
// Each rule of the check stands where it reads what it holds against (the
// table in docs/ARCHITECTURE.md, "The installer's check", names the file):
// this file runs the sections' checks in turn and makes their one refusal.

#include <optional>
#include <string>
#include <vector>

#include "installer/refusal.h"
#include "installer/script.h"
#include "installer/script_files.h"

namespace installer {

class InstallRun;

// The alias under which the check opens a table for reading (its fields,
// its records): no alias a script gives its tables.
inline constexpr const char* kCheckAlias = "ZLV$SPR";

// What the check found the installation will do beyond its sections.
struct InstallPlan {
    // The tables a conversion would lose values of (ScriptFiles::keep),
    // each kept whole before the first change.
    std::vector<ScriptFiles::TableToKeep> keeps;
    // Those the clerk is asked about: all but the tables a killed run of
    // the script was let keep.
    std::vector<ScriptFiles::TableToKeep> asked() const;
};

struct CheckResult {
    InstallPlan plan;
    // Set when the script is refused: why, closed by what the check leaves
    // (nothing changed).  A table of the system the script cannot convert
    // as it stands is told as such (a TableFailure), any other fault as
    // one of the script.
    std::optional<Refusal> refusal;
};

// The check of the script's sections against the supplement's directory
// `src` and the system's `dst` (each ending in "\"); `script` is the hash
// the journal names the script by.  With `run`, every table the script
// will open exclusively is taken by the run before the check reads it, and
// held to the run's end (the tables to hold are held once the check
// returns): a table another user has open (a clerk's program) would
// otherwise stop the installation half way, and one changed between the
// check (or the clerk's answer to its question) and its conversion would
// be converted as the check never saw it.  Without `run` (the check alone)
// nothing is held.
CheckResult checkBeforeAnyChange(const std::vector<Section>& sections, const std::string& src, const std::string& dst,
                                 const std::string& script, InstallRun* run);

// The checks of the sections, each over its lines with nothing run (under
// CompileOnly): every line read and every expression made, the version,
// copy and table sections also the files they name (script_files.h), the
// version section that a version file that stands reads whole, the table
// section that a "-" line closes every definition and that each holds
// together with the tables it will open (table_check.cpp).  An error of the
// script names the line.
void checkVersionSection(const ScriptLines& lines, const ScriptFiles& files);
void checkCopySection(const ScriptLines& lines, const std::string& from, const std::string& to, ScriptFiles& files);
void checkTableSection(const ScriptLines& lines, ScriptFiles& files);
void checkClosingSection(const ScriptLines& lines);
// The files a version or table section works on, guarded from the copies
// of every section (ScriptFiles::guard), before any section is checked.
void guardVersionFiles(const ScriptLines& lines, ScriptFiles& files);
void guardTableFiles(const ScriptLines& lines, ScriptFiles& files);

}  // namespace installer
