/*
 * Keeps named variables in frames, one frame for each running routine. A name is resolved once to
 * a symbol, which holds a stack of privates and at most one public; the newest private hides what
 * lies below it. pushFrame and popFrame must be paired, since the pop drops the privates its frame
 * declared. Values leave through dropValue or replaceValue, so that arrays holding one another are
 * freed with them.
 */
#include "rt/vars.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/vars_symbol.h"

namespace rt {

namespace {
// Only a to z are raised. Other bytes, accented letters among them, stay as they are, so names
// that differ in the case of such a letter are different variables.
std::string upperName(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}
char up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A variable's value goes: arrays only it and each other hold go with it.
void dropValue(std::unique_ptr<Value>& slot) {
    if (slot) releaseArrayCycles(*slot);
    slot.reset();
}
// A variable is given another value: the same for the one it held.
void replaceValue(Value& slot, Value v) {
    if (!slot.isArray()) {
        slot = std::move(v);
        return;
    }
    // The new value goes in before the old one is searched. With a variable given its own element
    // (a := a[1]), the slot then holds the inner array from outside, and the search keeps it
    // instead of emptying it. The old value is moved, not copied, because releaseArrayCycles
    // allows for just one reference by the value going.
    Value old = std::exchange(slot, std::move(v));
    releaseArrayCycles(old);
}
}  // namespace

struct Variables::Impl {
    // Symbols are not removed while the Variables live, even with no value left, so a Symbol* from
    // symbol() can be kept and used again.
    std::unordered_map<std::string, std::unique_ptr<Symbol>> symbols;
    std::vector<std::vector<Symbol*>> frames;  // the symbols each frame declared
    // Numbers each new private or public, in one sequence for both; forEachVisible sorts by it.
    uint64_t seq = 0;

