#pragma once
// The table conversion of a "[dbase]" section: the definition its lines
// collect and the run that carries one definition out.

#include <functional>
#include <string>
#include <vector>

#include "installer/script.h"
#include "rt/value.h"

namespace installer {

// A closure of the definition: a script's block, or a default of the run.
struct Action {
    std::function<rt::Value()> fn;
    int line = 0;  // the script line it came from; 0 for a default
    rt::Value call() const;
    bool test() const;  // the value must be a logical
};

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
// every one is closed.
std::vector<Conversion> parseTableSection(const ScriptLines& lines, int* unclosed = nullptr);

// AKTUALIZUJ_BAZY: carries one definition out, as conversion units of the
// installation under way (install_run.h) named `unitPrefix` + the folder:
// in each folder the destination tables are converted in copies of their
// own and the final copies staged beside their targets, and all of them
// are put in place together when the folder's run has ended.  A unit the
// journal names as done (a killed run's) is passed over.
bool runConversion(const Conversion& c, const std::string& src, const std::string& dst, const std::string& unitPrefix);

}  // namespace installer
