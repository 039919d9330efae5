#include "rt/value.h"

#include "rt/codepage.h"
#include "rt/error.h"

namespace rt {

const char* typeName(Value::Type t) {
    switch (t) {
    // As the messages name them (code page 852).
    case Value::Type::Nil: return "NIL";
    case Value::Type::Logical: return "warto\x98\x86 logiczna";
    case Value::Type::Number: return "liczba";
    case Value::Type::Text: return "tekst";
    case Value::Type::Date: return "data";
    case Value::Type::Array: return "tablica";
    case Value::Type::Block: return "blok kodu";
    }
    return "?";
}

namespace {
[[noreturn]] void mismatch(Value::Type want, Value::Type got) {
    throw Error(fromBackquote("niezgodnos`c` typo`w: oczekiwano: ") + typeName(want) + ", podano: " + typeName(got));
}
}  // namespace

Value Value::array(size_t n) { return Value(std::make_shared<Array>(n)); }
Value Value::array(std::vector<Value> items) {
    return Value(std::make_shared<Array>(std::move(items)));
}

void Value::mismatch(Type want) const { rt::mismatch(want, type()); }

Array& Value::asArray() const {
    if (auto p = std::get_if<ArrayRef>(&v_)) return **p;
    mismatch(Type::Array);
}
const ArrayRef& Value::arrayRef() const {
    if (auto p = std::get_if<ArrayRef>(&v_)) return *p;
    mismatch(Type::Array);
}
const BlockRef& Value::asBlock() const {
    if (auto p = std::get_if<BlockRef>(&v_)) return *p;
    mismatch(Type::Block);
}

char Value::typeLetter() const {
    switch (type()) {
    case Type::Nil: return 'U';
    case Type::Logical: return 'L';
    case Type::Number: return 'N';
    case Type::Text: return 'C';
    case Type::Date: return 'D';
    case Type::Array: return 'A';
    case Type::Block: return 'B';
    }
    return 'U';
}

bool Value::identical(const Value& other) const {
    if (type() != other.type()) return false;
    switch (type()) {
    case Type::Nil: return true;
    case Type::Logical: return std::get<bool>(v_) == std::get<bool>(other.v_);
    case Type::Number: return std::get<double>(v_) == std::get<double>(other.v_);
    case Type::Text: return std::get<std::string>(v_) == std::get<std::string>(other.v_);
    case Type::Date: return std::get<Date>(v_) == std::get<Date>(other.v_);
    case Type::Array: return std::get<ArrayRef>(v_) == std::get<ArrayRef>(other.v_);
    case Type::Block: return std::get<BlockRef>(v_) == std::get<BlockRef>(other.v_);
    }
    return false;
}

}  // namespace rt
