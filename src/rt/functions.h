#pragma once
// Functions reached by name: one case-insensitive registry for the process.
//
// A callable takes its arguments as rt::Args.  Arguments are 0-based here;
// the system's own numbering (1-based) is kept in comments where it matters.

#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "rt/value.h"

namespace rt {

// The arguments of one call.  A slot is a value of its own, a reference to
// the caller's variable (written through by ref()), or a skipped argument
// (as in F(a,,c)).
class Args {
public:
    Args() = default;
    Args(std::initializer_list<Value> values);

    void push(Value v) { slots_.pushValue(std::move(v)); }
    void pushRef(Value* var);  // by reference: writes reach *var
    void pushSkipped();

    // The number of argument slots the caller wrote, skipped ones included
    // (the platform's PCOUNT()).
    size_t size() const { return slots_.size(); }
    // Whether argument i was given at all (not skipped and within size()).
    bool passed(size_t i) const;
    bool byRef(size_t i) const;

    // Argument i; nil when not passed.
    const Value& operator[](size_t i) const {
        if (i >= slots_.size()) return nilValue();
        const Slot& s = slots_[i];
        return s.var ? *s.var : s.own;
    }
    // Writable argument i: the caller's variable when passed by reference,
    // else this call's own copy.  i must be < size().
    Value& ref(size_t i);
    // The arguments from `from` on, references and skipped ones kept (EVAL
    // hands its further arguments to the block this way).
    Args slice(size_t from) const;
    void reserve(size_t n) { slots_.reserve(n); }

private:
    static const Value& nilValue();
    struct Slot {
        Value own;
        Value* var = nullptr;
        bool passed = true;
    };
    // Most calls pass few arguments: those live inside the Args, so that a
    // call from a compiled expression allocates nothing for them.  A slot
    // there is made when its argument is pushed, not with the Args: an
    // empty list costs nothing to make or to end.
    class Slots {
    public:
        Slots() = default;
        Slots(const Slots& o) { copyFrom(o); }
        Slots(Slots&& o) noexcept { moveFrom(o); }
        Slots& operator=(const Slots& o) {
            if (this != &o) {
                Slots copy(o);
                clear();
                moveFrom(copy);
            }
            return *this;
        }
        Slots& operator=(Slots&& o) noexcept {
            if (this != &o) {
                clear();
                moveFrom(o);
            }
            return *this;
        }
        ~Slots() { clear(); }

        size_t size() const { return n_; }
        Slot& operator[](size_t i) { return i < kInline ? in(i) : more_[i - kInline]; }
        const Slot& operator[](size_t i) const { return i < kInline ? in(i) : more_[i - kInline]; }
        void push_back(Slot s) {
            if (n_ < kInline) new (raw(n_)) Slot(std::move(s));
            else more_.push_back(std::move(s));
            ++n_;
        }
        void pushValue(Value&& v) {
            if (n_ < kInline) {
                new (raw(n_)) Slot();
                in(n_).own = std::move(v);
            } else {
                more_.emplace_back();
                more_.back().own = std::move(v);
            }
            ++n_;
        }
        void reserve(size_t n) {
            if (n > kInline) more_.reserve(n - kInline);
        }

    private:
        static constexpr size_t kInline = 4;
        size_t inlineCount() const { return n_ < kInline ? n_ : kInline; }
        void* raw(size_t i) { return store_ + i * sizeof(Slot); }
        Slot& in(size_t i) { return *std::launder(reinterpret_cast<Slot*>(store_ + i * sizeof(Slot))); }
        const Slot& in(size_t i) const {
            return *std::launder(reinterpret_cast<const Slot*>(store_ + i * sizeof(Slot)));
        }
        void clear() {
            for (size_t i = inlineCount(); i > 0; --i) in(i - 1).~Slot();
            more_.clear();
            n_ = 0;
        }
        // Into an empty list.
        void copyFrom(const Slots& o) {
            try {
                for (size_t i = 0; i < o.inlineCount(); ++i) {
                    new (raw(i)) Slot(o.in(i));
                    ++n_;
                }
                more_ = o.more_;
            } catch (...) {
                clear();
                throw;
            }
            n_ = o.n_;
        }
        void moveFrom(Slots& o) noexcept {
            for (size_t i = 0; i < o.inlineCount(); ++i) new (raw(i)) Slot(std::move(o.in(i)));
            more_ = std::move(o.more_);
            n_ = o.n_;
            o.clear();
        }
        alignas(Slot) unsigned char store_[kInline * sizeof(Slot)];
        std::vector<Slot> more_;
        size_t n_ = 0;
    };
    Slots slots_;
};

using Function = std::function<Value(Args&)>;

// A function of one text argument whose result is that text edited in
// place (UPPER, TRIM, ...): `out` holds the argument from `from` on, and
// comes back holding the result there.  A compiled expression calls it on
// the text it is building, with no argument list, no call through a
// std::function and no text of its own (a key's UPPER(nazwisko)+imie).
using TextEdit = void (*)(std::string& out, size_t from);

// A registered function: the call, and for the text functions that have
// one, their edit in place.
struct FunctionEntry {
    Function fn;
    TextEdit edit = nullptr;
};

class Functions {
public:
    // Adds or replaces the function of this name (dropping an edit in place
    // it had).
    void add(std::string_view name, Function fn);
    // Gives the function of this name, added before, its edit in place: the
    // same result as its call for one text argument.
    void setTextEdit(std::string_view name, TextEdit edit);
    bool exists(std::string_view name) const;
    // nullptr when no function has this name.
    const Function* find(std::string_view name) const;
    // The same with its edit in place; stays valid as names are added.
    const FunctionEntry* findEntry(std::string_view name) const;
    // Calls the function; rt::Error when no function has this name.
    Value call(std::string_view name, Args& args) const;
    Value call(std::string_view name, std::initializer_list<Value> args = {}) const;
    // Every registered name, in upper case, sorted.
    std::vector<std::string> names() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
    Impl& impl() const;
};

// The process's registry.
Functions& functions();

}  // namespace rt
