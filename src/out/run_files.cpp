/*
 * Records, by file kind, which files a run wrote and which it kept. The note functions pass each
 * path to the innermost live RunFiles and do nothing when there is none. Runs nest: a new object
 * remembers the current one and puts it back when destroyed.
 */
#include "out/run_files.h"

#include <algorithm>

namespace out {

namespace fs = std::filesystem;

namespace {

RunFiles* g_current = nullptr;

// Paths compare as spelled, without the disk: "a/b" and "a/./b" count as two files.
void addOnce(std::vector<fs::path>& list, const fs::path& file) {
    if (std::find(list.begin(), list.end(), file) == list.end()) list.push_back(file);
}

}  // namespace

RunFiles::RunFiles() : outer_(g_current) { g_current = this; }
// Needs destruction in reverse order of creation, or g_current would name a dead object.
RunFiles::~RunFiles() { g_current = outer_; }

RunFiles* RunFiles::current() { return g_current; }

void RunFiles::written(FileKind kind, const fs::path& file) {
    addOnce(written_[index(kind)], file);
    // Written after all: no longer the one kept.
    auto& kept = kept_[index(kind)];
    kept.erase(std::remove(kept.begin(), kept.end(), file), kept.end());
}

void RunFiles::notWritten(FileKind kind, const fs::path& file) {
    auto& list = written_[index(kind)];
    list.erase(std::remove(list.begin(), list.end(), file), list.end());
}

// Leaves written_ alone: a file written before stays there too.
void RunFiles::kept(FileKind kind, const fs::path& file) { addOnce(kept_[index(kind)], file); }

bool RunFiles::wrote(const fs::path& file) const {
    return std::any_of(written_.begin(), written_.end(), [&file](const std::vector<fs::path>& list) {
        return std::find(list.begin(), list.end(), file) != list.end();
    });
}

void noteWritten(FileKind kind, const fs::path& file) {
    if (RunFiles* run = RunFiles::current()) run->written(kind, file);
}

void noteNotWritten(FileKind kind, const fs::path& file) {
    if (RunFiles* run = RunFiles::current()) run->notWritten(kind, file);
}

void noteKept(FileKind kind, const fs::path& file) {
    if (RunFiles* run = RunFiles::current()) run->kept(kind, file);
}

}  // namespace out
