#pragma once
// The numbered work areas of the process, their aliases and the selected
// area; the NETERR flag; the warnings the engine keeps for the screen.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/table.h"

namespace db {

// What the field lists and the look-ups of a field by name keep of the open
// tables (field_list.h).
class FieldCache;
struct FieldCacheDeleter {
    void operator()(FieldCache* c) const;
};

class WorkAreas {
public:
    static constexpr int kMaxAreas = 250;

    WorkAreas();
    ~WorkAreas();

    int current() const { return current_; }
    // Selects an area by number (1..250; 0 picks the lowest free one).
    void select(int area);
    // Selects the area of an alias (any case); rt::Error when none has it.
    void select(std::string_view alias);
    // The area number of an alias, 0 when none.
    int areaOf(std::string_view alias) const;
    int freeArea() const;

    // The table of an area; nullptr when none is open there.
    Table* at(int area);
    Table* find(std::string_view alias) { return at(areaOf(alias)); }
    // The table of the current area; rt::Error "no table in use" when none.
    Table& cur();
    Table* curOrNull() { return at(current_); }
    // The highest area with a table open; 0 when none is.  A look at every
    // open table goes no further than this.
    int highestInUse() const { return highest_; }

    // USE: opens a table in `area` (0: the current one; -1: a new area, which
    // becomes current), closing what was open there.  The alias defaults to
    // the file's base name.  A failure with the message (and NETERR set)
    // when the open is refused; the area is then empty.
    rt::Status use(const std::string& path, std::string_view alias, OpenMode mode, int area = 0);
    void close(int area);
    void closeAll();

    bool netErr() const { return netErr_; }
    void setNetErr(bool v) { netErr_ = v; }

    // Warnings about damaged but usable files.  With a hook installed each
    // goes to it; they are always kept until taken.
    void warn(const std::string& message);
    void setWarningHook(std::function<void(const std::string&)> hook) { hook_ = std::move(hook); }
    std::vector<std::string> takeWarnings();

    // Changes whenever a table is opened or closed somewhere (bindings of
    // field names cache their lookups against it).
    uint64_t generation() const { return generation_; }
    FieldCache& fieldCache();

private:
    std::vector<std::unique_ptr<Table>> areas_;
    int current_ = 1;
    int highest_ = 0;
    bool netErr_ = false;
    uint64_t generation_ = 1;
    std::vector<std::string> warnings_;
    std::function<void(const std::string&)> hook_;
    std::unique_ptr<FieldCache, FieldCacheDeleter> fieldCache_;
};

// The process's work areas.  The first call also installs the engine's field
// resolver in the evaluator.
WorkAreas& areas();

// Restores the selected area on scope exit.
class AreaGuard {
public:
    AreaGuard() : saved_(areas().current()) {}
    explicit AreaGuard(int select) : saved_(areas().current()) { areas().select(select); }
    ~AreaGuard() { areas().select(saved_); }
    AreaGuard(const AreaGuard&) = delete;
    AreaGuard& operator=(const AreaGuard&) = delete;

private:
    int saved_;
};

}  // namespace db
