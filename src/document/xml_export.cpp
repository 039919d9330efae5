#include "document/xml_export.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "document/atomic_writes.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/money.h"

namespace document {

namespace {

// What a parser of the tax office reads without asking for more: as deep
// and as long as the common parsers take by default.
constexpr int kMaxDepth = 256;
constexpr size_t kMaxText = 10000000;

// A text as the document takes it: one of the builder's tree (code page
// 852, turned into UTF-8 as it is written) or one of the template (UTF-8
// already).  A view: the tree, the template and the parts taken apart
// while an element is written outlive it.
struct Text {
    std::string_view bytes;
    bool cp852 = false;
};
Text treeText(std::string_view cp852) { return {cp852, true}; }
Text templateText(std::string_view utf8) { return {utf8, false}; }

// The text's length in UTF-8 bytes.
size_t utf8Size(Text t) {
    if (!t.cp852) return t.bytes.size();
    size_t n = t.bytes.size();
    for (unsigned char c : t.bytes)
        if (c >= 0x80) n += rt::cp852ToUnicode(c) < 0x800 ? 1 : 2;
    return n;
}

// The text's length in characters (what an element's maximum counts).
size_t characters(Text t) {
    if (t.cp852) return t.bytes.size();  // a byte is a letter
    size_t n = 0;
    for (unsigned char c : t.bytes) n += (c & 0xC0) != 0x80;
    return n;
}

// The one place where a text becomes the document's: escaped (an
// attribute's value also keeps its line ends and tabs) and, from the
// tree, turned into UTF-8, straight into the document.
void appendText(std::string& out, Text t, bool attribute) {
    const std::string_view text = t.bytes;
    size_t from = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const char* esc = nullptr;
        switch (c) {
            case '<': esc = "&lt;"; break;
            case '>': esc = "&gt;"; break;
            case '&': esc = "&amp;"; break;
            case '\r': esc = "&#13;"; break;
            case '"': esc = attribute ? "&quot;" : nullptr; break;
            case '\n': esc = attribute ? "&#10;" : nullptr; break;
            case '\t': esc = attribute ? "&#9;" : nullptr; break;
            default: break;
        }
        if (esc) {
            out.append(text, from, i - from);
            out += esc;
            from = i + 1;
        } else if (c >= 0x80 && t.cp852) {
            out.append(text, from, i - from);
            rt::appendUtf8(out, rt::cp852ToUnicode(c));
            from = i + 1;
        }
    }
    out.append(text, from, std::string_view::npos);
}

// A namespace name in quotes: double ones unless it holds one itself.
void appendQuoted(std::string& out, const std::string& s) {
    if (s.find('"') == std::string::npos) {
        out += '"';
        out += s;
        out += '"';
    } else if (s.find('\'') == std::string::npos) {
        out += '\'';
        out += s;
        out += '\'';
    } else {
        out += '"';
        for (char c : s) c == '"' ? out += "&quot;" : out += c;
        out += '"';
    }
}

// Views of the names and texts of the tree and the template.
struct Element {
    std::string_view prefix, local;  // prefix empty: the default namespace or none
    struct Attr {
        std::string_view prefix, local;
        Text value;  // unescaped
    };
    std::vector<Attr> attrs;
};

// An element of the template's documents as it is written every time: a
// run writes the same few dozen elements under the same parents for every
// declaration, so where each goes (its namespace, its attributes, the
// template's rules of its path, the places of its numbers, the fixed
// elements appended to it) is worked out once and its tags are kept
// written.  Found by the kept name of the node (a builder's names are kept
// for the process, xml_tree.h) under its parent's entry; a node with a name
// of its own, or one whose name the template refuses, is written the long
// way, which tells why.
struct PlannedElement {
    XmlTemplate::Path path;  // the builder's names from below the root
    Element el;              // views into the kept name and the template
    std::string open;        // indentation, "<", the name and the fixed attributes
    std::string end;         // "</name>"
    int places = -1;         // of a number
    bool carriesAttributes = false;
    bool fixedReady = false;  // `anyFixed` and `fixed` are worked out
    bool anyFixed = false;    // the template appends elements to it
    std::string fixed;        // those elements written, a line each
    std::vector<std::pair<const XmlName*, PlannedElement*>> children;
    size_t next = 0;  // where the next child is looked for first
};

// The planned elements of one template; the first is the root.  Views in
// them point into the template and the kept names, so a plan lives no
// longer than its template.
struct RenderPlan {
    static constexpr size_t kMaxElements = 65536;
    std::deque<PlannedElement> elements{1};
};

// The document is written as text straight from the builder's tree and
// the template, laid out as an XML writer formats it (two blanks a level,
// an element with a text on one line, an empty one closed in its tag).
// It is well-formed by construction, with nothing to parse again: the
// template's names and texts are checked when it is read
// (XmlTemplate::parse), the tree's names when a node is made and its texts
// are code page 852 without control characters (xml_tree.h), every prefix
// is one the template declares, no element has an attribute twice (by
// name, or by namespace and local name), and the depth and the texts stay
// within what parsers take.
class Renderer {
public:
    Renderer(const XmlTemplate& tmpl, RenderPlan& plan) : tmpl_(tmpl), plan_(plan) {
        // The namespaces declared on the root: the default one, then the
        // template's prefixes (the first of a prefix given twice; "xml" is
        // XML's own and never declared).
        for (const auto& ns : tmpl_.namespaces)
            if (ns.prefix != "xml" && !declared(ns.prefix)) prefixes_.push_back(&ns);
    }
    // Why the last run failed.
    const std::string& why() const { return why_; }

