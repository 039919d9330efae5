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
    struct Source {
        std::string file, alias;
    };
    struct Destination {
        std::string file, alias;
        bool perEnterprise = false;
    };
    struct FinalCopy {
        std::string source, target;
        Action condition;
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
// before it.
std::vector<Conversion> parseTableSection(const ScriptLines& lines);

// AKTUALIZUJ_BAZY: carries one definition out.  Each destination table is
// converted in a copy of its own, put in place of the table only when the
// run over it has ended; a journal in the target directory lets an
// interrupted hand-over be finished by the next run.
bool runConversion(const Conversion& c, const std::string& src, const std::string& dst);

// Finishes a hand-over that a killed run left in the target directory, or
// removes the copies of a run killed before its hand-over.
void recoverConversions(const std::string& dst);

}  // namespace installer
