#pragma once
// The table conversion of a "[dbase]" section: the definition its lines
// collect and the run that carries one definition out.

#include <functional>
#include <string>
#include <vector>

#include "installer/script.h"
#include "rt/error.h"
#include "rt/value.h"

namespace installer {

// A closure of the definition: a script's block, or a default of the run.
struct Action {
    std::function<rt::Value()> fn;
    int line = 0;      // the script line it came from; 0 for a default
    std::string text;  // the script's expression; "" for a default
    // A failure of a script's closure is the script's (its error block's,
    // see installer.h), but damage of the table it works on, or a write
    // the disk refuses, is not (TableFailure).
    rt::Value call() const;
    bool test() const;  // the value must be a logical
};

// What stops a conversion that is no fault of the script and nothing its
// error block can mend: a table of the installed system found damaged
// while the conversion works on its copy, or a write of a table of the
// conversion that the disk refuses (no room, a quota, a file-size limit).
// The check before the first change refuses a script with one too, for a
// table of the system its conversion could not convert whole (missing in
// an enterprise, damaged, kept by another user).
// The conversion stops with nothing of the folder put in place and tells
// the clerk which table, by the names the clerk knows (not the installer's
// working copy or the table engine's temporary file), and why: a damaged
// one of which enterprise to restore from a copy.
class TableFailure : public rt::Error {
public:
    explicit TableFailure(std::vector<std::string> lines);
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

// Throws the TableFailure that `e` tells of when it names the damage of a
// working copy of the conversion under way, or a write of one of its
// tables that the disk refused; returns otherwise.
void throwIfTableFailure(const rt::Error& e);

// The files a conversion makes beside a table or file of the script (DOS
// paths): the working copy a table is converted in, the staged copy of a
// final copy, the memo file of a table, and the temporary file through
// which the table engine rebuilds a file (a zap, a pack, an index built).
std::string workingCopyOf(const std::string& table);
std::string stagedCopyOf(const std::string& target);
std::string memoFileOf(const std::string& table);
std::string rebuildFileOf(const std::string& file);
// The name a table is kept under as it stood (kept_tables.h), beside it:
// "<name>_OLD" and the table's extension, else "<name>_OLD2", "_OLD3" ...,
// the first for which `taken` refuses neither the name nor its memo file's.
std::string keptCopyOf(const std::string& table, const std::function<bool(const std::string& file)>& taken);

// The name of a conversion unit (install_run.h): the unit of definition
// `definition` (from 1) of the `section`-th "[dbase]" section of the script
// (from 1) in `folder` ("" for the target directory, else an enterprise's
// folder, "PRZEDS\01\").
std::string unitName(int section, size_t definition, const std::string& folder = {});

// The variables a conversion's closures see by name, declared private in
// the caller's frame: u_zm1 to u_zmF as empty texts and u_dst_path, the
// target directory.
void declareRunVariables(const std::string& dst);

struct Conversion {
    // Each with the script line it came from.
    struct Source {
        std::string file, alias;
        int line = 0;
    };
    struct Destination {
        std::string file, alias;
        bool perEnterprise = false;
        int line = 0;
    };
    struct FinalCopy {
        std::string source, target;
        Action condition;
        int line = 0;
    };
    std::vector<Source> sources;
    std::vector<Destination> destinations;
    rt::ArrayRef indexes = std::make_shared<rt::Array>();  // {alias, file, key}
    std::vector<int> indexLines;
    Action entry;
    std::vector<Action> prepare, start, loopCondition, recordCondition, work, move, end;
    std::vector<FinalCopy> finalCopies;
    bool perEnterprise = false;
    int perEnterpriseLine = 0;  // the line that switched the mode on
    // Every closure a line of the definition gave (its entry condition, its
    // lists, its final copies' conditions),
    // not the run's defaults: all that the check reads of its expressions.
    std::vector<const Action*> closures() const;
};

// The definitions of a section in order, one per "-" line, every expression
// already evaluated.  Each "-" line runs what was collected since the one
// before it.  `unclosed`, when given, gets the first line of a definition
// that no "-" line follows (such a definition would never run), 0 when
// every one is closed.  A line that names its file by nothing (a table, an
// index, a final copy's source or target) is an error of the script naming
// the line.
std::vector<Conversion> parseTableSection(const ScriptLines& lines, int* unclosed = nullptr);

// AKTUALIZUJ_BAZY: carries one definition out, as conversion units of the
// installation under way (install_run.h) named `unitPrefix` + the folder:
// in each folder the destination tables are converted in copies of their
// own and the final copies staged beside their targets, and all of them
// are put in place together when the folder's run has ended.  A unit the
// journal names as done (a killed run's) is passed over.
bool runConversion(const Conversion& c, const std::string& src, const std::string& dst, const std::string& unitPrefix);

}  // namespace installer
