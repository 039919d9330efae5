#pragma once
// A variable's symbol, for the evaluator, which reads a variable it has
// bound to its symbol without a call (private to rt).

#include <memory>
#include <string>
#include <vector>

#include "rt/vars.h"

namespace rt {

// Each name is a symbol holding its stack of privates (newest last) and its
// public.  Values live on the heap so that references handed out (by-ref
// arguments, Value* from find) stay valid while the variable exists.
struct Variables::Symbol {
    std::string name;  // upper case
    struct Binding {
        size_t frame;
        uint64_t seq;
        std::unique_ptr<Value> value;
    };
    std::vector<Binding> privates;
    std::unique_ptr<Value> pub;
    uint64_t pubSeq = 0;

    Value* visible() {
        if (!privates.empty()) return privates.back().value.get();
        return pub.get();
    }
};

// The visible variable of a symbol, as Variables::find(Symbol*) gives it.
inline Value* visibleValue(Variables::Symbol* s) { return s->visible(); }

}  // namespace rt
