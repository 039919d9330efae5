#pragma once
// A field of the open tables read once, by alias and name; nil (or an empty
// text, 0, false) when the table or the field is not there.  A field read
// for every employee is read through a `static const db::FieldList`
// (db/field_list.h) instead, by its position.

#include <optional>
#include <string>
#include <string_view>

#include "rt/value.h"

namespace forms {

rt::Value field(std::string_view alias, std::string_view name);
std::string fieldText(std::string_view alias, std::string_view name);  // as stored
std::string fieldTrim(std::string_view alias, std::string_view name);
double fieldNum(std::string_view alias, std::string_view name);
// A character field's bytes as stored, read in place (valid until its table
// moves); nullopt for a field of another kind, or none.
std::optional<std::string_view> fieldBytes(std::string_view alias, std::string_view name);
bool fieldBool(std::string_view alias, std::string_view name);

}  // namespace forms
