#pragma once
// The steps of an XML builder over the open declaration tree (VA_ADDNODE,
// VA_ADDELEM, VA_PARENTNODE): every step runs only while the ones before
// succeeded, so a builder stops at the first failure and answers `ok`.

#include <string>

#include "rt/value.h"

namespace forms {

class XmlSteps {
public:
    bool ok = true;

    void node(const char* name);
    void up();
    // Texts of the tables keep Polish letters in the stored notation; the
    // declaration carries the letters themselves (_P, which leaves letters
    // already converted as they are).
    // A text longer than `maxLen` is refused with a message, never cut: a
    // shortened name or address would identify somebody else, and the
    // clerk shortens it in the register, where the printed form takes it
    // from too.
    void elem(const std::string& name, const rt::Value& v, int maxLen, bool bare);
    // A datum the file cannot go without is missing: the message and a
    // failed build.
    void missing(const char* message);
    // A required datum: the message and a failed build when it is blank.
    void required(const std::string& name, const std::string& value, int maxLen, bool bare, const char* missing);
    // An element only when the value is not blank.
    void optional(const std::string& name, const std::string& value, int maxLen);
};

}  // namespace forms
