#pragma once
// The steps of an XML builder over the open declaration tree (VA_ADDNODE,
// VA_ADDELEM, VA_PARENTNODE): every step runs only while the ones before
// succeeded, so a builder stops at the first failure and answers `ok`.

#include <string>
#include <string_view>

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
    void elem(std::string_view name, const rt::Value& v, int maxLen, bool bare);
    void elem(std::string_view name, std::string_view text, int maxLen, bool bare);
    void elem(std::string_view name, const std::string& text, int maxLen, bool bare) {
        elem(name, std::string_view(text), maxLen, bare);
    }
    void elem(std::string_view name, const char* text, int maxLen, bool bare) {
        elem(name, std::string_view(text), maxLen, bare);
    }
    // A number (as elem with a number's value, without making one).
    void number(std::string_view name, double n, int maxLen, bool bare);
    // A datum the file cannot go without is missing (or is no datum the
    // office can read): the message and a failed build.  Every message of
    // a build that fails names whose declaration it is (when the writer
    // says, declaration::declarationSubject) and says that no file is
    // written.
    void missing(std::string_view message);
    // A datum the file takes that the clerk should look at: the message,
    // and the build goes on.
    void warn(std::string_view message, std::string_view advice);
    // A required datum: the message and a failed build when it is blank.
    void required(std::string_view name, std::string_view value, int maxLen, bool bare, const char* missing);
    // An element only when the value is not blank.
    void optional(std::string_view name, std::string_view value, int maxLen);

private:
    // The text of an element with its letters, made again in place.
    std::string shown_;
};

}  // namespace forms
