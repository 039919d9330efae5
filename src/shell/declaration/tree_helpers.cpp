/*
 * Adds nodes and elements to the open declaration tree and shows a message when a step fails. The
 * tree keeps a current position: adding a node moves into it, and vaParentNode moves back out, so
 * the two must be paired. Every function returns false on failure, for the builder to stop on.
 */
#include "shell/declaration/tree_helpers.h"

#include <string>

#include "family/screen/family_dialogs.h"
#include "family/xml_tree.h"
#include "rt/text.h"
#include "shell/declaration/common.h"

namespace shell::decl {

bool vaAddNode(std::string_view name) {
    // The move into the node is tried only when the node was added.
    bool ok = family::IE_ADDNODE(name) && family::IE_CHILDNODE();
    if (!ok) family::screen::storedMessage("We`zel`: " + std::string(name.substr(0, 10)) + ", bl`a`d dodania we`zl`a!");
    return ok;
}

namespace {

// The element wrapped in a node of its own name unless `bare`; `add` puts
// the element itself.
template <class Add>
bool addWrapped(std::string_view name, bool bare, Add add) {
    bool ok = bare || vaAddNode(name);
    if (ok) {
        ok = add();
        if (!ok) family::screen::storedMessage("Element: " + rt::trim(name) + " bl`a`d zapisu");
    }
    // Only a wrapped element that was written steps back out. After a failed one the position
    // stays inside the wrapping node, so the caller must not go on adding as if it were outside.
    if (!bare && ok) ok = vaParentNode();
    return ok;
}

}  // namespace

bool vaAddElem(std::string_view name, const rt::Value& value, int maxLength, bool bare) {
    return addWrapped(name, bare, [&] { return family::IE_ADDELEM(name, value, maxLength); });
}

bool vaAddText(std::string_view name, std::string_view text, int maxLength, bool bare) {
    return addWrapped(name, bare, [&] { return family::IE_ADDTEXT(name, text, maxLength); });
}

bool vaParentNode() {
    bool ok = family::IE_PARENTNODE();
    if (!ok) family::screen::storedMessage(family::screen::lines({"Element: " + family::IE_NAME(), "Bl`a`d przejs`cia do we`zl`a nadrze`dnego!"}));
    return ok;
}

}  // namespace shell::decl
