#pragma once
// How WRITE_REKORD carries a value of one table's field into the field of
// that name in a table of another structure: one rule for the conversion
// and for the installer's check before it, which asks the clerk about the
// values a conversion would not carry whole before anything is changed.

#include <string>
#include <string_view>

#include "db/dbf_structure.h"
#include "rt/value.h"

namespace script_library {

// Whether a value holds nothing, by the family's rule of an empty field:
// nil, a text of blanks (NULs, tabs and line ends among them; a memo's text
// too), a number 0, the empty date, false.
bool isEmptyValue(const rt::Value& v);

// Whether two fields have the same type, length and decimals: a value read
// from one goes into the other as the bytes it was read from, as they stand.
inline bool sameShape(const db::FieldDef& a, const db::FieldDef& b) {
    return a.type == b.type && a.len == b.len && a.dec == b.dec;
}

// What a value becomes in the field `to`.
struct Carry {
    enum How { Whole, Cut, Not };
    How how = Not;
    rt::Value value;    // into a memo field: its text
    std::string bytes;  // into any other: the field's bytes
};
// `value` as READ_REKORD read it from the field `from` (nullptr when it was
// not read from one), with the field's bytes `raw` when they are known ("",
// else), `fromMemo` when it is a memo's text.  Where the types agree (or a
// text goes into a memo) it goes as it is; a number into a text as it
// shows, right-aligned (a number field of blanks as blanks), a text that
// holds a number into a number.  A text longer than its field is cut, and
// so is a number rounded to fewer decimals; any other pair (a memo's text
// into a text, a date or a logical into another type, a number wider than
// its field) is not carried.
Carry carryInto(const db::FieldDef& to, const rt::Value& value, bool fromMemo, const db::FieldDef* from,
                std::string_view raw);

}  // namespace script_library
