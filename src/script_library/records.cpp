// READ_REKORD, WRITE_REKORD: a record moved between two table structures
// field by field, by name.  The image holds one {name, value} pair per
// field; a memo field's pair carries "M" as a third element.
//
// A conversion calls both once per record of a table that may hold
// millions, so neither builds more than the image itself, and the field
// a pair names is looked up once, not at every record.  A pair still as
// READ_REKORD read it goes into a field of the same type, length and
// decimals as the bytes it was read from, as they stand: nothing is
// formatted again (an amount, a date), and nothing is lost on the way.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/field_codec.h"
#include "db/table.h"
#include "db/work_areas.h"
#include "rt/error.h"
#include "rt/numfmt.h"
#include "rt/path.h"
#include "rt/text.h"
#include "script_library/parts.h"
#include "script_library/records.h"
#include "script_library/script_library.h"

namespace script_library {

namespace {

// The kind of value a field of this type gives when read: what a pair's
// value must be to go into it.
rt::Value::Type valueTypeOf(char fieldType) {
    switch (fieldType) {
        case 'N': return rt::Value::Type::Number;
        case 'D': return rt::Value::Type::Date;
        case 'L': return rt::Value::Type::Logical;
        default: return rt::Value::Type::Text;
    }
}

// The field each pair of the last image went into, by the pair's position.
// An entry is used only while the field at that place still bears the
// pair's name, so a table opened, closed or changed in between cannot
// mislead it: the name is then looked up afresh.
class FieldPlaces {
public:
    int find(const db::Table& t, size_t pair, const std::string& name) {
        if (pair >= places_.size()) places_.resize(pair + 1, -1);
        int& place = places_[pair];
        if (place >= 0 && static_cast<size_t>(place) < t.fieldCount() &&
            t.fields()[static_cast<size_t>(place)].name == name)
            return place;
        place = t.fieldIndex(name);
        return place;
    }

private:
    std::vector<int> places_;
};

// What an image was read from: the record's bytes, its table's fields, and
// the number, date or logical each pair was given.
struct Source {
    // A number, date or logical as READ_REKORD gave it; nothing for a text
    // or memo field.
    struct Scalar {
        double num = 0;
        rt::Date date;
        bool flag = false;
    };
    const db::Table* table = nullptr;
    uint64_t openId = 0;
    std::vector<db::FieldDef> fields;
    std::string path;     // the table's, on the host
    uint32_t record = 0;  // the record's number, 0 at end of file
    std::string bytes;
    std::vector<Scalar> scalars;

    void bind(const db::Table& t) {
        if (table != &t || openId != t.openId()) {
            table = &t;
            openId = t.openId();
            fields = t.fields();
            path = t.path();
        }
    }

    // The bytes of field k when `value`, in a pair bearing the field's own
    // name, is still what was read from them; empty when not.
    std::string_view unchanged(size_t k, const rt::Value& value) const {
        const db::FieldDef& f = fields[k];
        std::string_view raw(bytes.data() + f.offset, static_cast<size_t>(f.len));
        const Scalar& read = scalars[k];
        switch (f.type) {
            case 'C': return value.isText() && value.asText() == raw ? raw : std::string_view();
            case 'N':
                return value.isNumber() && std::bit_cast<uint64_t>(value.asNum()) == std::bit_cast<uint64_t>(read.num)
                           ? raw
                           : std::string_view();
            case 'D': return value.isDate() && value.asDate() == read.date ? raw : std::string_view();
            case 'L': return value.isLogical() && value.asBool() == read.flag ? raw : std::string_view();
            default: return {};
        }
    }
};

// The images READ_REKORD gives.  A conversion reads one per record and drops
// the last as it takes the next, so an image nothing refers to any more is
// filled again in place rather than built anew: no one can see the reuse,
// and a record costs no allocations of its own.
class ImagePool {
public:
    rt::Value read(db::Table& t) {
        for (size_t k = 0; k < images_.size(); ++k)
            if (unshared(images_[k])) {
                fill(images_[k].asArray(), sources_[k], t);
                return images_[k];
            }
        rt::Value image = rt::Value::array();
        fill(image.asArray(), sources_[next_], t);
        images_[next_] = image;
        next_ = (next_ + 1) % images_.size();
        return image;
    }
    // What an image this pool gave was read from; nullptr for any other.
    const Source* sourceOf(const rt::Array& image) const {
        for (size_t k = 0; k < images_.size(); ++k)
            if (images_[k].isArray() && &images_[k].asArray() == &image) return &sources_[k];
        return nullptr;
    }

private:
    static bool unshared(const rt::Value& v) { return v.isArray() && v.arrayRef().use_count() == 1; }

