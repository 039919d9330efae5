#include "out/xml_tree.h"

#include "rt/text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>


namespace out {

namespace {

bool nameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool nameChar(char c) {
    return nameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

// Reads an XML name at text[pos]; empty when there is none.
std::string_view readName(std::string_view text, size_t& pos) {
    size_t start = pos;
    if (pos >= text.size() || !nameStart(text[pos])) return {};
    while (pos < text.size() && nameChar(text[pos])) ++pos;
    return text.substr(start, pos - start);
}

// A name read by readName (ASCII, beginning as a name begins) with at
// most one prefix ("etd:NIP"), as namespaces allow: one colon at most, and
// the local name after it beginning as a name begins.  The same answer as
// isXmlQName for such a name, without taking it apart again.
bool qualifiedName(std::string_view name) {
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos) return true;
    return colon + 1 < name.size() && nameStart(name[colon + 1]) &&
           name.find(':', colon + 1) == std::string_view::npos;
}

// Reads `name="value"` at text[pos]; false when it is not there.
bool readAttr(std::string_view text, size_t& pos, XmlAttr& attr) {
    size_t p = pos;
    std::string_view name = readName(text, p);
    if (name.empty() || !qualifiedName(name) || p + 1 >= text.size() || text[p] != '=' || text[p + 1] != '"')
        return false;
    p += 2;
    size_t close = text.find('"', p);
    if (close == std::string_view::npos) return false;
    attr.name = std::string(name);
    attr.value = std::string(text.substr(p, close - p));
    pos = close + 1;
    return true;
}

bool sameAttrNames(const std::vector<XmlAttr>& attrs) {
    for (size_t i = 0; i < attrs.size(); ++i)
        for (size_t j = i + 1; j < attrs.size(); ++j)
            if (attrs[i].name == attrs[j].name) return true;
    return false;
}

std::string dateText(rt::Date d) {
    if (d.empty()) return {};
    int y, m, dd;
    d.ymd(y, m, dd);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, dd);
    return buf;
}

}  // namespace

bool parseXmlNameInto(std::string_view name852, std::string& tag, std::vector<XmlAttr>& attrs) {
    std::string_view s = rt::trimView(name852);
    size_t pos = 0;
    attrs.clear();
    std::string_view name = readName(s, pos);
    if (name.empty() || !qualifiedName(name)) return false;
    tag.assign(name);
    while (pos < s.size()) {
        if (s[pos] != ' ') return false;
        while (pos < s.size() && s[pos] == ' ') ++pos;
        XmlAttr a;
        if (!readAttr(s, pos, a)) return false;
        attrs.push_back(std::move(a));
    }
    if (sameAttrNames(attrs)) return false;
    for (const auto& a : attrs)
        if (!xmlWritable(a.value)) return false;
    return true;
}

std::optional<ParsedName> parseXmlName(std::string_view name852) {
    ParsedName out;
    if (!parseXmlNameInto(name852, out.tag, out.attrs)) return std::nullopt;
    return out;
}

std::optional<ParsedValue> parseAttributeValue(std::string_view value852) {
    size_t pos = 0;
    ParsedValue out;
    for (;;) {
        XmlAttr a;
        if (!readAttr(value852, pos, a)) return std::nullopt;
        out.attrs.push_back(std::move(a));
        if (pos < value852.size() && value852[pos] == '>') break;
        // Attributes are separated by single blanks, as the builders write them.
        if (pos >= value852.size() || value852[pos] != ' ') return std::nullopt;
        ++pos;
    }
    if (sameAttrNames(out.attrs)) return std::nullopt;
    out.content = std::string(value852.substr(pos + 1));
    return out;
}

bool xmlWritable(std::string_view text852) {
    for (unsigned char c : text852)
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}

XmlTree::XmlTree() = default;

