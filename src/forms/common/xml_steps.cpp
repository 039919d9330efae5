#include "forms/common/xml_steps.h"

#include "forms/common/run_support.h"
#include "rt/text.h"
#include "shell/declaration/tree_helpers.h"

namespace forms {

void XmlSteps::node(const char* name) {
    if (ok) ok = shell::decl::vaAddNode(name);
}
void XmlSteps::up() {
    if (ok) ok = shell::decl::vaParentNode();
}
void XmlSteps::elem(const std::string& name, const rt::Value& v, int maxLen, bool bare) {
    if (ok) ok = shell::decl::vaAddElem(name, v.isText() ? rt::Value(display(v.asText())) : v, maxLen, bare);
}
void XmlSteps::required(const std::string& name, const std::string& value, int maxLen, bool bare,
                        const char* missing) {
    if (!ok) return;
    if (rt::isBlank(value)) {
        kom3(lines({missing, "Plik nie zostanie zapisany!"}), 11, 15);
        ok = false;
        return;
    }
    elem(name, value, maxLen, bare);
}
void XmlSteps::optional(const std::string& name, const std::string& value, int maxLen) {
    if (ok && !rt::isBlank(value)) elem(name, value, maxLen, false);
}

}  // namespace forms
