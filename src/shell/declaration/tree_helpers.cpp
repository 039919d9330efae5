#include "shell/declaration/tree_helpers.h"

#include <string>

#include "family/screen/family_dialogs.h"
#include "family/xml_tree.h"
#include "rt/text.h"
#include "shell/declaration/common.h"

namespace shell::decl {

bool vaAddNode(std::string_view name) {
    bool ok = family::IE_ADDNODE(name) && family::IE_CHILDNODE();
    if (!ok) family::screen::storedMessage("We`zel`: " + std::string(name.substr(0, 10)) + ", bl`a`d dodania we`zl`a!");
    return ok;
}

bool vaAddElem(std::string_view name, const rt::Value& value, int maxLength, bool bare) {
    bool ok = bare || vaAddNode(name);
    if (ok) {
        ok = family::IE_ADDELEM(name, value, maxLength);
        if (!ok) family::screen::storedMessage("Element: " + rt::trim(name) + " bl`a`d zapisu");
    }
    if (!bare && ok) ok = vaParentNode();
    return ok;
}

bool vaParentNode() {
    bool ok = family::IE_PARENTNODE();
    if (!ok) family::screen::storedMessage(family::screen::lines({"Element: " + family::IE_NAME(), "Bl`a`d przejs`cia do we`zl`a nadrze`dnego!"}));
    return ok;
}

}  // namespace shell::decl
