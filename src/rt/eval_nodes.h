#pragma once
// The evaluator's tree (private to the evaluator's files).

#include <memory>
#include <string>
#include <vector>

#include "rt/error.h"
#include "rt/eval.h"
#include "rt/functions.h"
#include "rt/value.h"
#include "rt/vars.h"
#include "rt/vars_symbol.h"

namespace rt {

namespace ev {

// The locals of one running code block: its parameters, and a link to the
// block it was created in, so that an inner block sees outer parameters.
struct Env : std::enable_shared_from_this<Env> {
    std::shared_ptr<Env> parent;
    std::vector<Value> locals;
};

// One compiled text: owns every node of its tree.
struct Program : std::enable_shared_from_this<Program> {
    std::string text;
    std::vector<std::unique_ptr<Node>> nodes;
    const Node* root = nullptr;
    int depth = 0;                     // the deepest path of the tree, for the run-time budget
    std::vector<std::string> unbound;  // functions called that were unknown when compiled
};

// An error that already names its text and position; passes unchanged
// through the nodes above the one that raised it.
class PositionedError : public Error {
public:
    explicit PositionedError(const std::string& what) : Error(what) {}
};

std::string located(const std::string& text, size_t pos, const std::string& msg);

// Run-time nesting budget: block calls, macros and nested evaluations.
class DepthGuard {
public:
    explicit DepthGuard(int weight);
    ~DepthGuard();
    // Fails as the constructor would, but takes nothing: for an evaluation
    // that starts no other (it cannot nest).
    static void check(int weight);
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int weight_;
};

enum class Mod : uint8_t { Set, Add, Sub, Mul, Div, Mod, Pow };

// dataOnly: the text was read from a file (see compileData).
std::shared_ptr<Program> parseProgram(std::string_view text, bool dataOnly = false);

}  // namespace ev

struct Node {
    uint32_t pos = 0;
    int height = 1;  // the longest path down from here, for the stack budget
    const std::string* src = nullptr;

    virtual ~Node() = default;
    virtual Value eval(ev::Env* env) const = 0;
    // Assignment targets: variables, block parameters, fields, elements,
    // macros naming one of these.
    virtual bool assignable() const { return false; }
    // Applies op with rhs to the target and stores the result; returns the
    // new value, or the old one when post is set (x++).
    virtual Value modify(ev::Env* env, ev::Mod op, const Value& rhs, bool post) const;
    // The variable itself, for passing by reference; nullptr when the node is
    // not a variable.
    virtual Value* varRef(ev::Env* env) const { return nullptr; }
    // The stored value itself, without a copy, for nodes that hold or name
    // one (constants, variables, block parameters); nullptr otherwise.
    virtual const Value* peek(ev::Env* env) const { return nullptr; }
    // Evaluating it runs no code that could change or release a variable.
    virtual bool pure() const { return false; }
    // For joins of texts: appends the value to out when it is a text (true);
    // otherwise hands it back in `other` with out unchanged (false).
    virtual bool appendText(ev::Env* env, std::string& out, Value& other) const;

    [[noreturn]] void fail(const std::string& msg) const;
};

}  // namespace rt

