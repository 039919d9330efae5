#include "db/field_list.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "db/work_areas.h"

namespace db {

// Kept by the work areas that the tables are open in, so that it follows
// them: whoever uses the work areas reads through it, and every open or
// close of a table (a new generation) makes each entry be found afresh.
class FieldCache {
public:
    // Indexed by the lists' ids.
    std::vector<FieldList::Resolved> lists;

    // The places of fields found by name.  The names are mostly the same
    // literals, so their addresses pick the entry; the texts decide.
    struct Known {
        std::string alias, name;
        uint64_t generation = 0;
        NamedField at;
    };
    std::array<Known, 256> byName;
};

void FieldCacheDeleter::operator()(FieldCache* c) const { delete c; }

FieldCache& WorkAreas::fieldCache() {
    if (!fieldCache_) fieldCache_.reset(new FieldCache);
    return *fieldCache_;
}

namespace {
std::atomic<size_t> nextListId{0};
}  // namespace

FieldList::FieldList(const char* alias, std::initializer_list<const char*> names)
    : alias_(alias), names_(names), id_(nextListId++) {}

FieldList::Resolved& FieldList::resolved() const {
    WorkAreas& w = areas();
    std::vector<Resolved>& lists = w.fieldCache().lists;
    if (id_ >= lists.size()) lists.resize(id_ + 1);
    Resolved& r = lists[id_];
    if (r.generation != w.generation()) resolve(w, r);
    return r;
}

void FieldList::resolve(WorkAreas& w, Resolved& r) const {
    r.generation = w.generation();
    r.table = w.find(alias_);
    r.slots.assign(names_.size(), Resolved::Slot{});
    if (!r.table) return;
    const auto& fields = r.table->fields();
    for (size_t k = 0; k < names_.size(); ++k) {
        Resolved::Slot& s = r.slots[k];
        s.index = r.table->fieldIndex(names_[k]);
        if (s.index < 0) continue;
        const FieldDef& f = fields[static_cast<size_t>(s.index)];
        s.offset = f.offset;
        if (f.type == 'C') s.length = static_cast<size_t>(f.len);
    }
}

rt::Value FieldList::value(size_t k) const {
    const Resolved& r = resolved();
    const Resolved::Slot& s = r.slots[k];
    if (s.index < 0) return {};
    return r.table->get(static_cast<size_t>(s.index));
}

std::string_view FieldList::text(size_t k) const {
    Resolved& r = resolved();
    const Resolved::Slot& s = r.slots[k];
    if (s.length > 0) return r.table->recordBytes().substr(s.offset, s.length);
    if (s.index < 0) return {};
    rt::Value v = r.table->get(static_cast<size_t>(s.index));
    if (!v.isText()) return {};
    r.spare = std::move(v.asText());
    return r.spare;
}

double FieldList::number(size_t k) const {
    rt::Value v = value(k);
    return v.isNumber() ? v.asNum() : 0;
}

bool FieldList::logical(size_t k) const {
    rt::Value v = value(k);
    return v.isLogical() && v.asBool();
}

FieldList::Place FieldList::place(size_t k) const {
    const Resolved& r = resolved();
    const Resolved::Slot& s = r.slots[k];
    if (s.length == 0) return {r.table, 0, 0};
    return {r.table, s.offset, s.length};
}

NamedField findNamedField(std::string_view alias, std::string_view name) {
    WorkAreas& w = areas();
    std::array<FieldCache::Known, 256>& known = w.fieldCache().byName;
    // The two addresses mixed by a multiplication pick the first of four
    // entries to look in: literals lie a few bytes apart, and a field that
    // shares its entry with another is not looked up afresh each time.
    const uint64_t mixed = (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(alias.data())) * 31 +
                            static_cast<uint64_t>(reinterpret_cast<uintptr_t>(name.data()))) *
                           0x9E3779B97F4A7C15ull;
    const size_t first = static_cast<size_t>(mixed >> 56);
    FieldCache::Known* free = nullptr;
    for (size_t probe = 0; probe < 4; ++probe) {
        FieldCache::Known& k = known[(first + probe) % known.size()];
        const bool current = k.at.table && k.generation == w.generation();
        if (current && k.alias == alias && k.name == name) return k.at;
        if (!free && !current) free = &k;
    }
    Table* t = w.find(alias);
    if (!t) return {};
    FieldCache::Known& k = free ? *free : known[first];
    k = FieldCache::Known{std::string(alias), std::string(name), w.generation(), {t, t->fieldIndex(name)}};
    return k.at;
}

}  // namespace db