    std::optional<std::string> run(const XmlTree& tree) {
        out_.clear();
        out_.reserve(8192);  // a declaration grows once or twice, not element by element
        out_ += tmpl_.prolog;
        out_ += '\n';
        Element root;
        if (!placeName(root, tmpl_.root)) return std::nullopt;
        for (const auto& a : tmpl_.attrs)
            if (!setAttr(root, a.name, templateText(a.value))) return std::nullopt;
        const XmlNode& top = tree.top();
        const XmlNode* inner = &top;
        if (top.children.size() == 1 && !top.children[0]->isElement && top.children[0]->tag() == tmpl_.root) {
            inner = top.children[0];
            for (const auto& a : inner->attrs())
                if (!setAttr(root, a.name, treeText(a.value))) return std::nullopt;
        }
        XmlTemplate::Path path;
        out_ += '<';
        appendName(root);
        if (!tmpl_.defaultNamespace.empty()) {
            out_ += " xmlns=";
            appendQuoted(out_, tmpl_.defaultNamespace);
        }
        for (const auto* ns : prefixes_) {
            out_ += " xmlns:";
            out_ += ns->prefix;
            out_ += '=';
            appendQuoted(out_, ns->uri);
        }
        PlannedElement& planRoot = plan_.elements.front();
        if (!planFixed(planRoot, 0)) {
            // An appended element the template cannot place: the long way tells it.
            if (!writeContainer(root, *inner, path, 0)) return std::nullopt;
        } else if (inner->children.empty() && !planRoot.anyFixed) {
            closeTag(root, true);
        } else {
            closeTag(root, false);
            out_ += '\n';
            planRoot.next = 0;
            for (const auto& childPtr : inner->children)
                if (!writePlannedChild(collapse(*childPtr), planRoot, 1)) return std::nullopt;
            out_ += planRoot.fixed;
            endTag(root);
        }
        out_ += '\n';
        return std::move(out_);
    }

private:
    std::optional<std::string> fail(const std::string& why) {
        why_ = why;
        return std::nullopt;
    }

    // The namespace name of a declared prefix.
    const std::string& namespaceOf(std::string_view prefix) const {
        static const std::string xmlNamespace = "http://www.w3.org/XML/1998/namespace";
        for (const auto* ns : prefixes_)
            if (ns->prefix == prefix) return ns->uri;
        return xmlNamespace;
    }

    bool textFits(Text t) {
        if (t.bytes.size() <= kMaxText / 3 || utf8Size(t) <= kMaxText) return true;
        fail(rt::fromBackquote("tekst dl`ux`szy nix` ") + std::to_string(kMaxText) + rt::fromBackquote(" bajto`w"));
        return false;
    }