XmlNode& XmlTree::newNode() {
    if (used_ == nodes_.size()) nodes_.emplace_back();
    XmlNode& n = nodes_[used_];
    n.isElement = false;
    n.content.kind = XmlContent::Kind::Text;
    n.content.text.clear();
    n.content.number = 0;
    n.maxLength = -1;
    n.parent = nullptr;
    n.children.clear();
    return n;
}

void XmlTree::clear() {
    used_ = 0;
    top_.children.clear();
    current_ = &top_;
    lastNode_ = nullptr;
}

bool XmlTree::nameNode(XmlNode& node, std::string_view name852) {
    // A run builds the same declaration for every employee: most nodes are
    // named as they were the last time, and the parse would give the same.
    if (!node.parsedFrom.empty() && node.parsedFrom == name852) return true;
    node.parsedFrom.clear();
    // Else the names parsed before on this thread, found by their text: a
    // builder writes the same few dozen names for every declaration but
    // skips some of them, so a kept node is often named apart from the last
    // time.  (FNV-1a over the name's bytes.)
    struct ParsedSlot {
        std::string from;  // the name as given; empty: a free slot
        std::string tag;
        std::vector<XmlAttr> attrs;
    };
    constexpr size_t kSlots = 1024;
    static thread_local std::vector<ParsedSlot> parsed(kSlots);
    uint32_t h = 2166136261u;
    for (unsigned char c : name852) h = (h ^ c) * 16777619u;
    ParsedSlot& slot = parsed[(h ^ (h >> 10)) & (kSlots - 1)];
    if (slot.from.empty() || slot.from != name852) {
        slot.from.clear();
        if (!parseXmlNameInto(name852, slot.tag, slot.attrs)) return false;
        slot.from.assign(name852);
    }
    node.tag = slot.tag;
    node.attrs = slot.attrs;
    node.parsedFrom = slot.from;
    return true;
}

bool XmlTree::addNode(std::string_view name852) {
    XmlNode& node = newNode();
    if (!nameNode(node, name852)) return false;
    ++used_;
    node.parent = current_;
    lastNode_ = &node;
    current_->children.push_back(&node);
    return true;
}

bool XmlTree::childNode() {
    if (!lastNode_) return false;
    current_ = lastNode_;
    lastNode_ = nullptr;
    return true;
}

bool XmlTree::addElement(std::string_view name852, const rt::Value& value, int maxLength) {
    // Made in the next free node, which counts only once it is whole.
    XmlNode* node = &newNode();
    if (!nameNode(*node, name852)) return false;
    node->isElement = true;
    node->maxLength = maxLength;
    XmlContent& c = node->content;
    switch (value.type()) {
    case rt::Value::Type::Nil:
        break;
    case rt::Value::Type::Text:
        c.text = value.asText();
        break;
    case rt::Value::Type::Number:
        c.kind = XmlContent::Kind::Number;
        c.number = value.asNum();
        if (!std::isfinite(c.number)) return false;  // no written form
        break;
    case rt::Value::Type::Date:
        c.text = dateText(value.asDate());
        break;
    case rt::Value::Type::Logical:
        c.text = value.asBool() ? "true" : "false";
        break;
    default:
        return false;
    }
    return placeElement(*node);
}

bool XmlTree::addText(std::string_view name852, std::string_view text852, int maxLength) {
    XmlNode* node = &newNode();
    if (!nameNode(*node, name852)) return false;
    node->isElement = true;
    node->maxLength = maxLength;
    node->content.text.assign(text852);
    return placeElement(*node);
}

bool XmlTree::placeElement(XmlNode& node) {
    if (!xmlWritable(node.content.text)) return false;
    for (const auto& a : node.attrs)
        if (!xmlWritable(a.value)) return false;
    ++used_;
    node.parent = current_;
    current_->children.push_back(&node);
    lastNode_ = nullptr;
    return true;
}

bool XmlTree::parentNode() {
    if (current_ == &top_) return false;
    current_ = current_->parent;
    lastNode_ = nullptr;
    return true;
}

std::string XmlTree::currentName() const { return current_ == &top_ ? std::string() : current_->tag; }

}  // namespace out
