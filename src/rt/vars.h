#pragma once
// Variables by name: the publics and a stack of private frames.
//
// Lookup goes from the newest private frame down to the oldest, then to the
// publics.  Names are case-insensitive.  A function that declares privates
// opens a frame with PrivateFrame; the frame and its variables go when the
// guard does.  The stack starts with one frame of its own (the outermost
// procedure's), so privates declared at the top stay for the whole run.

#include <functional>
#include <string>
#include <string_view>

#include "rt/value.h"

namespace rt {

class Variables {
public:
    Variables();
    ~Variables();
    Variables(const Variables&) = delete;
    Variables& operator=(const Variables&) = delete;

    // The visible variable of this name; nullptr when there is none.
    Value* find(std::string_view name);
    // The visible variable; rt::Error naming it when there is none.
    Value& get(std::string_view name);
    bool exists(std::string_view name) { return find(name) != nullptr; }

    // PUBLIC: creates the public when it does not exist yet (keeping the
    // value of an existing one, as the platform does), returns it.
    Value& declarePublic(std::string_view name, Value init = Value());
    // PRIVATE: a new variable in the newest frame, hiding older ones of the
    // same name; declared without a value it is nil.
    Value& declarePrivate(std::string_view name, Value init = Value());
    // Assignment by name: the visible variable, or a new private in the
    // newest frame when none exists (the platform's rule).
    Value& assign(std::string_view name, Value v);

    // RELEASE: the visible variable of this name goes (a public is removed,
    // a private is removed from its frame and older ones show again).
    void release(std::string_view name);
    // RELEASE ALL LIKE / EXCEPT: patterns with * and ?; applies to the
    // privates of the newest frame and, when publicsToo, to the publics.
    void releaseMatching(std::string_view pattern, bool like = true, bool publicsToo = false);

    // Every visible variable, each name once (the newest wins), in the order
    // they were created.
    void forEachVisible(const std::function<void(const std::string& name, Value& v)>& fn);

    void pushFrame();
    void popFrame();
    size_t depth() const;

    // A name interned once, for callers that look the same name up many
    // times (the evaluator binds each variable of an expression to its
    // symbol when it compiles).  Symbols live as long as the Variables.
    struct Symbol;
    Symbol* symbol(std::string_view name);
    const std::string& symbolName(const Symbol* s) const;
    Value* find(Symbol* s);
    Value& assign(Symbol* s, Value v);

private:
    struct Impl;
    Impl* impl_;
};

// The process's variables.
Variables& vars();

// Opens a private frame for the life of the guard.
class PrivateFrame {
public:
    PrivateFrame() { vars().pushFrame(); }
    ~PrivateFrame() { vars().popFrame(); }
    PrivateFrame(const PrivateFrame&) = delete;
    PrivateFrame& operator=(const PrivateFrame&) = delete;
};

// Typed readers of a variable by name: the default when no variable of the
// name is visible or it holds another type.
double varNum(std::string_view name, double def = 0);
bool varBool(std::string_view name, bool def = false);
std::string varText(std::string_view name, const std::string& def = {});
// Whether a visible variable of this name holds a logical.
bool varIsLogical(std::string_view name);

// The same readers for a name read again and again (a run's switches, read
// for every employee): the name interned once, each read by its symbol.
class VarRef {
public:
    explicit VarRef(std::string_view name) : symbol_(vars().symbol(name)) {}
    Value* find() const { return vars().find(symbol_); }
    double num(double def = 0) const {
        Value* v = find();
        return v && v->isNumber() ? v->asNum() : def;
    }
    bool flag(bool def = false) const {
        Value* v = find();
        return v && v->isLogical() ? v->asBool() : def;
    }
    std::string text(const std::string& def = {}) const {
        Value* v = find();
        return v && v->isText() ? v->asText() : def;
    }
    // Assigns as Variables::assign(name, v) does.
    void set(Value v) const { vars().assign(symbol_, std::move(v)); }

private:
    Variables::Symbol* symbol_;
};

// Wildcard match of a name against a pattern with * and ? (case-insensitive),
// the rule of RELEASE/SAVE ... LIKE.
bool likeMatch(std::string_view pattern, std::string_view name);

}  // namespace rt