    // The image of the record and what it was read from, in one pass.  A
    // text, and a number in the plain form, are read from the record's
    // bytes into the pair's value in place; every other value as the table
    // reads it (a number at end of file, or one that is not plain, gives
    // its answer or its error there).
    static void fill(rt::Array& image, Source& source, db::Table& t) {
        source.bind(t);
        const std::vector<db::FieldDef>& fields = source.fields;
        const std::string_view rec = t.recordBytes();
        source.bytes.assign(rec);
        source.scalars.resize(fields.size());
        const bool atEnd = t.eof();
        source.record = atEnd ? 0 : t.recNo();
        image.resize(fields.size());
        for (size_t i = 0; i < fields.size(); ++i) {
            const db::FieldDef& f = fields[i];
            if (!unshared(image[i])) image[i] = rt::Value::array();
            rt::Array& pair = image[i].asArray();
            // A memo's content is a text to the runtime; the pair says where
            // it came from, so that it goes only into a memo again.
            const bool memo = f.type == 'M';
            pair.resize(memo ? 3 : 2);
            if (!pair[0].isText() || pair[0].asText() != f.name) pair[0] = rt::Value(f.name);
            rt::Value& value = pair[1];
            const std::string_view raw = rec.substr(f.offset, static_cast<size_t>(f.len));
            double n = 0;
            if (f.type == 'C') value.setText(raw);
            else if (f.type == 'N' && !atEnd && db::parseNumberChecked(raw, n)) value.setNumber(n);
            else value = t.get(i);
            Source::Scalar& read = source.scalars[i];
            switch (f.type) {
                case 'N': read.num = value.asNum(); break;
                case 'D': read.date = value.asDate(); break;
                case 'L': read.flag = value.asBool(); break;
                default: break;
            }
            if (memo && !(pair[2].isText() && pair[2].asText() == "M")) pair[2] = rt::Value("M");
        }
    }

