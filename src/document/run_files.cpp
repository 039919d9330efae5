#include "document/run_files.h"

#include <algorithm>
#include <functional>

namespace document {

namespace {

// Files are noted by their names as written; a name spelt two ways is two
// files.
RunFiles* g_current = nullptr;

}  // namespace

uint32_t RunFiles::List::hashOf(std::string_view name) {
    const size_t h = std::hash<std::string_view>()(name);
    return static_cast<uint32_t>(h ^ (h >> 32));
}

const RunFiles::List::Slot* RunFiles::List::find(std::string_view name, uint32_t hash) const {
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.place == 0) return nullptr;
        if (s.hash == hash && names_[s.place - 1] == name) return &s;
    }
}

void RunFiles::List::grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(std::max<size_t>(64, old.size() * 2), Slot{});
    const size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (s.place == 0) continue;
        size_t i = s.hash & mask;
        while (slots_[i].place != 0) i = (i + 1) & mask;
        slots_[i] = s;
    }
}

void RunFiles::List::rebuild() {
    slots_.clear();
    std::vector<std::string> names = std::move(names_);
    names_.clear();
    for (std::string& n : names) {
        // Names are unique already: each goes to the first free slot.
        if (2 * (names_.size() + 1) > slots_.size()) grow();
        const uint32_t hash = hashOf(n);
        const size_t mask = slots_.size() - 1;
        size_t i = hash & mask;
        while (slots_[i].place != 0) i = (i + 1) & mask;
        names_.push_back(std::move(n));
        slots_[i] = {hash, static_cast<uint32_t>(names_.size())};
    }
}

bool RunFiles::List::add(std::string_view name) {
    const uint32_t hash = hashOf(name);
    if (find(name, hash)) return false;
    if (2 * (names_.size() + 1) > slots_.size()) grow();
    const size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    while (slots_[i].place != 0) i = (i + 1) & mask;
    names_.emplace_back(name);
    slots_[i] = {hash, static_cast<uint32_t>(names_.size())};
    return true;
}

bool RunFiles::List::remove(std::string_view name) {
    const Slot* at = find(name, hashOf(name));
    if (!at) return false;
    // Rare (a file that could not be written after all): the places after
    // it move, so the index is made again.
    names_.erase(names_.begin() + (at->place - 1));
    rebuild();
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
