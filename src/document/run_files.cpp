#include "document/run_files.h"

#include <algorithm>

namespace document {

namespace {

// Files are noted by their names as written; a name spelt two ways is two
// files.
RunFiles* g_current = nullptr;

}  // namespace

uint32_t RunFiles::List::find(std::string_view name, uint32_t hash) const {
    return index_.find(hash, [&](uint32_t place) { return names_[place - 1] == name; });
}

bool RunFiles::List::add(std::string_view name) {
    const uint32_t hash = rt::PlaceIndex::hashOf(name);
    if (find(name, hash)) return false;
    names_.emplace_back(name);
    index_.add(hash, static_cast<uint32_t>(names_.size()));
    return true;
}

bool RunFiles::List::remove(std::string_view name) {
    const uint32_t at = find(name, rt::PlaceIndex::hashOf(name));
    if (at == 0) return false;
    // Rare (a file that could not be written after all): the places after
    // it move, so the index is made again.
    names_.erase(names_.begin() + (at - 1));
    index_.clear();
    for (uint32_t i = 0; i < names_.size(); ++i) index_.add(rt::PlaceIndex::hashOf(names_[i]), i + 1);
    return true;
}

RunFiles::RunFiles() : outer_(g_current) { g_current = this; }
RunFiles::~RunFiles() { g_current = outer_; }

RunFiles* RunFiles::current() { return g_current; }

void RunFiles::written(FileKind kind, std::string_view file) {
    const size_t k = index(kind);
    written_[k].add(file);
    // Written after all: no longer the one kept.
    if (!kept_[k].names().empty()) kept_[k].remove(file);
}

void RunFiles::notWritten(FileKind kind, std::string_view file) { written_[index(kind)].remove(file); }

void RunFiles::kept(FileKind kind, std::string_view file) { kept_[index(kind)].add(file); }

bool RunFiles::wrote(std::string_view file) const {
    return std::any_of(written_.begin(), written_.end(), [&file](const List& list) { return list.has(file); });
}

void noteWritten(FileKind kind, std::string_view file) {
    if (RunFiles* run = RunFiles::current()) run->written(kind, file);
}

void noteNotWritten(FileKind kind, std::string_view file) {
    if (RunFiles* run = RunFiles::current()) run->notWritten(kind, file);
}

void noteKept(FileKind kind, std::string_view file) {
    if (RunFiles* run = RunFiles::current()) run->kept(kind, file);
}

}  // namespace document
