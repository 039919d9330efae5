#include "out/xml_export.h"

#include <cstring>
#include <memory>

#include <libxml/tree.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlsave.h>

#include "out/atomic_file.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/money.h"

namespace out {

namespace {

const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

// The one place where a text of the builder's tree (code page 852) becomes
// the document's UTF-8; the template's texts are UTF-8 already.
std::string treeText(const std::string& cp852) { return rt::cp852ToUtf8(cp852); }

// Whether a written document reads back as well-formed XML with
// well-formed namespaces: nothing else may reach the tax office.  The
// parser runs with no SAX callbacks: it checks every rule of XML and of
// namespaces as it reads, and builds no tree, which would cost as much
// again for a document that is thrown away.
bool readsBack(const std::string& text) {
    xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(text.data(), static_cast<int>(text.size()));
    if (!ctxt) return false;
    std::memset(ctxt->sax, 0, sizeof *ctxt->sax);
    ctxt->sax->initialized = XML_SAX2_MAGIC;  // namespaces are checked
    xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    bool ok = false;
    if (xmlCharEncodingHandlerPtr utf8 = xmlFindCharEncodingHandler("UTF-8"); utf8 && xmlSwitchToEncoding(ctxt, utf8) == 0) {
        xmlParseDocument(ctxt);
        ok = ctxt->wellFormed && ctxt->nsWellFormed;
    }
    if (ctxt->myDoc) xmlFreeDoc(ctxt->myDoc);
    xmlFreeParserCtxt(ctxt);
    return ok;
}

// Characters of a UTF-8 text.
size_t utf8Length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

struct DocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

class Renderer {
public:
    explicit Renderer(const XmlTemplate& tmpl) : tmpl_(tmpl) {}
    // Why the last run failed.
    const std::string& why() const { return why_; }

    std::optional<std::string> run(const XmlTree& tree) {
        doc_.reset(xmlNewDoc(X("1.0")));
        // Declared UTF-8, the writer keeps letters as letters also in
        // attribute values (rola="Płatnik") instead of character references.
        doc_->encoding = xmlStrdup(X("UTF-8"));
        root_ = xmlNewDocNode(doc_.get(), nullptr, X(tmpl_.root), nullptr);
        xmlDocSetRootElement(doc_.get(), root_);
        if (!tmpl_.defaultNamespace.empty())
            defaultNs_ = xmlNewNs(root_, X(tmpl_.defaultNamespace), nullptr);
        for (const auto& ns : tmpl_.namespaces) xmlNewNs(root_, X(ns.uri), X(ns.prefix));
        if (!placeName(root_, tmpl_.root)) return std::nullopt;
        for (const auto& a : tmpl_.attrs)
            if (!setAttr(root_, a.name, a.value)) return std::nullopt;

        const XmlNode& top = tree.top();
        const XmlNode* inner = &top;
        if (top.children.size() == 1 && !top.children[0]->isElement &&
            top.children[0]->tag == tmpl_.root) {
            inner = top.children[0].get();
            for (const auto& a : inner->attrs)
                if (!setAttr(root_, a.name, treeText(a.value))) return std::nullopt;
        }
        XmlTemplate::Path path;
        if (!addChildren(root_, *inner, path)) return std::nullopt;

        xmlBufferPtr buf = xmlBufferCreate();
        if (!buf) return fail("out of memory");
        xmlSaveCtxtPtr ctx = xmlSaveToBuffer(buf, "UTF-8", XML_SAVE_FORMAT | XML_SAVE_NO_DECL);
        if (!ctx) {
            xmlBufferFree(buf);
            return fail("cannot start the XML writer");
        }
        long rc = xmlSaveTree(ctx, root_);
        xmlSaveClose(ctx);
        std::string body(reinterpret_cast<const char*>(xmlBufferContent(buf)),
                         static_cast<size_t>(xmlBufferLength(buf)));
        xmlBufferFree(buf);
        if (rc < 0) return fail("the XML writer failed");
        while (!body.empty() && body.back() == '\n') body.pop_back();
        std::string text = tmpl_.prolog + "\n" + body + "\n";
        if (!readsBack(text)) return fail("the document is not well-formed XML");
        return text;
    }

private:
    std::optional<std::string> fail(const std::string& why) {
        why_ = why;
        return std::nullopt;
    }

    // Gives an element its namespace: a prefixed name needs the prefix
    // declared by the template; others take the default namespace.
    bool placeName(xmlNode* node, const std::string& name) {
        size_t colon = name.find(':');
        if (colon == std::string::npos) {
            xmlSetNs(node, defaultNs_);
            return true;
        }
        std::string prefix = name.substr(0, colon);
        xmlNs* ns = xmlSearchNs(doc_.get(), root_, X(prefix));
        if (!ns) {
            fail("element " + name + " uses an undeclared prefix");
            return false;
        }
        std::string local = name.substr(colon + 1);
        xmlNodeSetName(node, X(local));
        xmlSetNs(node, ns);
        return true;
    }

    bool setAttr(xmlNode* node, const std::string& name, const std::string& utf8) {
        size_t colon = name.find(':');
        if (colon == std::string::npos) {
            if (xmlHasProp(node, X(name))) {
                fail("attribute " + name + " given twice");
                return false;
            }
            return xmlNewProp(node, X(name), X(utf8)) != nullptr;
        }
        std::string prefix = name.substr(0, colon);
        xmlNs* ns = xmlSearchNs(doc_.get(), root_, X(prefix));
        if (!ns) {
            fail("attribute " + name + " uses an undeclared prefix");
            return false;
        }
        return xmlNewNsProp(node, ns, X(name.substr(colon + 1)), X(utf8)) != nullptr;
    }

