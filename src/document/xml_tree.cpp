#include "document/xml_tree.h"

#include "rt/text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace document {

namespace {

bool nameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool nameChar(char c) { return nameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':'; }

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
    return colon + 1 < name.size() && nameStart(name[colon + 1]) && name.find(':', colon + 1) == std::string_view::npos;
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
    // Eight bytes at a time: a word with no byte below 0x20 is passed
    // whole; only a word with one is looked at byte by byte.
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    const char* p = text852.data();
    size_t n = text852.size();
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        if (((w - kOnes * 0x20) & ~w & kHigh) == 0) continue;
        for (int i = 0; i < 8; ++i) {
            const unsigned char c = static_cast<unsigned char>(p[i]);
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
        }
    }
    for (; n > 0; ++p, --n) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
    }
    return true;
}

XmlTree::XmlTree() {
    static const XmlName kNoName;
    top_.name = &kNoName;
}

void XmlTree::clear() {
    stepCount_ = 0;
    texts_.clear();
    path_.clear();
    lastWasNode_ = false;
    if (!ownNames_.empty()) {
        // The steps kept for their names must not name one of these.
        for (Step& st : steps_)
            if (st.ownName) st.name = nullptr, st.ownName = false;
        ownNames_.clear();
    }
    used_ = 0;
    built_ = 0;
    top_.children.clear();
    current_ = &top_;
    lastNode_ = nullptr;
}

namespace {

// The names kept for the process, by their text: made under a lock by the
// thread that first gives one, never changed nor freed after (reachable to
// the end, so no leak is told).  At most kMaxNames: a builder that makes
// names out of its data does not grow them without end.
constexpr size_t kMaxNames = 8192;

struct NameStore {
    std::mutex guard;
    std::unordered_map<std::string, std::unique_ptr<XmlName>> byText;
};

NameStore& nameStore() {
    static NameStore* s = new NameStore;
    return *s;
}

// A name's kept entry, parsed when it is new; nullptr when it is not well
// formed, `full` set when it is well formed but no more names are kept.
const XmlName* keptName(std::string_view name852, bool& full) {
    NameStore& s = nameStore();
    std::lock_guard<std::mutex> g(s.guard);
    auto at = s.byText.find(std::string(name852));
    if (at != s.byText.end()) return at->second.get();
    auto made = std::make_unique<XmlName>();
    if (!parseXmlNameInto(name852, made->tag, made->attrs)) return nullptr;
    if (s.byText.size() >= kMaxNames) {
        full = true;
        return nullptr;
    }
    made->from.assign(name852);
    const XmlName* kept = made.get();
    s.byText.emplace(made->from, std::move(made));
    return kept;
}

// A cheap hash of a name for the thread's own slots: its length, its
// first and its last eight bytes (names differ at their ends: "P_29",
// "P_30").
size_t slotOf(std::string_view n, size_t slots) {
    uint64_t head = 0, tail = 0;
    const char* p = n.data();
    const size_t size = n.size();
    if (size >= 8) {
        std::memcpy(&head, p, 8);
        std::memcpy(&tail, p + size - 8, 8);
    } else if (size >= 4) {
        uint32_t front, back;
        std::memcpy(&front, p, 4);
        std::memcpy(&back, p + size - 4, 4);
        head = front | static_cast<uint64_t>(back) << 32;
    } else if (size > 0) {
        const auto byte = [p](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(p[i])); };
        head = byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16;
    }
    uint64_t h = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ size;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<size_t>(h >> 40) & (slots - 1);
}

// Whether n bytes at p and q are the same, for sizeof(Word) <= n <=
// 2 * sizeof(Word): a word from the front and one from the back of each.
template <class Word>
inline bool sameByTwoWords(const char* p, const char* q, size_t n) {
    Word p0, p1, q0, q1;
    std::memcpy(&p0, p, sizeof(Word));
    std::memcpy(&q0, q, sizeof(Word));
    std::memcpy(&p1, p + n - sizeof(Word), sizeof(Word));
    std::memcpy(&q1, q + n - sizeof(Word), sizeof(Word));
    return p0 == q0 && p1 == q1;
}

// Whether two names are the same text: a builder's names are short, so
// they are compared by a few word loads rather than a library call.
inline bool sameName(std::string_view a, std::string_view b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    if (n > 16) return std::memcmp(p, q, n) == 0;
    if (n >= 8) return sameByTwoWords<uint64_t>(p, q, n);
    if (n >= 4) return sameByTwoWords<uint32_t>(p, q, n);
    for (size_t i = 0; i < n; ++i)
        if (p[i] != q[i]) return false;
    return true;
}

// A name given apart from the last time: the names seen before on this
// thread, found by their text in a few slots of their own, then the
// process's kept names.  Out of line, so that the common case stays short.
// nullptr when it is no well-formed name, `full` set when it is one but no
// more names are kept.
[[gnu::noinline]] const XmlName* lookUpName(std::string_view name852, bool& full) {
    constexpr size_t kSlots = 1024;
    static thread_local const XmlName* seen[kSlots];
    const XmlName*& slot = seen[slotOf(name852, kSlots)];
    if (slot && sameName(slot->from, name852)) return slot;
    if (const XmlName* kept = keptName(name852, full)) {
        slot = kept;
        return kept;
    }
    return nullptr;
}

}  // namespace