namespace rt::ev {

struct ConstNode : Node {
    Value value;
    Value eval(Env*) const override { return value; }
    const Value* peek(Env*) const override { return &value; }
    bool pure() const override { return true; }
};

struct LocalNode : Node {
    int up = 0, index = 0;
    std::string name;
    Value* slot(Env* env) const;
    Value eval(Env* env) const override { return *slot(env); }
    bool assignable() const override { return true; }
    Value modify(Env* env, Mod op, const Value& rhs, bool post) const override;
    Value* varRef(Env* env) const override { return slot(env); }
    const Value* peek(Env* env) const override { return slot(env); }
    bool pure() const override { return true; }
};

struct VarNode : Node {
    Variables::Symbol* sym = nullptr;
    std::string name;
    // A name that was no field when compiled and is no variable when read
    // may be a field of a table opened since: bound then, and kept.
    mutable std::unique_ptr<FieldBinding> lateField;
    Value eval(Env*) const override;
    bool assignable() const override { return true; }
    Value modify(Env* env, Mod op, const Value& rhs, bool post) const override;
    Value* varRef(Env* env) const override;
    const Value* peek(Env* env) const override;
    bool pure() const override { return true; }
};

// alias->field with the alias in the text, or a bare name that was a field
// of the current area when compiled (alias empty, current set).
struct FieldNode : Node {
    std::string alias, field;
    bool current = false;
    mutable std::unique_ptr<FieldBinding> binding;
    FieldBinding& bound() const;
    Value eval(Env*) const override;
    bool appendText(Env* env, std::string& out, Value& other) const override;
    bool pure() const override { return true; }
    bool assignable() const override { return true; }
    Value modify(Env* env, Mod op, const Value& rhs, bool post) const override;
};

// (expression)->field: the alias is computed at each evaluation.
struct DynFieldNode : Node {
    const Node* aliasExpr = nullptr;
    std::string field;
    mutable std::string lastAlias;
    mutable std::unique_ptr<FieldBinding> binding;
    FieldBinding& bound(Env* env) const;
    Value eval(Env* env) const override;
    bool appendText(Env* env, std::string& out, Value& other) const override;
    bool assignable() const override { return true; }
    Value modify(Env* env, Mod op, const Value& rhs, bool post) const override;
};

struct SubscriptNode : Node {
    const Node* base = nullptr;
    const Node* index = nullptr;
    Value& element(Env* env, ArrayRef& hold) const;
    Value eval(Env* env) const override;
    bool assignable() const override { return true; }
    Value modify(Env* env, Mod op, const Value& rhs, bool post) const override;
};

// &name, &name.suffix, &(expression): the text is compiled when it changes.
struct MacroNode : Node {
    Variables::Symbol* sym = nullptr;  // &name
    std::string name, suffix;
    const Node* textExpr = nullptr;  // &(expression)
    mutable std::string lastText;
    mutable std::shared_ptr<Program> compiled;
    std::shared_ptr<Program> program(Env* env) const;
    Value eval(Env* env) const override;
    bool assignable() const override { return true; }
    Value modify(Env* env, Mod op, const Value& rhs, bool post) const override;
};

enum class Bin : uint8_t { Add, Sub, Mul, Div, Mod, Pow, Eq, ExactEq, Ne, Lt, Le, Gt, Ge, In };

struct BinaryNode : Node {
    Bin op;
    bool peekLeft = false;  // the right operand is pure: the left need not be copied
    const Node* a = nullptr;
    const Node* b = nullptr;
    Value eval(Env* env) const override;
    Value withLeft(Env* env, const Value& x) const;
    Value combine(const Value& x, const Value& y) const;
};

// a + b + c ...: one node for a chain of additions, evaluated left to
// right as ((a + b) + c).  Keys join texts this way, so while every operand
// is a text the result is built in one string (sized from the last result)
// without a Value per operand; the first operand of another type hands the
// rest of the chain to add().  Each operand's kind is settled when the text
// is compiled, so that a variable, a constant or a field of a fixed alias
// is read in place, without a call through the tree.
struct ConcatNode : Node {
    enum class Kind : uint8_t {
        Tree,      // anything else: read through the node
        Variable,  // a VarNode: its symbol's visible value
        Constant,  // a ConstNode: its value
        Field,     // a FieldNode: its binding, once made, asked directly
    };
    struct Item {
        const Node* node = nullptr;
        uint32_t opPos = 0;  // the '+' before it (the first: the first '+')
        Kind kind = Kind::Tree;
        union {
            Variables::Symbol* sym = nullptr;  // Variable
            const Value* constant;             // Constant
            const FieldNode* field;            // Field
        };
        mutable FieldBinding* binding = nullptr;  // Field: nullptr until bound
    };
    std::vector<Item> items;
    // The text is joined from items[0] on: it is a variable, a constant or
    // a field, or a computed alias's field (read through appendText).
    bool joinsFromFirst = false;
    // Every operand is a field or a constant: reading them evaluates nothing
    // further, so the chain needs no room in the nesting budget.
    bool leavesOnly = true;
    mutable size_t sizeHint = 0;
    void push(const Node* n, uint32_t opPos);
    Value eval(Env* env) const override;
    // eval() in place, for the evaluation that starts here.
    [[gnu::always_inline]] Value evalHere(Env* env) const;
    [[noreturn]] void failAt(size_t i, const std::string& msg) const;

private:
    bool appendItem(Env* env, const Item& it, std::string& out, Value& other) const;
    [[gnu::always_inline]] Value joinTexts(Env* env) const;  // from the first operand on
    // The slower ways of a chain, out of the way of a join of texts.
    [[gnu::noinline]] void addOther(Env* env, Value& result, const Item* at) const;
    [[gnu::noinline]] Value evalComputedFirst(Env* env) const;
    void addRest(Env* env, Value& result, const Item* from) const;
};

struct AndNode : Node {
    bool isOr = false;
    const Node* a = nullptr;
    const Node* b = nullptr;
    Value eval(Env* env) const override;
};

struct UnaryNode : Node {
    char op = '-';  // '-', '+', '!'
    const Node* a = nullptr;
    Value eval(Env* env) const override;
};

struct AssignNode : Node {
    Mod op = Mod::Set;
    const Node* target = nullptr;
    const Node* rhs = nullptr;
    Value eval(Env* env) const override;
};

struct IncDecNode : Node {
    bool inc = true, post = false;
    const Node* target = nullptr;
    Value eval(Env* env) const override;
};

struct CallNode : Node {
    struct Arg {
        const Node* node = nullptr;  // nullptr: skipped
        bool byRef = false;
    };
    std::string name;
    mutable const FunctionEntry* fn = nullptr;
    std::vector<Arg> args;
    Value eval(Env* env) const override;
    // A text function with an edit in place writes into the text being
    // built (see TextEdit).
    bool appendText(Env* env, std::string& out, Value& other) const override;

private:
    const FunctionEntry& entry() const;
    // The edit in place when this call can use it: one argument, by value.
    TextEdit edit() const;
    Value callWith(Args& call) const;
};

struct IifNode : Node {
    const Node* cond = nullptr;
    const Node* a = nullptr;
    const Node* b = nullptr;
    Value eval(Env* env) const override;
};

struct ArrayNode : Node {
    std::vector<const Node*> items;
    Value eval(Env* env) const override;
};

struct ListNode : Node {
    std::vector<const Node*> items;
    Value eval(Env* env) const override;
};

struct BlockNode : Node {
    int params = 0;
    std::vector<const Node*> body;
    const Program* program = nullptr;
    Value eval(Env* env) const override;
};

}  // namespace rt::ev
