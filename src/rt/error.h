#pragma once
// Run-time errors and the break out of a protected block.

#include <stdexcept>
#include <string>

#include "rt/path.h"
#include "rt/status.h"
#include "rt/value.h"

namespace rt {

// A programming or evaluation error (syntax, unknown name, type mismatch, a
// damaged file met by a reader).  Caught at the run boundary and shown.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& what) : std::runtime_error(what) {}
};

// A file met by a reader that cannot be trusted: "<Kind> <file> jest
// uszkodzony" followed by ": <why>" when a reason is given (kind: "Table",
// "Index", "Memo file", "File").  The file is given as the host names it
// and shown by its DOS name; `why` is already a text to show (852).
inline Error damaged(const std::string& kind, const std::string& file, const std::string& why = {}) {
    const std::string dos = Path::toDos(file);
    std::string what = kind == "Table"       ? "Baza " + dos + " jest uszkodzona"
                       : kind == "Index"     ? "Indeks " + dos + " jest uszkodzony"
                       : kind == "Memo file" ? "Plik memo " + dos + " jest uszkodzony"
                                             : "Plik " + dos + " jest uszkodzony";
    return Error(what + (why.empty() ? std::string() : ": " + why));
}

// Why the system refused a file operation, as a user reads it (852).
std::string systemReason(int errnum);
// Why a status failed, in few words (852): the system's reason when a
// system call failed, otherwise its message.
std::string failureReason(const Status& failed);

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