    Symbol* sym(std::string_view name) {
        std::string key = upperName(name);
        auto it = symbols.find(key);
        if (it != symbols.end()) return it->second.get();
        auto s = std::make_unique<Symbol>();
        s->name = key;
        Symbol* p = s.get();
        symbols.emplace(std::move(key), std::move(s));
        return p;
    }
    // Unlike sym(), makes no symbol, so asking for an unknown name leaves the table as it was.
    Symbol* existing(std::string_view name) {
        auto it = symbols.find(upperName(name));
        return it == symbols.end() ? nullptr : it->second.get();
    }
    Value& newPrivate(Symbol* s, Value init) {
        size_t f = frames.size() - 1;
        if (!s->privates.empty() && s->privates.back().frame == f) {
            // Declared again in the same routine: the same variable, reset.
            replaceValue(*s->privates.back().value, std::move(init));
            return *s->privates.back().value;
        }
        // The value has its own allocation, so references to it outlast the growth of this vector.
        // A symbol has at most one private per frame, and so stands at most once in that frame's
        // list.
        s->privates.push_back({f, ++seq, std::make_unique<Value>(std::move(init))});
        frames[f].push_back(s);
        return *s->privates.back().value;
    }
    void dropPrivate(Symbol* s) {
        // The newest private may belong to a caller's frame, so it is taken off the list of the
        // frame that declared it, not of the current one.
        size_t f = s->privates.back().frame;
        dropValue(s->privates.back().value);
        s->privates.pop_back();
        auto& fr = frames[f];
        auto it = std::find(fr.begin(), fr.end(), s);
        if (it != fr.end()) fr.erase(it);
    }
};

// The first frame is there from the start, so a private can be declared before any pushFrame.
Variables::Variables() : impl_(new Impl) { impl_->frames.emplace_back(); }
Variables::~Variables() {
    for (auto& [name, s] : impl_->symbols) {
        while (!s->privates.empty()) {
            dropValue(s->privates.back().value);
            s->privates.pop_back();
        }
        dropValue(s->pub);
    }
    delete impl_;
}

Value* Variables::find(std::string_view name) {
    Symbol* s = impl_->existing(name);
    return s ? s->visible() : nullptr;
}

Value& Variables::get(std::string_view name) {
    Value* v = find(name);
    if (!v) throw Error(fromBackquote("nie ma zmiennej: ") + std::string(name));
    return *v;
}

// A public that already exists keeps its value, and init is dropped. The reference is to the
// public even while a private hides it.
Value& Variables::declarePublic(std::string_view name, Value init) {
    Symbol* s = impl_->sym(name);
    if (!s->pub) {
        s->pub = std::make_unique<Value>(std::move(init));
        s->pubSeq = ++impl_->seq;
    }
    return *s->pub;
}

Value& Variables::declarePrivate(std::string_view name, Value init) {
    return impl_->newPrivate(impl_->sym(name), std::move(init));
}

Value& Variables::assign(std::string_view name, Value v) { return assign(impl_->sym(name), std::move(v)); }

void Variables::release(std::string_view name) {
    Symbol* s = impl_->existing(name);
    if (!s) return;
    // One level goes per call: releasing a private uncovers the caller's private or the public of
    // that name.
    if (!s->privates.empty()) impl_->dropPrivate(s);
    else dropValue(s->pub);
}

void Variables::releaseMatching(std::string_view pattern, bool like, bool publicsToo) {
    auto& frame = impl_->frames.back();
    // Gathered first, because dropPrivate erases from the frame list being walked.
    std::vector<Symbol*> drop;
    for (Symbol* s : frame)
        if (likeMatch(pattern, s->name) == like) drop.push_back(s);
    for (Symbol* s : drop) impl_->dropPrivate(s);
    if (publicsToo)
        for (auto& [k, s] : impl_->symbols)
            if (s->pub && s->privates.empty() && likeMatch(pattern, s->name) == like) dropValue(s->pub);
}

void Variables::forEachVisible(const std::function<void(const std::string&, Value&)>& fn) {
    // Listed before the first call, so fn may declare variables without disturbing the walk over
    // the table; visible() is asked again in case fn released one.
    std::vector<std::pair<uint64_t, Symbol*>> vis;
    for (auto& [k, s] : impl_->symbols) {
        if (!s->privates.empty()) vis.emplace_back(s->privates.back().seq, s.get());
        else if (s->pub) vis.emplace_back(s->pubSeq, s.get());
    }
    std::sort(vis.begin(), vis.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [seq, s] : vis) {
        Value* v = s->visible();
        if (v) fn(s->name, *v);
    }
}

void Variables::pushFrame() { impl_->frames.emplace_back(); }

void Variables::popFrame() {
    // The outermost frame stays for the whole run.
    if (impl_->frames.size() <= 1) return;
    size_t f = impl_->frames.size() - 1;
    auto& fr = impl_->frames.back();
    for (auto it = fr.rbegin(); it != fr.rend(); ++it) {
        Symbol* s = *it;
        // Frame numbers are used again by the next pushFrame, so a private left here would pass
        // for one of the new frame's.
        if (!s->privates.empty() && s->privates.back().frame == f) {
            dropValue(s->privates.back().value);
            s->privates.pop_back();
        }
    }
    impl_->frames.pop_back();
}

size_t Variables::depth() const { return impl_->frames.size(); }

Variables::Symbol* Variables::symbol(std::string_view name) { return impl_->sym(name); }
const std::string& Variables::symbolName(const Symbol* s) const { return s->name; }
Value* Variables::find(Symbol* s) { return s->visible(); }

Value& Variables::assign(Symbol* s, Value v) {
    if (Value* cur = s->visible()) {
        replaceValue(*cur, std::move(v));
        return *cur;
    }
    // Assigning to a name with no visible value makes a private of the current frame, which ends
    // with it.
    return impl_->newPrivate(s, std::move(v));
}

Variables& vars() {
    static Variables v;
    return v;
}

bool likeMatch(std::string_view pattern, std::string_view name) {
    // Iterative matcher with one backtrack point: linear in practice, no
    // recursion whatever the pattern.
    size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || up(pattern[p]) == up(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // The star first stands for nothing; each later mismatch makes it take one more
            // character. "M*X" on "MAXX": the star takes "A", X matches the first X, the pattern
            // ends too early, so the star takes "AX" and the last X matches.
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// A missing variable or one of another type gives def, where get() and asNum() would throw: a text
// "5" is not converted.
double varNum(std::string_view name, double def) {
    Value* v = vars().find(name);
    return v && v->isNumber() ? v->asNum() : def;
}
bool varBool(std::string_view name, bool def) {
    Value* v = vars().find(name);
    return v && v->isLogical() ? v->asBool() : def;
}
std::string varText(std::string_view name, const std::string& def) {
    Value* v = vars().find(name);
    return v && v->isText() ? v->asText() : def;
}
bool varIsLogical(std::string_view name) {
    Value* v = vars().find(name);
    return v && v->isLogical();
}

}  // namespace rt
