#include "out/xml_tree.h"

#include "rt/text.h"

#include <cmath>
#include <cstdio>

#include "out/xml_names.h"

namespace out {

namespace {

bool nameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool nameChar(char c) {
    return nameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

// Reads an XML name at text[pos]; empty when there is none.
std::string readName(std::string_view text, size_t& pos) {
    size_t start = pos;
    if (pos >= text.size() || !nameStart(text[pos])) return {};
    while (pos < text.size() && nameChar(text[pos])) ++pos;
    return std::string(text.substr(start, pos - start));
}

// A name with at most one prefix ("etd:NIP"), as namespaces allow.
bool qualifiedName(const std::string& name) {
    return isXmlQName(name);
}

// Reads `name="value"` at text[pos]; false when it is not there.
bool readAttr(std::string_view text, size_t& pos, XmlAttr& attr) {
    size_t p = pos;
    std::string name = readName(text, p);
    if (name.empty() || !qualifiedName(name) || p + 1 >= text.size() || text[p] != '=' || text[p + 1] != '"')
        return false;
    p += 2;
    size_t close = text.find('"', p);
    if (close == std::string_view::npos) return false;
    attr.name = std::move(name);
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

std::optional<ParsedName> parseXmlName(std::string_view name852) {
    std::string_view s = rt::trimView(name852);
    size_t pos = 0;
    ParsedName out;
    out.tag = readName(s, pos);
    if (out.tag.empty() || !qualifiedName(out.tag)) return std::nullopt;
    while (pos < s.size()) {
        if (s[pos] != ' ') return std::nullopt;
        while (pos < s.size() && s[pos] == ' ') ++pos;
        XmlAttr a;
        if (!readAttr(s, pos, a)) return std::nullopt;
        out.attrs.push_back(std::move(a));
    }
    if (sameAttrNames(out.attrs)) return std::nullopt;
    for (const auto& a : out.attrs)
        if (!xmlWritable(a.value)) return std::nullopt;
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

bool XmlTree::addNode(std::string_view name852) {
    auto parsed = parseXmlName(name852);
    if (!parsed) return false;
    auto node = std::make_unique<XmlNode>();
    node->tag = std::move(parsed->tag);
    node->attrs = std::move(parsed->attrs);
    node->parent = current_;
    lastNode_ = node.get();
    current_->children.push_back(std::move(node));
    return true;
}

bool XmlTree::childNode() {
    if (!lastNode_) return false;
    current_ = lastNode_;
    lastNode_ = nullptr;
    return true;
}

bool XmlTree::addElement(std::string_view name852, const rt::Value& value, int maxLength) {
    auto parsed = parseXmlName(name852);
    if (!parsed) return false;
    auto node = std::make_unique<XmlNode>();
    node->tag = std::move(parsed->tag);
    node->attrs = std::move(parsed->attrs);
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
    if (!xmlWritable(c.text)) return false;
    for (const auto& a : node->attrs)
        if (!xmlWritable(a.value)) return false;
    node->parent = current_;
    current_->children.push_back(std::move(node));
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
