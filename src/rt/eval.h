#pragma once
// The expression evaluator: text to tree to value.
//
// Everything that evaluates text goes through here: index keys, filters,
// locate conditions, callbacks named in text, the installer's scripts and
// expressions over saved variables.  Compile once, evaluate many times.
// Text reaches only registered functions and existing variables.
//
// Names: a block parameter first; then a field of the current area when the
// resolver knows one at compile time; else a variable (M->x and MEMVAR->x
// always), and, when no variable of that name exists at evaluation, a field
// of the current area bound then.  alias->field binds when compiled (again
// at evaluation while it fails), (expr)->field at each evaluation when the
// alias text changes; FIELD->x is the current area's field.  Functions are
// bound when compiled (again at evaluation while unknown).  Errors are
// rt::Error naming the text and the 1-based position; nesting is limited
// (200 levels in the text, a budget for blocks and macros calling
// themselves).

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rt/value.h"

namespace rt {

struct Node;
namespace ev {
struct Program;
}

class Expr {
public:
    Expr() = default;
    const std::string& text() const { return text_; }
    bool empty() const { return !root_; }
    // Evaluates the compiled tree; rt::Error on a run-time fault.  An empty
    // expression is nil.
    Value eval() const { return root_ ? run_(*this) : Value(); }
    // The functions the text calls by name (in its blocks too) that are not
    // registered now, in the order they stand; a macro's are not known
    // before it runs.  A caller that must not start what cannot finish
    // (the installer's script) asks before it evaluates anything.
    std::vector<std::string> unknownFunctions() const;
    // The arguments of every call of the named function (upper case; in its
    // blocks too), in the order the calls stand: an argument written as a
    // number (a sign included) is that number, any other nil.  So a caller
    // can refuse a value before anything runs (the installer, an exit
    // status the system cannot return).
    std::vector<std::vector<Value>> literalArguments(std::string_view function) const;
    // The fields the text names by an alias written in it (alias->field,
    // in its blocks too), as {alias, field} in the order they stand; not
    // FIELD->x, M->x, (expression)->x or a bare name.  So a caller can hold
    // them against the tables they will be read from before anything runs
    // (the installer's script).
    std::vector<std::pair<std::string, std::string>> fieldReferences() const;
    // Every name the text reads (in its blocks too) as a variable (x, M->x,
    // &x), a field (a bare name, alias->x, FIELD->x, (expression)->x) or a
    // field's alias (alias->x), in upper case, each once, in the order the
    // tree holds them; not a function's name, a block's parameter (it reads
    // the block's argument, never a variable or a field of its name) or
    // what a macro's text names when it runs.  So a caller can tell the
    // fields a text may read before anything runs (the installer's check
    // asks the clerk about the fields no closure reads).
    std::vector<std::string> names() const;

private:
    friend Expr compile(std::string_view text);
    friend Expr compileData(std::string_view text);
    static Expr fromText(std::string_view text, bool dataOnly);
    // The evaluation from the root, chosen for the root's kind when the text
    // is compiled, so that the root runs without a call through the tree.
    // `nests`: the root may start other evaluations, so it takes its room
    // in the nesting budget; otherwise the budget is only checked.
    using Runner = Value (*)(const Expr&);
    template <class N, bool nests = true>
    static Value runAs(const Expr& e);
    std::string text_;
    std::shared_ptr<const Node> root_;
    const ev::Program* program_ = nullptr;  // owned with root_
    Runner run_ = nullptr;
};

// Compiles text; rt::Error naming the text and the position on a fault.
Expr compile(std::string_view text);
// Compiles text read from a file or a table rather than written by the
// program (an index file's key, say): it may name fields and variables,
// use the operators and call only the pure functions of texts, numbers and
// dates (isPureFunction).  An assignment, a macro, a code block or any other
// function is an rt::Error, so such a text can compute but never act.
Expr compileData(std::string_view text);
// Whether a function may be called from a text read from a file: it only
// computes a value from its arguments (UPPER, STR, DTOS, SUBSTR, IIF, ...).
bool isPureFunction(std::string_view name);
// Compiles and evaluates once.
Value evaluate(std::string_view text);

// A field of a table reached from an expression.
class FieldBinding {
public:
    virtual ~FieldBinding() = default;
    virtual Value get() = 0;
    virtual void put(const Value& v) = 0;
    // Joins of texts (index keys such as nr_prac+kod) read fields through
    // this, so that a key costs one text and no Value per field.  A text is
    // appended to out and true returned; a value of another type is handed
    // back in `other`, out left as it was, and false returned.  Bindings that
    // reach the stored bytes override it; the default goes through get().
    virtual bool appendText(std::string& out, Value& other) {
        other = get();
        if (!other.isText()) return false;
        out.append(other.asText());
        return true;
    }
};

// The table engine plugs this in so that expressions can read fields:
// `alias->field`, `(alias)->field` and bare field names.
class FieldResolver {
public:
    virtual ~FieldResolver() = default;
    // Binds alias->field, alias given in text.  nullptr when there is no such
    // area or field at bind time (the evaluator then reports an error).
    // Called when the expression is compiled for a literal alias, or at
    // evaluation for a computed one.
    virtual std::unique_ptr<FieldBinding> bind(std::string_view alias, std::string_view field) = 0;
    // A bare name: a binding to the field of that name in whatever area is
    // current at evaluation time, or nullptr when the current area has no
    // field of that name at compile time (the name is then a variable).
    virtual std::unique_ptr<FieldBinding> bindCurrent(std::string_view field) = 0;
};

void setFieldResolver(FieldResolver* resolver);
FieldResolver* fieldResolver();

}  // namespace rt