    std::array<rt::Value, 2> images_;  // the one a script holds, and the one before
    std::array<Source, 2> sources_;
    size_t next_ = 0;
};

// Where the pairs of images read from one table go in another: for the
// field at each place of the source, the target's field of that name (-1
// for none) and whether the two have the same type, length and decimals.
// It stands while both tables stay open as they were.
class Plan {
public:
    const Plan* of(const Source& source, const db::Table& t) {
        if (source.table != from_ || source.openId != fromId_ || &t != to_ || t.openId() != toId_) {
            from_ = source.table;
            fromId_ = source.openId;
            to_ = &t;
            toId_ = t.openId();
            field_.assign(source.fields.size(), -1);
            sameShape_.assign(source.fields.size(), false);
            for (size_t k = 0; k < source.fields.size(); ++k) {
                const db::FieldDef& from = source.fields[k];
                const int i = t.fieldIndex(from.name);
                field_[k] = i;
                if (i < 0) continue;
                const db::FieldDef& to = t.fields()[static_cast<size_t>(i)];
                sameShape_[k] = script_library::sameShape(from, to);
            }
        }
        return this;
    }
    int field(size_t k) const { return field_[k]; }
    bool sameShape(size_t k) const { return sameShape_[k]; }

private:
    const db::Table* from_ = nullptr;
    const db::Table* to_ = nullptr;
    uint64_t fromId_ = 0, toId_ = 0;
    std::vector<int> field_;
    std::vector<bool> sameShape_;
};

// READ_REKORD's images and WRITE_REKORD's field places, shared by the two.
struct RecordCopy {
    ImagePool images;
    FieldPlaces places;
    Plan plan;
};

// What WRITE_REKORD could not carry, per table and field, in the order met.
std::vector<ConversionLoss>& losses() {
    static std::vector<ConversionLoss> l;
    return l;
}

// The namer of the tables records came from (setLossTableNamer) and the
// last table it named: a conversion's losses come from one table after
// another, each named once.
struct TableNames {
    std::function<std::string(const std::string&)> namer;
    std::string path, name;
};
TableNames& tableNames() {
    static TableNames n;
    return n;
}

const std::string& tableName(const std::string& hostPath) {
    TableNames& n = tableNames();
    if (n.path.empty() || n.path != hostPath) {
        n.name = n.namer ? n.namer(hostPath) : rt::Path::toDos(hostPath);
        n.path = hostPath;
    }
    return n.name;
}

// A number as text, as its field shows it (its own width and decimals when
// known), without the leading blanks.
std::string shownNumber(double n, const db::FieldDef* from) {
    std::string t = from && from->type == 'N' ? rt::strNumber(n, from->len, from->dec) : rt::strNumber(n);
    return rt::trim(t);
}

// A value as a warning shows it: a text without its blanks at the end, a
// memo's lines joined, a date as year-month-day; cut short when long.
std::string shownValue(const rt::Value& v, const db::FieldDef* from) {
    constexpr size_t kLongest = 30;
    std::string t;
    if (v.isText()) t = rt::trimRight(v.asText());
    else if (v.isNumber()) t = shownNumber(v.asNum(), from);
    else if (v.isLogical()) t = v.asBool() ? ".T." : ".F.";
    else if (v.isDate() && !v.asDate().empty()) {
        const std::string ymd = db::dateToText(v.asDate());
        t = ymd.substr(0, 4) + "-" + ymd.substr(4, 2) + "-" + ymd.substr(6, 2);
    }
    for (char& c : t)
        if (static_cast<unsigned char>(c) < ' ') c = ' ';
    if (t.size() > kLongest) t = t.substr(0, kLongest - 3) + "...";
    return t;
}

// Counts a value that was cut or not carried into the field `field` of the
// table `written`: under the table its record came from when known.
void noteLoss(const db::Table& written, const std::string& field, const Source* source, const rt::Value& value,
              const db::FieldDef* from, bool cut) {
    const std::string& table = tableName(source ? source->path : written.path());
    ConversionLoss* loss = nullptr;
    for (ConversionLoss& l : losses())
        if (l.table == table && l.field == field) loss = &l;
    if (!loss) {
        losses().push_back({table, field, 0, 0, {}});
        loss = &losses().back();
    }
    ++(cut ? loss->cut : loss->notCarried);
    if (loss->values.size() < ConversionLoss::kValuesKept)
        loss->values.push_back({source ? source->record : 0, shownValue(value, from), cut});
}

// A byte of an empty field: white space, or the zeros a field left unwritten holds.
bool isBlankByte(char c) { return c == '\0' || rt::isWhitespace(c); }

// A value of another type made into one the field takes, where the value
// can be carried: a number into text (right-aligned, as numbers show; the
// blanks of an empty number field as blanks, not as a 0 it never held) and
// a text holding a number into a number.  Nil when it cannot.
rt::Value carried(const rt::Value& v, const db::FieldDef& to, const db::FieldDef* from, std::string_view raw) {
    if (v.isNumber() && to.type == 'C' && from && from->type == 'N' && !raw.empty() &&
        std::all_of(raw.begin(), raw.end(), [](char c) { return c == ' '; }))
        return rt::Value(std::string(static_cast<size_t>(to.len), ' '));
    if (v.isNumber() && to.type == 'C') {
        std::string t = shownNumber(v.asNum(), from);
        if (t.size() > static_cast<size_t>(to.len) || t.find('*') != std::string::npos) return {};
        return rt::Value(std::string(static_cast<size_t>(to.len) - t.size(), ' ') + t);
    }
    if (v.isText() && to.type == 'N') {
        std::string t = rt::trim(v.asText());
        double n = 0;
        if (!db::parseNumberChecked(t, n)) return {};
        return rt::Value(n);
    }
    return {};
}

}  // namespace

bool isEmptyValue(const rt::Value& v) {
    if (v.isText()) {
        const std::string& t = v.asText();
        return std::all_of(t.begin(), t.end(), isBlankByte);
    }
    if (v.isNumber()) return v.asNum() == 0;
    if (v.isDate()) return v.asDate().empty();
    if (v.isLogical()) return !v.asBool();
    return v.isNil();
}

Carry carryInto(const db::FieldDef& to, const rt::Value& value, bool fromMemo, const db::FieldDef* from,
                std::string_view raw) {
    Carry c;
    // A memo's text goes only into a memo again.
    if (to.type == 'M') {
        if (!value.isText()) return c;
        c.how = Carry::Whole;
        c.value = value;
        return c;
    }
    if (fromMemo) return c;
    const rt::Value v = valueTypeOf(to.type) == value.type() ? value : carried(value, to, from, raw);
    if (v.isNil()) return c;
    c.bytes.assign(static_cast<size_t>(to.len), ' ');
    try {
        db::encodeField(to, v, c.bytes.data());
    } catch (const rt::Error&) {
        c.bytes.clear();  // e.g. a number wider than its field
        return c;
    }
    c.how = Carry::Whole;
    if (to.type == 'C' && v.isText()) {
        const std::string& text = v.asText();
        const size_t end = text.find_last_not_of(' ');
        if (end != std::string::npos && end + 1 > static_cast<size_t>(to.len)) c.how = Carry::Cut;
    }
    // A number from a field with no more decimals than this one's is never
    // rounded; only another is looked at.
    if (to.type == 'N' && v.isNumber() && (!from || from->type != 'N' || from->dec > to.dec) &&
        rt::roundHalfUp(v.asNum(), to.dec) != v.asNum())
        c.how = Carry::Cut;  // rounded to fewer decimals
    return c;
}

void setLossTableNamer(std::function<std::string(const std::string&)> namer) {
    tableNames() = TableNames{std::move(namer), {}, {}};
}

std::vector<ConversionLoss> takeConversionLosses() {
    std::vector<ConversionLoss> out;
    out.swap(losses());
    return out;
}

void registerRecords(rt::Functions& f) {
    auto copy = std::make_shared<RecordCopy>();
    f.add("READ_REKORD", [copy](rt::Args&) -> rt::Value { return copy->images.read(db::areas().cur()); });
    // A pair goes into the field of its name as carryInto says (records.h):
    // as it is when the types agree (or a text into a memo), converted where
    // it can be (a number into text and back), cut to a text field's width.
    // Whatever cannot be carried leaves the field as it was; that, unless it
    // is an empty value, and every cut value is counted for the table and
    // field (takeConversionLosses), so that a conversion never passes for a
    // clean one while it lost data.  A pair still as it was read goes into a
    // field of the same shape as the bytes it came from, as they stand.
    f.add("WRITE_REKORD", [copy](rt::Args& a) -> rt::Value {
        if (!a[0].isArray()) return rt::Value(true);
        db::Table& t = db::areas().cur();
        const rt::Array& image = a[0].asArray();
        const Source* source = copy->images.sourceOf(image);
        const Plan* plan = source && source->table ? copy->plan.of(*source, t) : nullptr;
        FieldPlaces* places = &copy->places;
        for (size_t k = 0; k < image.size(); ++k) {
            const rt::Value& pair = image[k];
            if (!pair.isArray() || pair.asArray().size() < 2 || !pair.asArray()[0].isText()) continue;
            const rt::Array& p = pair.asArray();
            const std::string& name = p[0].asText();
            const rt::Value& value = p[1];
            bool fromMemo = p.size() > 2 && p[2].isText() && p[2].asText() == "M";
            const db::FieldDef* from = source && k < source->fields.size() ? &source->fields[k] : nullptr;
            // A pair that still bears the name of the field it was read from
            // finds its place by the plan.
            const bool planned = plan && from && from->name == name;
            int i = planned ? plan->field(k) : places->find(t, k, name);
            if (i < 0) continue;  // a field the new structure no longer has
            size_t field = static_cast<size_t>(i);
            if (planned && !fromMemo && plan->sameShape(k)) {
                std::string_view raw = source->unchanged(k, value);
                if (!raw.empty()) {
                    t.putFieldBytes(field, raw);
                    continue;
                }
            }
            const db::FieldDef& to = t.fields()[field];
            const Carry carry = carryInto(to, value, fromMemo, from, planned ? source->unchanged(k, value) : "");
            bool put = carry.how != Carry::Not;
            if (put) {
                try {
                    if (to.type == 'M') t.put(field, carry.value);
                    else t.putFieldBytes(field, carry.bytes);
                } catch (const rt::Error&) {
                    put = false;
                }
            }
            if (!put) {
                if (!isEmptyValue(value)) noteLoss(t, to.name, source, value, from, false);
                continue;
            }
            if (carry.how == Carry::Cut) noteLoss(t, to.name, source, value, from, true);
        }
        return rt::Value(true);
    });
}

}  // namespace script_library
