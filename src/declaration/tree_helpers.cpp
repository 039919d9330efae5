/*
 * Adds nodes and elements to the open declaration tree for the builders. By default an element is
 * put inside a node of its own name: vaAddNode opens the node and steps into it, the element is
 * added, and vaParentNode steps back out. A step that fails, also for want of an open tree, shows
 * a message, records the refusal for the run's report and returns false.
 */
#include "declaration/tree_helpers.h"

#include <string>

#include "declaration/declaration_tree.h"
#include "declaration/declaration_writer.h"
#include "document/xml_tree.h"
#include "family/screen/family_dialogs.h"
#include "rt/text.h"

namespace declaration {

// The steps go to the open tree itself, as IE_ADDNODE, IE_CHILDNODE,
// IE_ADDELEM and IE_PARENTNODE would: a builder makes some sixty of them
// per declaration.
bool vaAddNode(std::string_view name) {
    document::XmlTree* t = declaration::openXmlTree();
    // The order matters: the node is added first and then entered, so what follows lands inside
    // it.
    bool ok = t && t->addNode(name) && t->childNode();
    if (!ok) {
        const std::string why = "We`zel`: " + std::string(name.substr(0, 10)) + ", bl`a`d dodania we`zl`a!";
        family::screen::storedMessage(why);
        declaration::refuseDeclaration(why);
    }
    return ok;
}

namespace {

// The element wrapped in a node of its own name unless `bare`; `add` puts
// the element itself.
template <class Add>
bool addWrapped(std::string_view name, bool bare, Add add) {
    // A failed vaAddNode has already told its reason, so the element is skipped without a second
    // message.
    bool ok = bare || vaAddNode(name);
    if (ok) {
        document::XmlTree* t = declaration::openXmlTree();
        ok = t && add(*t);
        if (!ok) {
            const std::string why = "Element: " + rt::trim(name) + " bl`a`d zapisu";
            family::screen::storedMessage(why);
            declaration::refuseDeclaration(why);
        }
    }
    // Leaves the wrapping node only after success; when the add fails, the current node is still
    // the wrapper, so a builder should stop at false.
    if (!bare && ok) ok = vaParentNode();
    return ok;
}

}  // namespace

bool vaAddElem(std::string_view name, const rt::Value& value, int maxLength, bool bare) {
    return addWrapped(name, bare, [&](document::XmlTree& t) { return t.addElement(name, value, maxLength); });
}

bool vaAddText(std::string_view name, std::string_view text, int maxLength, bool bare) {
    return addWrapped(name, bare, [&](document::XmlTree& t) { return t.addText(name, text, maxLength); });
}

bool vaAddNumber(std::string_view name, double number, int maxLength, bool bare) {
    return addWrapped(name, bare, [&](document::XmlTree& t) { return t.addNumber(name, number, maxLength); });
}

bool vaParentNode() {
    document::XmlTree* t = declaration::openXmlTree();
    bool ok = t && t->parentNode();
    if (!ok) {
        // The name is read after the failed step and tells the clerk at which node the tree
        // stands.
        const std::string node = "Element: " + declaration::currentTreeNodeName();
        family::screen::storedMessage(family::screen::lines({node, "Bl`a`d przejs`cia do we`zl`a nadrze`dnego!"}));
        declaration::refuseDeclaration(node + ": bl`a`d przejs`cia do we`zl`a nadrze`dnego");
    }
    return ok;
}

}  // namespace declaration