    // A prefix the element and attribute names may use: one the template
    // declares, or XML's own.
    bool declared(std::string_view prefix) const {
        if (prefix == "xml") return true;
        for (const auto* ns : prefixes_)
            if (ns->prefix == prefix) return true;
        return false;
    }

    // Gives an element its namespace: a prefixed name needs the prefix
    // declared by the template; others take the default namespace.
    bool placeName(Element& el, std::string_view name) {
        size_t colon = name.find(':');
        if (colon == std::string_view::npos) {
            el.prefix = {};
            el.local = name;
            return true;
        }
        std::string_view prefix = name.substr(0, colon);
        if (!declared(prefix)) {
            fail("element " + std::string(name) + rt::fromBackquote(" ma niezadeklarowany prefiks"));
            return false;
        }
        el.prefix = prefix;
        el.local = name.substr(colon + 1);
        return true;
    }

    bool setAttr(Element& el, std::string_view name, Text value) {
        size_t colon = name.find(':');
        if (colon == std::string_view::npos) {
            // One name once, whatever namespace another attribute of that
            // name is in.
            for (const auto& a : el.attrs)
                if (a.local == name) {
                    fail("atrybut " + std::string(name) + rt::fromBackquote(" podany dwa razy"));
                    return false;
                }
            if (!textFits(value)) return false;
            el.attrs.push_back({std::string_view(), name, value});
            return true;
        }
        std::string_view prefix = name.substr(0, colon);
        if (!declared(prefix)) {
            fail("atrybut " + std::string(name) + rt::fromBackquote(" ma niezadeklarowany prefiks"));
            return false;
        }
        // Two prefixes of one namespace name one attribute.
        const std::string_view local = name.substr(colon + 1);
        const std::string& uri = namespaceOf(prefix);
        for (const auto& a : el.attrs)
            if (!a.prefix.empty() && a.local == local && namespaceOf(a.prefix) == uri) {
                fail("atrybut " + std::string(name) + rt::fromBackquote(" podany dwa razy"));
                return false;
            }
        if (!textFits(value)) return false;
        el.attrs.push_back({prefix, local, value});
        return true;
    }

    void appendName(const Element& el) {
        if (!el.prefix.empty()) {
            out_ += el.prefix;
            out_ += ':';
        }
        out_ += el.local;
    }

    // The attributes, the end of the opening tag, and for an element
    // without content the end of the element.
    void closeTag(const Element& el, bool empty) {
        appendAttrs(el);
        out_ += empty ? "/>" : ">";
    }

    void appendAttrs(const Element& el) {
        for (const auto& a : el.attrs) {
            out_ += ' ';
            if (!a.prefix.empty()) {
                out_ += a.prefix;
                out_ += ':';
            }
            out_ += a.local;
            out_ += "=\"";
            appendText(out_, a.value, true);
            out_ += '"';
        }
    }

    void indent(int level) { out_.append(static_cast<size_t>(2 * std::min(level, 30)), ' '); }

    void endTag(const Element& el) {
        out_ += "</";
        appendName(el);
        out_ += '>';
    }

    // Places an element of the template's rules: its namespace, its
    // attributes, another name.
    bool applyRules(Element& el, const XmlTemplate::Path& path) {
        for (const XmlTemplate::PathRule& rule : tmpl_.rules) {
            // The last names first: they tell most rules apart.
            if (rule.path.size() != path.size() || (rule.path.back() != "*" && rule.path.back() != path.back()) ||
                !XmlTemplate::pathMatches(rule.path, path))
                continue;
            const XmlTemplate::PathRule* r = &rule;
            switch (r->kind) {
                case XmlTemplate::PathRule::Kind::Rename:
                    if (!placeName(el, r->name)) return false;
                    break;
                case XmlTemplate::PathRule::Kind::Namespace:
                    // A prefix the template does not declare leaves the
                    // element in no namespace.  The view is of the rule's own
                    // text, which outlives the element: one of a temporary copy
                    // would be gone before the name is written.
                    el.prefix = declared(r->prefix) ? std::string_view(r->prefix) : std::string_view();
                    break;
                case XmlTemplate::PathRule::Kind::Attribute:
                    if (!setAttr(el, r->name, templateText(r->value))) return false;
                    break;
            }
        }
        return true;
    }

