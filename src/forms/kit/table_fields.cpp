/*
 * Finds a field by alias and name on each call and reads it from the table's record. Character
 * fields are taken straight from the record's bytes; the other types go through field() and its
 * rt::Value.
 */
#include "forms/kit/table_fields.h"

#include <optional>

#include "db/field_list.h"
#include "db/table.h"
#include "rt/text.h"

namespace forms {

namespace {

// The view points into the table's record, padding included, so callers copy it before they
// return; nullopt sends them to field().
std::optional<std::string_view> characterField(const db::NamedField& at) {
    if (!at.table || at.index < 0) return std::nullopt;
    const db::FieldDef& f = at.table->fields()[static_cast<size_t>(at.index)];
    if (f.type != 'C') return std::nullopt;
    return at.table->recordBytes().substr(f.offset, static_cast<size_t>(f.len));
}

}  // namespace

rt::Value field(std::string_view alias, std::string_view name) {
    const db::NamedField at = db::findNamedField(alias, name);
    if (!at.table || at.index < 0) return {};
    return at.table->get(static_cast<size_t>(at.index));
}
std::string fieldText(std::string_view alias, std::string_view name) {
    const db::NamedField at = db::findNamedField(alias, name);
    if (auto bytes = characterField(at)) return std::string(*bytes);
    rt::Value v = field(alias, name);
    // A number is not turned into text here: it gives an empty one.
    return v.isText() ? v.asText() : std::string();
}
std::string fieldTrim(std::string_view alias, std::string_view name) {
    const db::NamedField at = db::findNamedField(alias, name);
    if (auto bytes = characterField(at)) return std::string(rt::trimView(*bytes));
    return rt::trim(fieldText(alias, name));
}
double fieldNum(std::string_view alias, std::string_view name) {
    rt::Value v = field(alias, name);
    // Text is not parsed: a character field holding "12" gives 0.
    return v.isNumber() ? v.asNum() : 0;
}

}  // namespace forms
