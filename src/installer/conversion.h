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
    int line = 0;  // the script line it came from; 0 for a default
    // A failure of a script's closure is the script's (its error block's,
    // see installer.h), but damage of the table it works on is not
    // (DamagedTable).
    rt::Value call() const;
    bool test() const;  // the value must be a logical
};

// A table of the installed system found damaged while a conversion works
// on its copy: no fault of the script, and nothing its error block can
// mend.  The conversion stops with nothing of the folder put in place and
// tells the clerk which table of which enterprise to restore from a copy,
// by the names the clerk knows (not the installer's working copy).
class DamagedTable : public rt::Error {
public:
    explicit DamagedTable(std::vector<std::string> lines);
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

// Throws the DamagedTable that `e` tells of when it names the damage of a
// working copy of the conversion under way; returns otherwise.
void throwIfDamagedTable(const rt::Error& e);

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