    // A node that holds nothing but one element of its own name and
    // attributes is the block the builders wrap elements in.
    static const XmlNode& collapse(const XmlNode& n) {
        if (!n.isElement && n.children.size() == 1) {
            const XmlNode& only = *n.children[0];
            if (only.isElement && (only.name == n.name || (only.tag() == n.tag() && only.attrs() == n.attrs())))
                return only;
        }
        return n;
    }

    // The rest of an element whose opening tag is written up to its
    // attributes: its children at `level` + 1, then the fixed elements the
    // template adds at the end of `path`, and its end.
    bool writeContainer(const Element& el, const XmlNode& from, XmlTemplate::Path& path, int level) {
        bool anyFixed = false;
        for (const auto& a : tmpl_.appended) anyFixed = anyFixed || XmlTemplate::pathMatches(a.parent, path);
        if (from.children.empty() && !anyFixed) {
            closeTag(el, true);
            return true;
        }
        closeTag(el, false);
        out_ += '\n';
        for (const auto& childPtr : from.children)
            if (!writeChild(collapse(*childPtr), path, level + 1)) return false;
        for (const auto& a : tmpl_.appended) {
            if (!XmlTemplate::pathMatches(a.parent, path)) continue;
            Element fixed;
            if (!placeName(fixed, a.name)) return false;
            indent(level + 1);
            writeLeaf(fixed, templateText(a.value));
            out_ += '\n';
        }
        indent(level);
        endTag(el);
        return true;
    }

    void writeLeaf(const Element& el, Text text) {
        out_ += '<';
        appendName(el);
        closeTag(el, text.bytes.empty());
        if (text.bytes.empty()) return;
        appendText(out_, text, false);
        endTag(el);
    }

    // `path` holds the builder's names from below the root down to the
    // child's parent.
    bool writeChild(const XmlNode& n, XmlTemplate::Path& path, int level) {
        if (level >= kMaxDepth) {
            fail(rt::fromBackquote("dokument zagniex`dx`ony gl`e`biej nix` ") + std::to_string(kMaxDepth) +
                 rt::fromBackquote(" poziomo`w"));
            return false;
        }
        Element el;
        if (!placeName(el, n.tag())) return false;
        for (const auto& a : n.attrs())
            if (!setAttr(el, a.name, treeText(a.value))) return false;
        path.push_back(n.tag());
        if (!applyRules(el, path)) return false;
        indent(level);
        if (n.isElement) {
            Text text;
            std::optional<ParsedValue> tagged;  // lives while the element is written
            std::optional<std::string> number;
            if (n.content.kind == XmlContent::Kind::Text && tmpl_.valueCarriesAttributes(n.tag()))
                tagged = parseAttributeValue(n.content.text);
            if (tagged) {
                for (const auto& a : tagged->attrs)
                    if (!setAttr(el, a.name, treeText(a.value))) return false;
                text = treeText(tagged->content);
            } else if (n.content.kind == XmlContent::Kind::Number) {
                number = formatXmlNumber(n.content.number, tmpl_.placesFor(n.tag()));
                if (!number) {
                    fail("element " + n.tag() + rt::fromBackquote(": liczba poza zakresem"));
                    return false;
                }
                text = templateText(*number);
            } else {
                text = treeText(n.content.text);
                // A text is never cut: one longer than its element
                // allows makes no document at all.
                if (n.maxLength >= 0 && characters(text) > static_cast<size_t>(n.maxLength)) {
                    fail("element " + n.tag() + rt::fromBackquote(": tekst dl`ux`szy nix` ") +
                         std::to_string(n.maxLength));
                    return false;
                }
            }
            if (!textFits(text)) return false;
            writeLeaf(el, text);
        } else {
            out_ += '<';
            appendName(el);
            if (!writeContainer(el, n, path, level)) return false;
        }
        out_ += '\n';
        path.pop_back();
        return true;
    }

