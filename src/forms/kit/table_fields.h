#pragma once
// A field of the open tables read once, by alias and name; nil (or an empty
// text, 0) when the table or the field is not there.  A field read
// for every employee is read through a `static const db::FieldList`
// (db/field_list.h) instead, by its position.

#include <string>
#include <string_view>

#include "rt/value.h"

namespace forms {

rt::Value field(std::string_view alias, std::string_view name);
std::string fieldText(std::string_view alias, std::string_view name);  // as stored
std::string fieldTrim(std::string_view alias, std::string_view name);
double fieldNum(std::string_view alias, std::string_view name);

}  // namespace forms
