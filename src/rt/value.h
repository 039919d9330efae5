#pragma once
// The runtime's value: nil, logical, number, text, date, array or block.
//
// Texts are byte strings in code page 852.  Numbers are doubles, as the
// platform's numbers are; money never travels in a Value through arithmetic
// (see rt/money.h).  Arrays are shared: copying a Value that holds an array
// copies the reference, as the platform does.

#include <compare>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rt {

class Value;
class Args;

using Array = std::vector<Value>;
using ArrayRef = std::shared_ptr<Array>;

// Something callable: a code block, or a function bound to a value.
class Callable {
public:
    virtual ~Callable() = default;
    virtual Value call(Args& args) = 0;
};
using BlockRef = std::shared_ptr<Callable>;

// A date as a day number (days since 1 January 4713 BC, the Julian day
// number); 0 is the platform's empty date.
struct Date {
    int32_t day = 0;

    bool empty() const { return day == 0; }
    static Date fromYmd(int y, int m, int d);  // empty date when invalid
    void ymd(int& y, int& m, int& d) const;    // 0, 0, 0 for the empty date
    int year() const;
    int month() const;
    int dayOfMonth() const;
    int dow() const;  // 1 Sunday .. 7 Saturday; 0 for the empty date
    static bool valid(int y, int m, int d);
    static int daysInMonth(int y, int m);

    friend auto operator<=>(const Date&, const Date&) = default;
};

class Value {
public:
    enum class Type : uint8_t { Nil, Logical, Number, Text, Date, Array, Block };

    Value() = default;
    Value(bool b) : v_(b) {}
    Value(double n) : v_(n) {}
    Value(int n) : v_(static_cast<double>(n)) {}
    Value(long n) : v_(static_cast<double>(n)) {}
    Value(long long n) : v_(static_cast<double>(n)) {}
    Value(unsigned n) : v_(static_cast<double>(n)) {}
    Value(unsigned long n) : v_(static_cast<double>(n)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(Date d) : v_(d) {}
    Value(ArrayRef a) : v_(std::move(a)) {}
    Value(BlockRef b) : v_(std::move(b)) {}

    // A new array of n nils.
    static Value array(size_t n = 0);
    static Value array(std::vector<Value> items);

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNil() const { return type() == Type::Nil; }
    bool isLogical() const { return type() == Type::Logical; }
    bool isNumber() const { return type() == Type::Number; }
    bool isText() const { return type() == Type::Text; }
    bool isDate() const { return type() == Type::Date; }
    bool isArray() const { return type() == Type::Array; }
    bool isBlock() const { return type() == Type::Block; }

    // Typed access; each throws rt::Error naming the expected type on a mismatch.
    bool asBool() const {
        if (auto p = std::get_if<bool>(&v_)) return *p;
        mismatch(Type::Logical);
    }
    double asNum() const {
        if (auto p = std::get_if<double>(&v_)) return *p;
        mismatch(Type::Number);
    }
    const std::string& asText() const {
        if (auto p = std::get_if<std::string>(&v_)) return *p;
        mismatch(Type::Text);
    }
    std::string& asText() {
        if (auto p = std::get_if<std::string>(&v_)) return *p;
        mismatch(Type::Text);
    }
    Date asDate() const {
        if (auto p = std::get_if<Date>(&v_)) return *p;
        mismatch(Type::Date);
    }
    Array& asArray() const;
    const ArrayRef& arrayRef() const;

    // `*this = Value(n)` and `*this = other`, with a number put in place of
    // a number and a text copied into a text (it keeps its storage) without
    // the general assignment's dispatch: for code that fills many cells.
    void setNumber(double n) {
        if (auto p = std::get_if<double>(&v_)) *p = n;
        else v_ = n;
    }
    // `*this = Value(std::string(s))` the same way, without the temporary.
    void setText(std::string_view s) {
        if (auto p = std::get_if<std::string>(&v_)) {
            if (s.empty()) p->clear();
            else p->assign(s.data(), s.size());
        } else if (s.empty()) {
            v_.emplace<std::string>();
        } else {
            v_.emplace<std::string>(s);
        }
    }
    void assign(const Value& other) {
        if (auto to = std::get_if<double>(&v_); to && other.isNumber()) *to = *std::get_if<double>(&other.v_);
        else if (auto t = std::get_if<std::string>(&v_); t && other.isText())
            t->assign(*std::get_if<std::string>(&other.v_));
        else *this = other;
    }
    const BlockRef& asBlock() const;

    // The platform's type letter: "U" nil, "L", "N", "C", "D", "A", "B".
    char typeLetter() const;

    // Exact identity of two values of the same type (texts byte for byte,
    // arrays by reference); different types are never identical.
    bool identical(const Value& other) const;

private:
    [[noreturn]] void mismatch(Type want) const;
    std::variant<std::monostate, bool, double, std::string, Date, ArrayRef, BlockRef> v_;
};

// The type name used in error messages ("text", "number", ...).
const char* typeName(Value::Type t);

// Arrays are shared by reference count, so arrays that hold one another (an
// array that holds itself: AADD(a, a)) would never be freed; the platform's
// collector frees them once nothing reaches them.  Called with a value that
// is about to be dropped (a variable released, or given another value): the
// arrays it reaches that only it and each other hold are emptied, so that
// they go with it.  An array held anywhere else (another variable, a C++
// copy, a code block) is kept with all it reaches.
void releaseArrayCycles(const Value& going);

}  // namespace rt