    // The fixed elements the template appends to a planned element, written
    // once; false (nothing kept) when one of them cannot be placed.
    bool planFixed(PlannedElement& p, int level) {
        if (p.fixedReady) return true;
        std::string kept = std::move(out_);
        out_.clear();
        bool placed = true;
        for (const auto& a : tmpl_.appended) {
            if (!XmlTemplate::pathMatches(a.parent, p.path)) continue;
            Element fixed;
            if (!placeName(fixed, a.name)) {
                placed = false;
                break;
            }
            indent(level + 1);
            writeLeaf(fixed, templateText(a.value));
            out_ += '\n';
            p.anyFixed = true;
        }
        if (placed) {
            p.fixed = std::move(out_);
            p.fixedReady = true;
        } else {
            p.anyFixed = false;
        }
        out_ = std::move(kept);
        return placed;
    }

    // The planned entry of a child node at `level` under `parent`, made
    // when it is new; nullptr when the node is written the long way.
    PlannedElement* planned(PlannedElement& parent, const XmlNode& n, int level) {
        const XmlName* name = n.name;
        // A node's own name is no key: the node is used again, named anew.
        if (name == &n.ownName) return nullptr;
        auto& kids = parent.children;
        for (size_t i = parent.next; i < kids.size(); ++i)
            if (kids[i].first == name) {
                parent.next = i + 1;
                return kids[i].second;
            }
        for (size_t i = 0; i < parent.next && i < kids.size(); ++i)
            if (kids[i].first == name) {
                parent.next = i + 1;
                return kids[i].second;
            }
        if (plan_.elements.size() >= RenderPlan::kMaxElements) return nullptr;
        PlannedElement p;
        p.path = parent.path;
        p.path.push_back(n.tag());
        if (!placeName(p.el, n.tag())) return nullptr;
        for (const auto& a : n.attrs())
            if (!setAttr(p.el, a.name, treeText(a.value))) return nullptr;
        if (!applyRules(p.el, p.path)) return nullptr;
        if (!planFixed(p, level)) return nullptr;
        p.places = tmpl_.placesFor(n.tag());
        p.carriesAttributes = tmpl_.valueCarriesAttributes(n.tag());
        std::string kept = std::move(out_);
        out_.clear();
        indent(level);
        out_ += '<';
        appendName(p.el);
        appendAttrs(p.el);
        p.open = std::move(out_);
        out_.clear();
        endTag(p.el);
        p.end = std::move(out_);
        out_ = std::move(kept);
        PlannedElement& made = plan_.elements.emplace_back(std::move(p));
        kids.emplace_back(name, &made);
        parent.next = kids.size();
        return &made;
    }

    // A child written by its plan: the same document as writeChild writes.
    bool writePlannedChild(const XmlNode& n, PlannedElement& parent, int level) {
        if (level >= kMaxDepth) {
            fail(rt::fromBackquote("dokument zagniex`dx`ony gl`e`biej nix` ") + std::to_string(kMaxDepth) +
                 rt::fromBackquote(" poziomo`w"));
            return false;
        }
        PlannedElement* p = planned(parent, n, level);
        if (!p) {
            XmlTemplate::Path path = parent.path;
            return writeChild(n, path, level);
        }
        if (n.isElement) {
            if (n.content.kind == XmlContent::Kind::Number) {
                out_ += p->open;
                out_ += '>';
                if (!appendXmlNumber(out_, n.content.number, p->places)) {
                    fail("element " + n.tag() + rt::fromBackquote(": liczba poza zakresem"));
                    return false;
                }
                out_ += p->end;
                out_ += '\n';
                return true;
            }
            if (p->carriesAttributes) {
                if (std::optional<ParsedValue> tagged = parseAttributeValue(n.content.text)) {
                    Element el = p->el;
                    for (const auto& a : tagged->attrs)
                        if (!setAttr(el, a.name, treeText(a.value))) return false;
                    const Text text = treeText(tagged->content);
                    if (!textFits(text)) return false;
                    indent(level);
                    writeLeaf(el, text);
                    out_ += '\n';
                    return true;
                }
            }
            const Text text = treeText(n.content.text);
            if (n.maxLength >= 0 && characters(text) > static_cast<size_t>(n.maxLength)) {
                fail("element " + n.tag() + rt::fromBackquote(": tekst dl`ux`szy nix` ") + std::to_string(n.maxLength));
                return false;
            }
            if (!textFits(text)) return false;
            out_ += p->open;
            if (text.bytes.empty()) {
                out_ += "/>\n";
                return true;
            }
            out_ += '>';
            appendText(out_, text, false);
            out_ += p->end;
            out_ += '\n';
            return true;
        }
        out_ += p->open;
        if (n.children.empty() && !p->anyFixed) {
            out_ += "/>\n";
            return true;
        }
        out_ += ">\n";
        p->next = 0;
        for (const auto& childPtr : n.children)
            if (!writePlannedChild(collapse(*childPtr), *p, level + 1)) return false;
        out_ += p->fixed;
        indent(level);
        out_ += p->end;
        out_ += '\n';
        return true;
    }

