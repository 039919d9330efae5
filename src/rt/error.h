#pragma once
// Run-time errors and the break out of a protected block.

#include <stdexcept>
#include <string>

#include "rt/value.h"

namespace rt {

// A programming or evaluation error (syntax, unknown name, type mismatch, a
// damaged file met by a reader).  Caught at the run boundary and shown.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& what) : std::runtime_error(what) {}
};

// A file met by a reader that cannot be trusted: "<Kind> <file> is damaged"
// followed by ": <why>" when a reason is given (kind: "Table", "Index",
// "Memo file", "File").
inline Error damaged(const std::string& kind, const std::string& file, const std::string& why = {}) {
    return Error(kind + " " + file + " is damaged" + (why.empty() ? std::string() : ": " + why));
}

// BREAK out of a protected block; carries the value handed to BREAK.
class Break {
public:
    Break() = default;
    explicit Break(Value v) : value_(std::move(v)) {}
    const Value& value() const { return value_; }

private:
    Value value_;
};

}  // namespace rt
