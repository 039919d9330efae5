/*
 * Keeps a call's arguments in slots and reaches functions through a map keyed by upper-case name.
 * Registering, looking up and calling all fold the name the same way, so they meet at one entry. A
 * call by name finds that entry and hands its function the Args, whose slots lead to the caller's
 * variables or hold values of their own.
 */
#include "rt/functions.h"

#include <algorithm>
#include <unordered_map>

#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/std_functions.h"

namespace rt {

// ---- Args ------------------------------------------------------------------

Args::Args(std::initializer_list<Value> values) {
    slots_.reserve(values.size());
    for (const Value& v : values) slots_.push_back(Slot{v, nullptr, true});
}

// A null var still takes a slot, so size() grows, but the slot counts as not passed.
void Args::pushRef(Value* var) { slots_.push_back(Slot{Value(), var, var != nullptr}); }
void Args::pushSkipped() { slots_.push_back(Slot{Value(), nullptr, false}); }

bool Args::passed(size_t i) const { return i < slots_.size() && slots_[i].passed; }
bool Args::byRef(size_t i) const { return i < slots_.size() && slots_[i].var != nullptr; }

const Value& Args::nilValue() {
    static const Value nil;
    return nil;
}

Value& Args::ref(size_t i) {
    // The message counts from 1: ref(2) on two slots reports argument 3.
    if (i >= slots_.size()) throw Error("argument " + std::to_string(i + 1) + fromBackquote(" nie zostal` przekazany"));
    Slot& s = slots_[i];
    return s.var ? *s.var : s.own;
}

Args Args::slice(size_t from) const {
    Args r;
    // A copied slot keeps its var pointer, so writes through the slice still reach the caller's
    // variable.
    for (size_t i = from; i < slots_.size(); ++i) r.slots_.push_back(slots_[i]);
    return r;
}

// ---- Functions -------------------------------------------------------------

namespace {
std::string upper(std::string_view s) {
    std::string r(s);
    // Only a to z change; other letters in a name must match byte for byte.
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}
}  // namespace

struct Functions::Impl {
    // Node-based: pointers handed out by find() stay valid as names are added,
    // so the evaluator can bind a call to its function once, at compile time.
    std::unordered_map<std::string, FunctionEntry> map;
};

Functions::Impl& Functions::impl() const {
    if (!impl_) const_cast<Functions*>(this)->impl_ = std::make_shared<Impl>();
    return *impl_;
}

void Functions::add(std::string_view name, Function fn) {
    // Replacing assigns into the existing entry, so a pointer from an earlier find() then calls
    // the new function.
    FunctionEntry& e = impl().map[upper(name)];
    e.fn = std::move(fn);
    e.edit = nullptr;
}

void Functions::setTextEdit(std::string_view name, TextEdit edit) {
    auto& m = impl().map;
    auto it = m.find(upper(name));
    if (it != m.end()) it->second.edit = edit;
}

bool Functions::exists(std::string_view name) const { return find(name) != nullptr; }

const Function* Functions::find(std::string_view name) const {
    const FunctionEntry* e = findEntry(name);
    return e ? &e->fn : nullptr;
}

const FunctionEntry* Functions::findEntry(std::string_view name) const {
    auto& m = impl().map;
    auto it = m.find(upper(name));
    return it == m.end() ? nullptr : &it->second;
}

Value Functions::call(std::string_view name, Args& args) const {
    const Function* f = find(name);
    if (!f) throw Error(fromBackquote("nieznana funkcja: ") + std::string(name));
    return (*f)(args);
}

Value Functions::call(std::string_view name, std::initializer_list<Value> args) const {
    Args a(args);
    return call(name, a);
}

std::vector<std::string> Functions::names() const {
    std::vector<std::string> r;
    for (auto& [k, v] : impl().map) r.push_back(k);
    std::sort(r.begin(), r.end());
    return r;
}

Functions& functions() {
    // registerStandard gets the new registry directly, since calling functions() here would
    // re-enter the initialisation of f.
    static Functions* f = [] {
        auto* fs = new Functions();
        registerStandard(*fs);
        return fs;
    }();
    return *f;
}

}  // namespace rt
