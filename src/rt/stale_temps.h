#pragma once
// Temporary files of a process that died before it could rename or remove
// them (a reindex or a declaration cut short by a crash or a kill).  Each
// writer names its temporary files with its process id; whoever next opens
// the same file removes the ones whose process no longer runs.

#include <functional>
#include <string>
#include <string_view>

namespace rt {

// Whether a process of this id runs on this machine (one that exists but
// is not ours counts as running).
bool processRuns(long pid);

// Removes each entry of `dir` for which pidOf gives a process id (> 0) of
// a process that no longer runs; pidOf gives 0 for names that are not such
// temporary files.  Errors are ignored: the files are only litter.
void removeStaleTemps(const std::string& dir, const std::function<long(std::string_view name)>& pidOf);

// The same for the files of one directory opened one after another (the
// tables and indexes of a data set): while listings are cached
// (rt::CachedListings), the directory is read once and the names in it
// that may be temporary files (holding ".tmp") are kept until the
// outermost scope ends, so each call only goes over those; whether their
// writer still runs is asked at each call.  Without a scope, the directory
// is read each time, as removeStaleTemps does.  For the thread that keeps
// the listings only.
void removeStaleTempsListed(const std::string& dir, const std::function<long(std::string_view name)>& pidOf);

// The process id at the end of "<base>.tmp<pid>" (the table engine's
// temporary files of `base`); 0 for any other name.
long tmpSuffixPid(std::string_view name, std::string_view base);

}  // namespace rt