    const XmlTemplate& tmpl_;
    RenderPlan& plan_;
    std::vector<const XmlTemplate::Namespace*> prefixes_;
    std::string why_;
    std::string out_;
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

bool appendXmlNumber(std::string& out, double v, int places) {
    // The usual amounts, whole or to the grosz and well within the range,
    // go without a Money and its text: a double that is the nearest one to
    // a number of grosze below 10^11 has that number for its shortest
    // decimal text, so Money::fromDouble takes exactly those grosze.
    if (std::fabs(v) < 1e9) {
        const int64_t grosze = std::llround(v * 100);
        if (static_cast<double>(grosze) / 100.0 == v) {
            char buf[32];
            char* at = buf;
            if (places < 0) places = grosze % 100 == 0 ? 0 : 2;
            if (places == 0) {
                int64_t zloty = grosze / 100;
                const int64_t rest = grosze % 100;
                if (rest >= 50) ++zloty;
                else if (rest <= -50) --zloty;
                at = std::to_chars(at, buf + sizeof buf, zloty).ptr;
            } else {
                const uint64_t mag = grosze < 0 ? 0 - static_cast<uint64_t>(grosze) : static_cast<uint64_t>(grosze);
                if (grosze < 0) *at++ = '-';
                at = std::to_chars(at, buf + sizeof buf, mag / 100).ptr;
                *at++ = '.';
                *at++ = static_cast<char>('0' + mag % 100 / 10);
                *at++ = static_cast<char>('0' + mag % 10);
            }
            out.append(buf, static_cast<size_t>(at - buf));
            return true;
        }
    }
    std::optional<std::string> text = formatXmlNumber(v, places);
    if (!text) return false;
    out += *text;
    return true;
}

rt::Result<std::string> renderXml(const XmlTree& tree, const XmlTemplate& tmpl) {
    RenderPlan plan;
    Renderer r(tmpl, plan);
    auto text = r.run(tree);
    if (!text) return rt::Status::fail(r.why());
    return std::move(*text);
}

rt::Result<std::string> renderXml(const XmlTree& tree, const std::shared_ptr<const XmlTemplate>& tmpl) {
    // The plans of the last few templates this thread wrote with, each kept
    // with its template (which it points into, and which is never changed
    // once read), the latest last.
    struct Kept {
        std::shared_ptr<const XmlTemplate> tmpl;
        std::unique_ptr<RenderPlan> plan;
    };
    constexpr size_t kKeptPlans = 4;
    thread_local std::vector<Kept> kept;
    auto at = std::find_if(kept.begin(), kept.end(), [&](const Kept& k) { return k.tmpl == tmpl; });
    if (at == kept.end()) {
        if (kept.size() == kKeptPlans) kept.erase(kept.begin());
        kept.push_back({tmpl, std::make_unique<RenderPlan>()});
        at = kept.end() - 1;
    } else if (at != kept.end() - 1) {
        std::rotate(at, at + 1, kept.end());
        at = kept.end() - 1;
    }
    Renderer r(*tmpl, *at->plan);
    auto text = r.run(tree);
    if (!text) return rt::Status::fail(r.why());
    return std::move(*text);
}

rt::Status exportXml(const XmlTree& tree, const XmlTemplate& tmpl, const std::filesystem::path& target,
                     bool* rendered) {
    auto text = renderXml(tree, tmpl);
    if (rendered) *rendered = static_cast<bool>(text);
    if (!text) return text.status();
    return writeFileAtomically(target, *text);
}

}  // namespace document
