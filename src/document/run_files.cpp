#include "document/run_files.h"

#include <algorithm>

namespace document {

namespace fs = std::filesystem;

namespace {

RunFiles* g_current = nullptr;

void removeFrom(std::vector<fs::path>& list, const fs::path& file) {
    list.erase(std::remove(list.begin(), list.end(), file), list.end());
}

// Files are noted by their names as written; a name spelt two ways is two
// files.
const std::string& key(const fs::path& file) { return file.native(); }

}  // namespace

RunFiles::RunFiles() : outer_(g_current) { g_current = this; }
RunFiles::~RunFiles() { g_current = outer_; }

RunFiles* RunFiles::current() { return g_current; }

void RunFiles::written(FileKind kind, const fs::path& file) {
    const size_t k = index(kind);
    if (writtenSet_[k].insert(key(file)).second) written_[k].push_back(file);
    // Written after all: no longer the one kept.
    if (keptSet_[k].erase(key(file)) > 0) removeFrom(kept_[k], file);
}

void RunFiles::notWritten(FileKind kind, const fs::path& file) {
    const size_t k = index(kind);
    if (writtenSet_[k].erase(key(file)) > 0) removeFrom(written_[k], file);
}

void RunFiles::kept(FileKind kind, const fs::path& file) {
    const size_t k = index(kind);
    if (keptSet_[k].insert(key(file)).second) kept_[k].push_back(file);
}

bool RunFiles::wrote(const fs::path& file) const {
    return std::any_of(writtenSet_.begin(), writtenSet_.end(),
                       [&file](const std::unordered_set<std::string>& set) { return set.count(key(file)) > 0; });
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

}  // namespace document