// Run some sixty times per declaration: the common case (a step named as
// the same step was the last time) stays short.
[[gnu::always_inline]] inline const XmlName* XmlTree::nameFor(size_t at, std::string_view name852, bool& own) {
    own = false;
    if (at < steps_.size()) {
        const Step& before = steps_[at];
        if (before.name && !before.ownName && sameName(before.name->from, name852)) return before.name;
    }
    bool full = false;
    if (const XmlName* kept = lookUpName(name852, full)) return kept;
    if (!full) return nullptr;
    // No more names kept: the tree's own, taken apart here.
    XmlName mine;
    if (!parseXmlNameInto(name852, mine.tag, mine.attrs)) return nullptr;
    mine.from.assign(name852);
    own = true;
    return &ownNames_.emplace_back(std::move(mine));
}

[[gnu::always_inline]] inline XmlTree::Step* XmlTree::addStep(StepKind kind, std::string_view name852, int maxLength) {
    bool own = false;
    const XmlName* name = nameFor(stepCount_, name852, own);
    if (!name) return nullptr;
    if (stepCount_ == steps_.size()) steps_.emplace_back();
    Step& st = steps_[stepCount_++];
    st.kind = kind;
    st.ownName = own;
    st.name = name;
    st.maxLength = maxLength;
    return &st;
}

bool XmlTree::addNode(std::string_view name852) {
    if (!addStep(StepKind::Node, name852, -1)) return false;
    lastWasNode_ = true;
    lastNodeStep_ = stepCount_ - 1;
    return true;
}

bool XmlTree::childNode() {
    if (!lastWasNode_) return false;
    const XmlName* name = steps_[lastNodeStep_].name;
    if (stepCount_ == steps_.size()) steps_.emplace_back();
    Step& st = steps_[stepCount_++];
    st.kind = StepKind::Child;
    st.ownName = false;
    st.name = nullptr;
    path_.push_back(name);
    lastWasNode_ = false;
    return true;
}

bool XmlTree::parentNode() {
    if (path_.empty()) return false;
    if (stepCount_ == steps_.size()) steps_.emplace_back();
    Step& st = steps_[stepCount_++];
    st.kind = StepKind::Parent;
    st.ownName = false;
    st.name = nullptr;
    path_.pop_back();
    lastWasNode_ = false;
    return true;
}

bool XmlTree::addTextStep(std::string_view name852, std::string_view text852, int maxLength) {
    const size_t at = stepCount_;
    Step* st = addStep(StepKind::Text, name852, maxLength);
    if (!st) return false;
    if (!xmlWritable(text852)) {
        // Refused: the step is taken back (its name stays for the next use).
        stepCount_ = at;
        if (st->ownName) {
            st->name = nullptr;
            st->ownName = false;
            ownNames_.pop_back();
        }
        return false;
    }
    st->textAt = texts_.size();
    st->textLength = text852.size();
    texts_.append(text852);
    lastWasNode_ = false;
    return true;
}

bool XmlTree::addElement(std::string_view name852, const rt::Value& value, int maxLength) {
    switch (value.type()) {
        case rt::Value::Type::Text: return addText(name852, value.asText(), maxLength);
        case rt::Value::Type::Number: return addNumber(name852, value.asNum(), maxLength);
        case rt::Value::Type::Nil: return addTextStep(name852, std::string_view(), maxLength);
        case rt::Value::Type::Date:
            // A date's and a logical's written forms are writable; the name's
            // attributes were checked when it was taken apart.
            return addTextStep(name852, dateText(value.asDate()), maxLength);
        case rt::Value::Type::Logical: return addTextStep(name852, value.asBool() ? "true" : "false", maxLength);
        default: return false;
    }
}

bool XmlTree::addNumber(std::string_view name852, double number, int maxLength) {
    if (!std::isfinite(number)) return false;  // no written form
    Step* st = addStep(StepKind::Number, name852, maxLength);
    if (!st) return false;
    st->number = number;
    lastWasNode_ = false;
    return true;
}

bool XmlTree::addText(std::string_view name852, std::string_view text852, int maxLength) {
    return addTextStep(name852, text852, maxLength);
}

std::string XmlTree::currentName() const { return path_.empty() ? std::string() : path_.back()->tag; }

// The nodes: made from the steps on the thread that reads the tree.

inline XmlNode& XmlTree::newNode() const {
    if (used_ == nodes_.size()) [[unlikely]]
        nodes_.push_back(std::make_unique<XmlNode>());
    XmlNode& n = *nodes_[used_++];
    n.isElement = false;
    n.content.kind = XmlContent::Kind::Text;
    n.content.text.clear();
    n.content.number = 0;
    n.maxLength = -1;
    n.parent = current_;
    n.children.clear();
    return n;
}

inline void XmlTree::placeElement(XmlNode& node) const {
    current_->children.push_back(&node);
    lastNode_ = nullptr;
}

void XmlTree::build() const {
    for (; built_ < stepCount_; ++built_) {
        const Step& st = steps_[built_];
        switch (st.kind) {
            case StepKind::Child:
                current_ = lastNode_;
                lastNode_ = nullptr;
                continue;
            case StepKind::Parent:
                current_ = current_->parent;
                lastNode_ = nullptr;
                continue;
            default: break;
        }
        XmlNode& n = newNode();
        if (st.ownName) {
            n.ownName = *st.name;
            n.name = &n.ownName;
        } else {
            n.name = st.name;
        }
        n.maxLength = st.maxLength;
        if (st.kind == StepKind::Node) {
            current_->children.push_back(&n);
            lastNode_ = &n;
            continue;
        }
        n.isElement = true;
        if (st.kind == StepKind::Number) {
            n.content.kind = XmlContent::Kind::Number;
            n.content.number = st.number;
        } else {
            n.content.text.assign(texts_, st.textAt, st.textLength);
        }
        placeElement(n);
    }
}

const XmlNode& XmlTree::top() const {
    build();
    return top_;
}

}  // namespace document
