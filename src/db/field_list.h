#pragma once
// How code above the engine reads fields of the open tables.
//
// A `FieldList` names fields of the table under one alias once, for the
// life of the program: declared `static const` where it is read, it is an
// immutable description (alias, names, an id).  Where the fields lie in
// the table's record is found when the list is first read after a table
// was opened or closed, and kept by the work areas (indexed by the list's
// id), so a read for every record is a read by position, never a look-up
// of a name.  A field the table lacks, or a table not open, reads as nil,
// "", 0 and false.
//
// `findNamedField` is the same for a field named once, where declaring a
// list is not worth it: the place of an alias and a name, kept by the work
// areas while the same tables stay open.

#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "db/table.h"
#include "rt/text.h"
#include "rt/value.h"

namespace db {

class WorkAreas;

class FieldList {
public:
    // `alias` and `names` are kept as given (literals).
    FieldList(const char* alias, std::initializer_list<const char*> names);
    FieldList(const FieldList&) = delete;
    FieldList& operator=(const FieldList&) = delete;

    size_t size() const { return names_.size(); }
    // The table under the alias now; nullptr when none is open.
    Table* table() const { return resolved().table; }

    // The field k (0-based, in the order named) of the table's current
    // record.  A read settles the table's pending move as any read does.
    rt::Value value(size_t k) const;
    // A character field's bytes as stored, the text of another field (""
    // for one of no text); valid until the next read of a field that is
    // not a character one, or a move of the table.
    std::string_view text(size_t k) const;
    std::string_view trimmed(size_t k) const { return rt::trimView(text(k)); }
    double number(size_t k) const;
    bool logical(size_t k) const;

    // Where a character field lies in its table's record, for a reader of
    // many fields of the same records (length 0: a field of another kind,
    // or none).
    struct Place {
        Table* table = nullptr;
        size_t offset = 0, length = 0;
    };
    Place place(size_t k) const;

    // What the work areas keep of a list: the fields' places in the table
    // found under the alias at `generation`.
    struct Resolved {
        uint64_t generation = 0;
        Table* table = nullptr;
        struct Slot {
            int index = -1;
            size_t offset = 0, length = 0;  // length 0: not a character field
        };
        std::vector<Slot> slots;
        std::string spare;  // the text of the last field read that is not a character one
    };

private:
    Resolved& resolved() const;
    void resolve(WorkAreas& w, Resolved& r) const;

    const char* alias_;
    std::vector<const char*> names_;
    size_t id_;
};

// A field by alias and name: its table and position (-1: none).
struct NamedField {
    Table* table = nullptr;
    int index = -1;
};
NamedField findNamedField(std::string_view alias, std::string_view name);

}  // namespace db
