/*
 * Builds the declaration tree step by step, with ok as the shared switch: a step that fails clears
 * it, and later ones then do nothing. The required and optional steps test for blanks and hand the
 * value to elem, which converts and measures a text before adding it.
 */
#include "forms/common/xml_steps.h"

#include <utility>

#include "forms/common/run_support.h"
#include "rt/text.h"
#include "rt/value.h"
#include "shell/declaration/tree_helpers.h"

namespace forms {

void XmlSteps::node(const char* name) {
    if (ok) ok = shell::decl::vaAddNode(name);
}
void XmlSteps::up() {
    if (ok) ok = shell::decl::vaParentNode();
}
void XmlSteps::elem(const std::string& name, const rt::Value& v, int maxLen, bool bare) {
    if (!ok) return;
    if (!v.isText()) {
        ok = shell::decl::vaAddElem(name, v, maxLen, bare);
        return;
    }
    // Measured after conversion, because the stored notation can take more bytes: "Powto`rz" is 8
    // bytes stored but 7 letters, so it fits a maxLen of 7.
    std::string text = display(v.asText());  // code page 852: a byte is a letter
    // A negative maxLen skips this check.
    if (maxLen >= 0 && text.size() > static_cast<size_t>(maxLen)) {
        storedMessage(lines({"Element " + name + ": tekst za dl`ugi (maks. " + std::to_string(maxLen) + " zn.)!",
                             "Plik nie zostanie zapisany!"}),
                      11, 15);
        ok = false;
        return;
    }
    ok = shell::decl::vaAddElem(name, rt::Value(std::move(text)), maxLen, bare);
}
void XmlSteps::missing(const char* message) {
    if (!ok) return;
    storedMessage(lines({message, "Plik nie zostanie zapisany!"}), 11, 15);
    ok = false;
}
void XmlSteps::required(const std::string& name, const std::string& value, int maxLen, bool bare,
                        const char* missing) {
    if (!ok) return;
    if (rt::isBlank(value)) {
        // The parameter hides the method of the same name, so this-> is needed.
        this->missing(missing);
        return;
    }
    elem(name, value, maxLen, bare);
}
void XmlSteps::optional(const std::string& name, const std::string& value, int maxLen) {
    if (ok && !rt::isBlank(value)) elem(name, value, maxLen, false);
}

}  // namespace forms