    // A node that holds nothing but one element of its own name and
    // attributes is the block the builders wrap elements in.
    static const XmlNode& collapse(const XmlNode& n) {
        if (!n.isElement && n.children.size() == 1) {
            const XmlNode& only = *n.children[0];
            if (only.isElement && only.tag == n.tag && only.attrs == n.attrs) return only;
        }
        return n;
    }

    // Places an element of the template's rules: its namespace, its
    // attributes, another name.
    bool applyRules(xmlNode* el, const XmlTemplate::Path& path) {
        for (const XmlTemplate::PathRule* r : tmpl_.rulesFor(path)) {
            switch (r->kind) {
            case XmlTemplate::PathRule::Kind::Rename:
                xmlNodeSetName(el, X(r->name));
                if (!placeName(el, r->name)) return false;
                break;
            case XmlTemplate::PathRule::Kind::Namespace:
                xmlSetNs(el, xmlSearchNs(doc_.get(), root_, X(r->prefix)));
                break;
            case XmlTemplate::PathRule::Kind::Attribute:
                if (!setAttr(el, r->name, r->value)) return false;
                break;
            }
        }
        return true;
    }

    // The fixed elements the template adds at the end of the element at
    // `path` (the root for an empty path).
    bool appendFixed(xmlNode* parent, const XmlTemplate::Path& path) {
        for (const auto& a : tmpl_.appended) {
            if (!XmlTemplate::pathMatches(a.parent, path)) continue;
            xmlNode* el = xmlNewDocNode(doc_.get(), nullptr, X(a.name), nullptr);
            xmlAddChild(parent, el);
            if (!placeName(el, a.name)) return false;
            if (!a.value.empty()) xmlAddChild(el, xmlNewDocText(doc_.get(), X(a.value)));
        }
        return true;
    }

    // `path` holds the builder's names from below the root down to `from`.
    bool addChildren(xmlNode* parent, const XmlNode& from, XmlTemplate::Path& path) {
        for (const auto& childPtr : from.children) {
            const XmlNode& n = collapse(*childPtr);
            xmlNode* el = xmlNewDocNode(doc_.get(), nullptr, X(n.tag), nullptr);
            xmlAddChild(parent, el);
            if (!placeName(el, n.tag)) return false;
            for (const auto& a : n.attrs)
                if (!setAttr(el, a.name, treeText(a.value))) return false;
            path.push_back(n.tag);
            if (!applyRules(el, path)) return false;
            if (n.isElement) {
                std::string text;
                std::optional<ParsedValue> tagged;
                if (n.content.kind == XmlContent::Kind::Text && tmpl_.valueCarriesAttributes(n.tag))
                    tagged = parseAttributeValue(n.content.text);
                if (tagged) {
                    for (const auto& a : tagged->attrs)
                        if (!setAttr(el, a.name, treeText(a.value))) return false;
                    text = treeText(tagged->content);
                } else if (n.content.kind == XmlContent::Kind::Number) {
                    auto t = formatXmlNumber(n.content.number, tmpl_.placesFor(n.tag));
                    if (!t) {
                        fail("element " + n.tag + ": number out of range");
                        return false;
                    }
                    text = *t;
                } else {
                    text = treeText(n.content.text);
                    // A text is never cut: one longer than its element
                    // allows makes no document at all.
                    if (n.maxLength >= 0 && utf8Length(text) > static_cast<size_t>(n.maxLength)) {
                        fail("element " + n.tag + ": text longer than " + std::to_string(n.maxLength));
                        return false;
                    }
                }
                // A text node's content is raw; the writer escapes it.
                if (!text.empty()) xmlAddChild(el, xmlNewDocText(doc_.get(), X(text)));
            } else if (!addChildren(el, n, path)) {
                return false;
            }
            path.pop_back();
        }
        return appendFixed(parent, path);
    }

    const XmlTemplate& tmpl_;
    std::string why_;
    DocPtr doc_;
    xmlNode* root_ = nullptr;
    xmlNs* defaultNs_ = nullptr;
};

}  // namespace

std::optional<std::string> formatXmlNumber(double v, int places) {
    // Amounts are rounded as money: to the grosz, half away from zero, on
    // the number's decimal text (rt::Money), never on its binary fraction.
    rt::Money m;
    try {
        m = rt::Money::fromDouble(v);
    } catch (const rt::Error&) {
        return std::nullopt;
    }
    // The plain rule: a number that is whole to the grosz is written whole.
    if (places < 0) places = m.groszePart() == 0 ? 0 : 2;
    if (places == 0) return std::to_string(m.roundToZloty().zloty());
    return m.toString();
}

rt::Result<std::string> renderXml(const XmlTree& tree, const XmlTemplate& tmpl) {
    Renderer r(tmpl);
    auto text = r.run(tree);
    if (!text) return rt::Status::fail(r.why());
    return std::move(*text);
}

rt::Status exportXml(const XmlTree& tree, const XmlTemplate& tmpl, const std::filesystem::path& target) {
    auto text = renderXml(tree, tmpl);
    if (!text) return text.status();
    return writeFileAtomically(target, *text);
}

}  // namespace out
