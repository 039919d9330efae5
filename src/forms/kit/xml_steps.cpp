#include "forms/kit/xml_steps.h"

#include "declaration/declaration_tree.h"
#include "declaration/declaration_writer.h"
#include "declaration/tree_helpers.h"
#include "document/xml_tree.h"
#include "forms/kit/questions.h"
#include "rt/codepage.h"
#include "rt/text.h"
#include "rt/value.h"

namespace forms {

namespace {

// A builder's message, at the builders' place: whose declaration, the
// message, and what follows of it.
void tell(std::string_view message, std::string_view then) {
    const std::string& subject = declaration::declarationSubject();
    if (subject.empty()) storedMessage(lines({std::string(message), std::string(then)}), 11, 15);
    else storedMessage(lines({subject, std::string(message), std::string(then)}), 11, 15);
}

constexpr std::string_view kNoFile = "Plik nie zostanie zapisany!";

}  // namespace

// A step goes to the open tree itself; only a step the tree refuses is
// made again through the checked step (VA_ADDNODE, ...), which is refused
// the same way (a refused step leaves the tree as it was) and shows why.
// A builder makes some sixty steps per declaration.

void XmlSteps::node(const char* name) {
    if (!ok) return;
    document::XmlTree* t = declaration::openXmlTree();
    if (t && t->addNode(name) && t->childNode()) return;
    ok = declaration::vaAddNode(name);
}
void XmlSteps::up() {
    if (!ok) return;
    document::XmlTree* t = declaration::openXmlTree();
    if (t && t->parentNode()) return;
    ok = declaration::vaParentNode();
}
void XmlSteps::elem(std::string_view name, const rt::Value& v, int maxLen, bool bare) {
    if (!ok) return;
    if (v.isText()) elem(name, std::string_view(v.asText()), maxLen, bare);
    else if (v.isNumber()) number(name, v.asNum(), maxLen, bare);
    else ok = declaration::vaAddElem(name, v, maxLen, bare);
}
void XmlSteps::number(std::string_view name, double n, int maxLen, bool bare) {
    if (!ok) return;
    if (bare) {
        document::XmlTree* t = declaration::openXmlTree();
        if (t && t->addNumber(name, n, maxLen)) return;
    }
    ok = declaration::vaAddNumber(name, n, maxLen, bare);
}
void XmlSteps::elem(std::string_view name, std::string_view text, int maxLen, bool bare) {
    if (!ok) return;
    // Most texts hold no backquote letter: they go in as they stand.
    std::string_view shown = text;
    if (text.find('`') != std::string_view::npos) {
        shown_.clear();
        rt::appendFromBackquote(shown_, text);
        shown = shown_;
    }
    if (maxLen >= 0 && shown.size() > static_cast<size_t>(maxLen)) {  // code page 852: a byte is a letter
        missing("Element " + std::string(name) + ": tekst za dl`ugi (maks. " + std::to_string(maxLen) + " zn.)!");
        return;
    }
    // A control character (a tab or a line end aside) has no place in an
    // XML document: the tree would refuse the element without telling why.
    if (!document::xmlWritable(shown)) {
        missing("Element " + std::string(name) + ": tekst zawiera znak steruja`cy (niedozwolony w pliku XML)!");
        return;
    }
    if (bare) {
        document::XmlTree* t = declaration::openXmlTree();
        if (t && t->addText(name, shown, maxLen)) return;
    }
    ok = declaration::vaAddText(name, shown, maxLen, bare);
}
void XmlSteps::missing(std::string_view message) {
    if (!ok) return;
    tell(message, kNoFile);
    declaration::refuseDeclaration(message);
    ok = false;
}
void XmlSteps::warn(std::string_view message, std::string_view advice) {
    if (ok) tell(message, advice);
}
void XmlSteps::required(std::string_view name, std::string_view value, int maxLen, bool bare, const char* missing) {
    if (!ok) return;
    if (rt::isBlank(value)) {
        this->missing(missing);
        return;
    }
    elem(name, value, maxLen, bare);
}
void XmlSteps::optional(std::string_view name, std::string_view value, int maxLen) {
    if (ok && !rt::isBlank(value)) elem(name, value, maxLen, false);
}

}  // namespace forms
