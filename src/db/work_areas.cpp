/*
 * Keeps the open tables in numbered slots and remembers which slot is selected. A table enters
 * through use(), which empties the slot, opens a new table object and stores it only when the open
 * succeeded; look-ups by number, alias or selection then hand out plain pointers or references
 * into the slots. Those stay good only until the area is closed or reused. Opening and closing
 * both move the generation counter on, so that look-ups cached against it show as stale.
 */
#include "db/work_areas.h"

#include <algorithm>

#include "db/db_text.h"
#include "db/dbf_structure.h"
#include "rt/error.h"
#include "rt/path.h"

namespace db {

void installFieldResolver();  // field_resolver.cpp

// One slot more than kMaxAreas, so that an area number is its own index; slot 0 stays empty.
WorkAreas::WorkAreas() { areas_.resize(kMaxAreas + 1); }

WorkAreas::~WorkAreas() {
    // An exception leaving a destructor would end the process, so a failed close is dropped here.
    try {
        closeAll();
    } catch (...) {}
}

void WorkAreas::select(int area) {
    // With tables open in areas 1 and 2 only, 0 becomes 3. The area selected need not hold a
    // table.
    if (area == 0) area = freeArea();
    if (area < 1 || area > kMaxAreas)
        throw rt::Error(pl("Obszar roboczy ") + std::to_string(area) + pl(" nie istnieje"));
    current_ = area;
}

void WorkAreas::select(std::string_view alias) {
    int a = areaOf(alias);
    if (a == 0) throw rt::Error(pl("Alias ") + upperName(alias) + pl(" nie istnieje"));
    current_ = a;
}

int WorkAreas::areaOf(std::string_view alias) const {
    // The alias trimmed and compared in capitals, as upperName makes them,
    // without a copy: a run looks up the same few aliases for every record.
    while (!alias.empty() && alias.back() == ' ') alias.remove_suffix(1);
    while (!alias.empty() && alias.front() == ' ') alias.remove_prefix(1);
    if (alias.empty()) return 0;
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    auto named = [&](const std::string& stored) {
        if (stored.size() != alias.size()) return false;
        // Only the alias asked for is raised to capitals; the stored one is compared as it stands,
        // so it has to be in capitals already, as use() makes it.
        for (size_t i = 0; i < alias.size(); ++i)
            if (stored[i] != upper(alias[i])) return false;
        return true;
    };
    for (int i = 1; i <= kMaxAreas; ++i)
        if (areas_[static_cast<size_t>(i)] && named(areas_[static_cast<size_t>(i)]->alias())) return i;
    // The platform's single letters A to J name areas 1 to 10.
    if (alias.size() == 1 && upper(alias[0]) >= 'A' && upper(alias[0]) <= 'J') {
        // "c" gives 'C' - 'A' + 1 = 3. A table whose alias really is that letter was found by the
        // loop above and wins.
        int a = upper(alias[0]) - 'A' + 1;
        if (areas_[static_cast<size_t>(a)]) return a;
    }
    return 0;
}

int WorkAreas::freeArea() const {
    for (int i = 1; i <= kMaxAreas; ++i)
        if (!areas_[static_cast<size_t>(i)]) return i;
    throw rt::Error(pl("Wszystkie obszary robocze sa` zaje`te"));
}

Table* WorkAreas::at(int area) {
    if (area < 1 || area > kMaxAreas) return nullptr;
    return areas_[static_cast<size_t>(area)].get();
}

Table& WorkAreas::cur() {
    Table* t = at(current_);
    if (!t) throw rt::Error(pl("W obszarze roboczym ") + std::to_string(current_) + pl(" nie ma otwartej bazy"));
    return *t;
}

rt::Status WorkAreas::use(const std::string& path, std::string_view alias, OpenMode mode, int area) {
    rt::Status st;
    if (area < 0) {
        area = freeArea();
        // The new area is selected before the open is tried, so it stays selected when the open
        // fails.
        current_ = area;
    } else if (area == 0) {
        area = current_;
    }
    // Closing comes before the alias test, so a refused alias also leaves the area empty.
    close(area);
    std::string a = upperName(alias);
    while (!a.empty() && a.back() == ' ') a.pop_back();
    if (a.empty()) {
        try {
            a = upperName(rt::Path::stem(rt::Path::withDefaultExtension(path, ".dbf")));
        } catch (const rt::Error& e) {
            a.clear();
        }
    }
    bool ok = true;
    for (int i = 1; i <= kMaxAreas && ok; ++i)
        if (i != area && areas_[static_cast<size_t>(i)] && areas_[static_cast<size_t>(i)]->alias() == a) {
            st = rt::Status::fail(pl("Alias ") + a + pl(" jest jux` ux`ywany"));
            ok = false;
        }
    if (ok) {
        // The table is built outside the slots and moved in after a successful open; on failure it
        // is destroyed here and the slot stays empty.
        auto t = std::make_unique<Table>(this, area);
        st = t->open(path, a, mode);
        ok = st.isOk();
        if (ok) {
            areas_[static_cast<size_t>(area)] = std::move(t);
            highest_ = std::max(highest_, area);
        }
    }
    netErr_ = !ok;
    generation_++;
    return st;
}

// The table leaves its slot first, so neither the search for the highest used area nor the pass
// over relations meets it, and it is closed last. If that close throws, the slot is already empty.
// With areas 1, 2 and 5 open, closing 5 brings highest_ down to 2. An empty area or a number out
// of range changes nothing.
void WorkAreas::close(int area) {
    Table* t = at(area);
    if (!t) return;
    // Relations from other areas into this one go with it.
    std::unique_ptr<Table> gone = std::move(areas_[static_cast<size_t>(area)]);
    while (highest_ > 0 && !areas_[static_cast<size_t>(highest_)]) --highest_;
    generation_++;
    for (auto& other : areas_)
        if (other) other->dropRelationsTo(area);
    gone->close();
}

void WorkAreas::closeAll() {
    // The first failure is kept and thrown again only after the other areas have had their close.
    std::exception_ptr failure;
    for (int i = 1; i <= kMaxAreas; ++i) {
        try {
            close(i);
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

void WorkAreas::warn(const std::string& message) {
    warnings_.push_back(message);
    if (hook_) hook_(message);
}

std::vector<std::string> WorkAreas::takeWarnings() {
    std::vector<std::string> w;
    w.swap(warnings_);
    return w;
}

WorkAreas& areas() {
    // Built once, on the first call, and not deleted, so it stays usable while other statics are
    // destroyed at exit. installFieldResolver runs during this initialisation and must not call
    // areas() itself.
    static WorkAreas* instance = [] {
        auto* w = new WorkAreas();
        installFieldResolver();
        return w;
    }();
    return *instance;
}

}  // namespace db
