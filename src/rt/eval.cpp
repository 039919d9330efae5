// Evaluation of the compiled tree.

#include "rt/eval.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <type_traits>
#include <utility>

#include "rt/codepage.h"
#include "rt/eval_nodes.h"
#include "rt/ops.h"

namespace rt {

namespace {
// One pointer for all threads, held without ownership, so whoever sets it must keep the resolver
// alive while trees are evaluated. While it is null, FieldNode and DynFieldNode fail when they
// have to bind, whereas VarNode merely skips its attempt to find a field.
FieldResolver* g_resolver = nullptr;

// The stack budget shared by every evaluation in progress: the heights of
// the trees being evaluated add up, and nested calls are counted, so that a
// block or macro that calls itself ends in an error, not a crash.
constexpr int kBudget = 3000;
// Whichever limit is met first ends the recursion. A block of height 20 that calls itself fills
// the budget of 3000 with 150 calls and fails on the next one; at height 10 it has used just 2000
// when the limit of 200 calls stops it.
constexpr int kMaxCalls = 200;
thread_local int t_used = 0;
thread_local int t_calls = 0;

// Where a join's operand that is no text is handed back (appendText's
// `other`): one per thread, so that a join of texts builds no Value beside
// its result.  Whoever reads a value from it takes it out at once, before
// anything else is evaluated, and leaves it empty.
thread_local Value t_other;

// The exchange moves the value out and leaves a nil behind, so a large array or text is not kept
// alive by the thread's slot.
Value takeOther() { return std::exchange(t_other, Value()); }
}  // namespace

// Replaces the pointer alone. Bindings that compiled trees already hold came from the earlier
// resolver and are not renewed here.
void setFieldResolver(FieldResolver* resolver) { g_resolver = resolver; }
FieldResolver* fieldResolver() { return g_resolver; }

// Stamps the message with this node's text and position. The type thrown matters: WRAP, callWith
// and runRoot let a PositionedError pass unchanged, so the innermost place is the one reported. A
// node without a source text is located in an empty one.
void Node::fail(const std::string& msg) const {
    throw ev::PositionedError(ev::located(src ? *src : std::string(), pos, msg));
}

// The default for nodes that cannot be a target; the nodes for parameters, variables, fields,
// elements and macros override it.
Value Node::modify(ev::Env*, ev::Mod, const Value&, bool) const {
    fail(fromBackquote("do tego wyrax`enia nie mox`na przypisac` wartos`ci"));
}

// Appends this node's text to out, or returns false with the value in other and out unchanged. A
// stored value is read in place through peek, which saves a copy. After a true result other may
// still hold the evaluated text, so callers should look at it only when the result is false.
bool Node::appendText(ev::Env* env, std::string& out, Value& other) const {
    if (const Value* p = peek(env)) {
        if (!p->isText()) {
            other = *p;
            return false;
        }
        out.append(p->asText());
        return true;
    }
    other = eval(env);
    if (!other.isText()) return false;
    out.append(other.asText());
    return true;
}

namespace ev {

namespace {
[[noreturn, gnu::cold, gnu::noinline]] void tooDeep() {
    throw Error(fromBackquote("obliczenie zagniex`dx`one zbyt gl`e`boko (blok lub makro wywol`uje samo siebie?)"));
}
}  // namespace

// Tests both limits without changing the counters, so it can also serve alone for a root that
// starts no nested evaluation (see runAs).
inline void DepthGuard::check(int weight) {
    if (t_used + weight > kBudget || t_calls + 1 > kMaxCalls) [[unlikely]]
        tooDeep();
}

inline DepthGuard::DepthGuard(int weight) : weight_(weight) {
    // The check has to come before the additions. If it throws, the object was never constructed
    // and its destructor will not run, so counters raised earlier would stay raised for the rest
    // of the thread.
    check(weight_);
    t_used += weight_;
    ++t_calls;
}
inline DepthGuard::~DepthGuard() {
    t_used -= weight_;
    --t_calls;
}

// Runs body and gives a plain Error the position of the current node, while an error that already
// has a position goes on untouched. The handler for PositionedError must stay first, or the one
// for Error would relabel it with an outer node. The macro takes one argument, so a comma in body
// has to stand inside parentheses.
#define WRAP(body)                     \
    try {                              \
        body;                          \
    } catch (const PositionedError&) { \
        throw;                         \
    } catch (const Error& e) {         \
        fail(e.what());                \
    }

namespace {

Value apply(Mod op, const Value& cur, const Value& rhs) {
    switch (op) {
        case Mod::Set: return rhs;
        case Mod::Add: return add(cur, rhs);
        case Mod::Sub: return sub(cur, rhs);
        case Mod::Mul: return mul(cur, rhs);
        case Mod::Div: return div(cur, rhs);
        case Mod::Mod: return mod(cur, rhs);
        case Mod::Pow: return power(cur, rhs);
    }
    return rhs;
}

// Changes a stored value in place and returns what the expression yields: the old value when post
// is set, otherwise the new one. With loc at 5 and Add 1, loc becomes 6 and the result is 5 with
// post, 6 without.
Value modifyAt(Value& loc, Mod op, const Value& rhs, bool post) {
    if (op == Mod::Set) {
        loc = rhs;
        return loc;
    }
    // The new value is computed before loc is touched, so a type error in the operation leaves the
    // variable or element as it was.
    Value nv = apply(op, loc, rhs);
    if (post) {
        Value old = std::move(loc);
        loc = std::move(nv);
        return old;
    }
    loc = std::move(nv);
    return loc;
}

// The counterpart of modifyAt for a field, which can only be reached through get and put. The
// result is the value handed to put, not one read back from the field.
Value modifyField(FieldBinding& b, Mod op, const Value& rhs, bool post) {
    if (op == Mod::Set) {
        b.put(rhs);
        return rhs;
    }
    // Reading and computing come before put, so an error in either writes nothing to the field.
    Value old = b.get();
    Value nv = apply(op, old, rhs);
    b.put(nv);
    return post ? old : nv;
}

// Accepts a logical value and nothing else: a number such as 1 is not taken as true but fails at
// node n, with `what` naming the operator or function that asked.
bool asCondition(const Node* n, const Value& v, const char* what) {
    if (!v.isLogical())
        n->fail(std::string(what) + fromBackquote(": oczekiwano: ") + typeName(Value::Type::Logical) +
                ", podano: " + typeName(v.type()));
    return v.asBool();
}

// A code block made by evaluating {|...| ...}: keeps its tree and the
// environment it was made in.
class BlockValue : public Callable {
public:
    // node_ is a bare pointer into the tree, so prog_ must be held beside it: the block may
    // outlive the Expr or macro it was made in. env_ keeps the parameters of the enclosing blocks
    // alive in the same way.
    BlockValue(std::shared_ptr<const Program> prog, const BlockNode* node, std::shared_ptr<Env> env)
        : prog_(std::move(prog)), node_(node), env_(std::move(env)) {}

    Value call(Args& args) override {
        // Each call takes the block's height from the budget, which is how a block that calls
        // itself comes to an end.
        DepthGuard guard(node_->height);
        Env* env = env_.get();
        std::shared_ptr<Env> own;
        // A block with parameters gets a new environment for each call, so a recursive call does
        // not overwrite the parameters of the one still running. A block without parameters runs
        // in the captured environment itself and therefore adds no level to those that
        // LocalNode::slot climbs.
        if (node_->params > 0) {
            own = std::make_shared<Env>();
            own->parent = env_;
            own->locals.resize(static_cast<size_t>(node_->params));
            for (size_t i = 0; i < own->locals.size(); ++i) own->locals[i] = args[i];
            env = own.get();
        }
        Value r;
        // The expressions run in order and the last one gives the result; an empty body yields
        // nil.
        for (const Node* b : node_->body) r = b->eval(env);
        return r;
    }

private:
    std::shared_ptr<const Program> prog_;
    const BlockNode* node_;
    std::shared_ptr<Env> env_;
};

}  // namespace

// ---- names -------------------------------------------------------------------

Value* LocalNode::slot(Env* env) const {
    // Climbs `up` environments towards the enclosing blocks: 0 is the innermost block with
    // parameters, 1 the one around it. The walk stops at a null parent, which the next test
    // reports.
    for (int i = 0; i < up && env; ++i) env = env->parent.get();
    if (!env || index >= static_cast<int>(env->locals.size()))
        fail(fromBackquote("niedoste`pny parametr bloku: ") + name);
    // Points into the locals vector, so it holds good only while that environment lives and its
    // vector is not resized.
    return &env->locals[static_cast<size_t>(index)];
}

// slot is called inside WRAP, but its own failure already has a position and passes through
// unchanged.
Value LocalNode::modify(Env* env, Mod op, const Value& rhs, bool post) const {
    WRAP(return modifyAt(*slot(env), op, rhs, post));
}

Value VarNode::eval(Env*) const {
    // The variable is looked up at each evaluation, even after lateField has been bound, so a
    // variable created later hides the field again.
    if (Value* v = visibleValue(sym)) return *v;
    if (!lateField) {
        // A failed attempt leaves lateField null, so the next evaluation tries again; a successful
        // binding is kept and reused.
        if (FieldResolver* r = fieldResolver()) WRAP(lateField = r->bindCurrent(name));
    }
    if (!lateField) fail(fromBackquote("nie ma zmiennej: ") + name);
    WRAP(return lateField->get());
}

Value* VarNode::varRef(Env*) const { return visibleValue(sym); }

// Gives the stored value itself, or null when there is no such variable. Null is not an error
// here: the caller then goes to eval, which may still find a field of that name.
const Value* VarNode::peek(Env*) const { return visibleValue(sym); }

Value VarNode::modify(Env*, Mod op, const Value& rhs, bool post) const {
    // Plain assignment goes straight to the variable store without asking whether the name exists.
    // Compound operations and ++ need an old value, so below a missing variable is an error.
    if (op == Mod::Set) return vars().assign(sym, rhs);
    Value* v = visibleValue(sym);
    if (!v) fail(fromBackquote("nie ma zmiennej: ") + name);
    WRAP(return modifyAt(*v, op, rhs, post));
}

// Binds on first use and keeps the binding for later reads and writes. After a failure binding
// stays null, so the next call tries again.
FieldBinding& FieldNode::bound() const {
    if (!binding) {
        FieldResolver* r = fieldResolver();
        std::string shown = current ? field : alias + "->" + field;
        if (!r) fail(fromBackquote("brak bazy dla pola ") + shown);
        WRAP(binding = current ? r->bindCurrent(field) : r->bind(alias, field));
        if (!binding) fail(fromBackquote("nieznane pole: ") + shown);
    }
    return *binding;
}

Value FieldNode::eval(Env*) const {
    FieldBinding& b = bound();
    WRAP(return b.get());
}

bool FieldNode::appendText(Env*, std::string& out, Value& other) const {
    FieldBinding& b = bound();
    WRAP(return b.appendText(out, other));
}

Value FieldNode::modify(Env*, Mod op, const Value& rhs, bool post) const {
    FieldBinding& b = bound();
    WRAP(return modifyField(b, op, rhs, post));
}

// The alias expression is evaluated on each call, but the resolver is asked again only when the
// resulting text differs from lastAlias or no binding is held.
FieldBinding& DynFieldNode::bound(Env* env) const {
    Value a = aliasExpr->eval(env);
    std::string alias;
    if (a.isText()) {
        alias = a.asText();
        while (!alias.empty() && alias.back() == ' ') alias.pop_back();
    } else if (a.isNumber()) {
        // A work-area number.
        double n = a.asNum();
        // Written as a negated range so that NaN is refused too, since its comparisons are false.
        // The range must be tested before the cast to int, which is undefined for values that do
        // not fit. A fraction is cut off: 3.7 gives the alias "3".
        if (!(n >= 0 && n <= 65535)) fail(fromBackquote("numer obszaru roboczego poza zakresem"));
        alias = std::to_string(static_cast<int>(n));
    } else {
        fail(fromBackquote("alias musi byc` tekstem, podano: ") + typeName(a.type()));
    }
    if (!binding || alias != lastAlias) {
        // The old binding is dropped before the new one is sought. If that fails, lastAlias still
        // names the old area, and the null binding is what forces a fresh attempt next time.
        binding.reset();
        FieldResolver* r = fieldResolver();
        if (!r) fail(fromBackquote("brak bazy dla pola ") + alias + "->" + field);
        WRAP(binding = r->bind(alias, field));
        if (!binding) fail(fromBackquote("nieznane pole: ") + alias + "->" + field);
        lastAlias = alias;
    }
    return *binding;
}

Value DynFieldNode::eval(Env* env) const {
    FieldBinding& b = bound(env);
    WRAP(return b.get());
}

bool DynFieldNode::appendText(Env* env, std::string& out, Value& other) const {
    FieldBinding& b = bound(env);
    WRAP(return b.appendText(out, other));
}

Value DynFieldNode::modify(Env* env, Mod op, const Value& rhs, bool post) const {
    FieldBinding& b = bound(env);
    WRAP(return modifyField(b, op, rhs, post));
}

// Returns a reference into the array, so the caller supplies `hold` and must keep it as long as it
// uses the element. The array may be a temporary that nothing else owns, as in {1,2,3}[2].
Value& SubscriptNode::element(Env* env, ArrayRef& hold) const {
    Value a = base->eval(env);
    if (!a.isArray())
        fail(fromBackquote("indeks przy wartos`ci typu ") + typeName(a.type()) + fromBackquote(", oczekiwano tablicy"));
    hold = a.arrayRef();
    // The index is evaluated after the array is taken but before the size is read, so the range
    // test sees any change of length made by the index expression.
    Value i = index->eval(env);
    if (!i.isNumber()) fail(fromBackquote("indeks tablicy musi byc` liczba`, podano: ") + typeName(i.type()));
    double d = i.asNum();
    // Subscripts count from 1 and fractions are cut off. In an array of 3, a subscript of 3.9
    // passes and reaches offset 2, the third element, while 4 and 0.5 are refused. NaN fails the
    // negated test too and is shown as "?", because the cast in the message is reserved for
    // magnitudes below 1e15.
    if (!(d >= 1 && d < static_cast<double>(hold->size()) + 1))
        fail(fromBackquote("indeks poza tablica`: ") +
             (std::fabs(d) < 1e15 ? std::to_string(static_cast<long long>(d)) : std::string("?")) + " z " +
             std::to_string(hold->size()));
    return (*hold)[static_cast<size_t>(d) - 1];
}

Value SubscriptNode::eval(Env* env) const {
    ArrayRef hold;
    return element(env, hold);
}

Value SubscriptNode::modify(Env* env, Mod op, const Value& rhs, bool post) const {
    ArrayRef hold;
    Value& e = element(env, hold);
    WRAP(return modifyAt(e, op, rhs, post));
}

// ---- macros ------------------------------------------------------------------

std::shared_ptr<Program> MacroNode::program(Env* env) const {
    std::string text;
    // With sym set, the text is the variable's value with suffix appended: a variable holding
    // "cena" and the suffix "1" give "cena1". Otherwise the text comes from an expression.
    if (sym) {
        Value* v = visibleValue(sym);
        if (!v) fail(fromBackquote("nie ma zmiennej: ") + name);
        if (!v->isText())
            fail(fromBackquote("zmienna makra ") + name + fromBackquote(" zawiera: ") + typeName(v->type()) +
                 fromBackquote(", oczekiwano tekstu"));
        text = v->asText() + suffix;
    } else {
        Value v = textExpr->eval(env);
        if (!v.isText())
            fail(fromBackquote("makro z wartos`ci typu ") + typeName(v.type()) + fromBackquote(", oczekiwano tekstu"));
        text = v.asText();
    }
    // The tree is parsed again only when the text differs from the last one, so a macro in a loop
    // costs one parse per change. compiled and lastText are replaced after the parse has
    // succeeded, so a faulty text leaves the earlier pair matching.
    if (!compiled || text != lastText) {
        std::shared_ptr<Program> p;
        WRAP(p = parseProgram(text));
        compiled = std::move(p);
        lastText = std::move(text);
    }
    return compiled;  // a copy: the tree lives while it runs even if the text changes meanwhile
}

Value MacroNode::eval(Env* env) const {
    std::shared_ptr<Program> p = program(env);
    // The macro's text runs with a null environment, so it cannot reach the parameters of the
    // block it stands in. The guard counts it as a nested evaluation, which stops a macro that
    // leads back to itself.
    WRAP(DepthGuard g(p->depth); return p->root->eval(nullptr));
}

Value MacroNode::modify(Env* env, Mod op, const Value& rhs, bool post) const {
    std::shared_ptr<Program> p = program(env);
    // The check comes first because the text is known only at run time: the same macro may hold a
    // variable's name on one run and a sum on the next.
    if (!p->root->assignable())
        fail(fromBackquote("nie mox`na przypisac` wartos`ci tekstowi makra \"") + p->text + "\"");
    WRAP(DepthGuard g(p->depth); return p->root->modify(nullptr, op, rhs, post));
}

// ---- operators ---------------------------------------------------------------

Value BinaryNode::eval(Env* env) const {
    // Operands that are stored values are used in place; the left one only
    // when nothing evaluated after it can change it.
    if (peekLeft)
        if (const Value* xp = a->peek(env)) return withLeft(env, *xp);
    Value x = a->eval(env);
    return withLeft(env, x);
}

Value BinaryNode::withLeft(Env* env, const Value& x) const {
    // Peeking is always possible on this side: the left value is ready and nothing else is
    // evaluated before combine reads both.
    if (const Value* yp = b->peek(env)) return combine(x, *yp);
    Value y = b->eval(env);
    return combine(x, y);
}

// The four ordering operators share compare and test the sign of its result. Ne is the negation of
// Eq's equal, not of ExactEq's exactEqual, so the two must change together.
Value BinaryNode::combine(const Value& x, const Value& y) const {
    WRAP(switch (op) {
        case Bin::Add: return add(x, y);
        case Bin::Sub: return sub(x, y);
        case Bin::Mul: return mul(x, y);
        case Bin::Div: return div(x, y);
        case Bin::Mod: return mod(x, y);
        case Bin::Pow: return power(x, y);
        case Bin::Eq: return Value(equal(x, y));
        case Bin::ExactEq: return Value(exactEqual(x, y));
        case Bin::Ne: return Value(!equal(x, y));
        case Bin::Lt: return Value(compare(x, y) < 0);
        case Bin::Le: return Value(compare(x, y) <= 0);
        case Bin::Gt: return Value(compare(x, y) > 0);
        case Bin::Ge: return Value(compare(x, y) >= 0);
        case Bin::In: return Value(contains(x, y));
    });
    return Value();
}

// Sorts an operand by its node type once, at build time, so that appendItem can switch on kind
// instead of calling through the tree. The item keeps bare pointers into the node, which must
// therefore live as long as the chain.
void ConcatNode::push(const Node* n, uint32_t opPos) {
    Item it;
    it.node = n;
    it.opPos = opPos;
    if (auto v = dynamic_cast<const VarNode*>(n)) {
        it.kind = Kind::Variable;
        it.sym = v->sym;
    } else if (auto c = dynamic_cast<const ConstNode*>(n)) {
        it.kind = Kind::Constant;
        it.constant = &c->value;
    } else if (auto f = dynamic_cast<const FieldNode*>(n)) {
        it.kind = Kind::Field;
        it.field = f;
    }
    // Decided by the first operand alone: a variable, constant or field starts a join into an
    // empty text, while any other node goes through evalComputedFirst.
    if (items.empty()) joinsFromFirst = it.kind != Kind::Tree;
    // One variable or computed operand is enough to clear the flag. Expr::fromText uses it to
    // choose a runner that checks the nesting budget without taking room in it.
    if (it.kind != Kind::Field && it.kind != Kind::Constant) leavesOnly = false;
    items.push_back(it);
}

// Reports at the opPos of operand i rather than at the chain's own position, so in a long chain
// the message points to the join that failed.
void ConcatNode::failAt(size_t i, const std::string& msg) const {
    throw PositionedError(located(src ? *src : std::string(), items[i].opPos, msg));
}

namespace {
inline bool appendValue(const Value& v, std::string& out, Value& other) {
    if (!v.isText()) {
        other = v;
        return false;
    }
    out.append(v.asText());
    return true;
}
}  // namespace

// A field's binding is asked directly; an error it raises is told at the
// field.  A variable that does not exist goes through its node, which knows
// what else the name may be.
[[gnu::always_inline]] inline bool ConcatNode::appendItem(Env* env, const Item& it, std::string& out,
                                                          Value& other) const {
    switch (it.kind) {
        case Kind::Variable:
            // A missing variable leaves the switch and goes to the node's appendText, which ends
            // in VarNode::eval and its attempt at a field.
            if (const Value* v = visibleValue(it.sym)) return appendValue(*v, out, other);
            break;
        case Kind::Constant: return appendValue(*it.constant, out, other);
        case Kind::Field: {
            FieldBinding* b = it.binding;
            // The binding is remembered in the item after the first use. This bare pointer stays
            // good because FieldNode::bound does not replace a binding once it has one. A failure
            // to bind is raised outside the try and has its position already.
            if (!b) b = it.binding = &it.field->bound();
            try {
                return b->appendText(out, other);
            } catch (const PositionedError&) {
                throw;
            } catch (const Error& e) {
                it.field->fail(e.what());
            }
        }
        case Kind::Tree: break;
    }
    return it.node->appendText(env, out, other);
}

Value ConcatNode::eval(Env* env) const { return evalHere(env); }

inline Value ConcatNode::evalHere(Env* env) const {
    // The text is built inside the Value returned (one object, so it is
    // returned in place).  A first operand that is a fresh result
    // (UPPER(nazwisko)+imie) is that Value, so its text is not copied; a
    // field's, a variable's or a constant's text is copied in.
    if (!joinsFromFirst) return evalComputedFirst(env);
    return joinTexts(env);
}

// Appends the operands into one string and gives up at the first that is no text, leaving the rest
// to addOther. Strings "AB", "C" and "12" need one result and no Value per operand.
inline Value ConcatNode::joinTexts(Env* env) const {
    const Item* it = items.data();
    const Item* const end = it + items.size();
    Value result{std::string()};
    std::string& text = result.asText();
    // Reserves the length of the last complete join, since one expression tends to give texts of
    // like length from record to record. It is a hint only: a longer text still grows as usual.
    if (sizeHint > text.capacity()) text.reserve(sizeHint);
    Value& other = t_other;
    for (; it != end; ++it) {
        if (!appendItem(env, *it, text, other)) {
            addOther(env, result, it);
            return result;
        }
        // Tested after each operand, so an oversized chain stops at the operand that passed the
        // limit instead of collecting the rest first.
        if (text.size() > kMaxTextLength)
            failAt(static_cast<size_t>(it - items.data()), fromBackquote("tekst za dl`ugi"));
    }
    sizeHint = text.size();
    return result;
}

// The chain from where it stopped being a join of texts: `result` holds the
// text of the operands before `at`, whose value is in t_other.
void ConcatNode::addOther(Env* env, Value& result, const Item* at) const {
    // Reached from joinTexts alone, since evalComputedFirst starts at the second item. The result
    // so far is an empty text and must be replaced, not added to: 5+3 has to begin as the number
    // 5.
    if (at == items.data()) {
        // The first operand is no text: the chain is added up from it.
        result = takeOther();
    } else {
        // Text plus something else: add() has the platform's answer (an
        // error for every type there is, but it is add()'s to give).
        try {
            // The value leaves t_other before add runs, and the slot is free again before addRest
            // evaluates more operands, which may use it themselves.
            Value y = takeOther();
            result = add(result, y);
        } catch (const Error& e) {
            failAt(static_cast<size_t>(at - items.data()), e.what());
        }
    }
    addRest(env, result, at + 1);
}

// A chain whose first operand is computed (a call, an operation): its value
// is taken as it comes, and joined to while it is a text.
Value ConcatNode::evalComputedFirst(Env* env) const {
    // The first operand is evaluated into result itself. If it is a text, the others are appended
    // to that same string; if it is not, as in DATE()+30, the chain is added up from the second
    // operand.
    const Item& head = items[0];
    const Value* first = head.node->peek(env);
    Value result = first ? *first : head.node->eval(env);
    if (!result.isText()) {
        addRest(env, result, items.data() + 1);
        return result;
    }
    std::string& text = result.asText();
    if (sizeHint > text.capacity()) text.reserve(sizeHint);
    Value& other = t_other;
    const Item* const end = items.data() + items.size();
    for (const Item* it = items.data() + 1; it != end; ++it) {
        if (!appendItem(env, *it, text, other)) {
            addOther(env, result, it);
            return result;
        }
        if (text.size() > kMaxTextLength)
            failAt(static_cast<size_t>(it - items.data()), fromBackquote("tekst za dl`ugi"));
    }
    sizeHint = text.size();
    return result;
}

// Adds the operands from `from` on to `result` one by one.
void ConcatNode::addRest(Env* env, Value& result, const Item* from) const {
    const Item* const begin = items.data();
    const Item* const end = begin + items.size();
    for (const Item* it = from; it != end; ++it) {
        // Declared in the loop body because yp may point to it; it has to live until add has read
        // it.
        Value y;
        const Value* yp = it->kind == Kind::Constant ? it->constant : it->node->peek(env);
        if (!yp) {
            y = it->node->eval(env);
            yp = &y;
        }
        try {
            result = add(result, *yp);
        } catch (const Error& e) {
            failAt(static_cast<size_t>(it - begin), e.what());
        }
    }
}

Value AndNode::eval(Env* env) const {
    const char* what = isOr ? ".OR." : ".AND.";
    // The left side decides alone when it can: true for .OR., false for .AND. The right side is
    // then neither evaluated nor checked, so .F. .AND. 5 is false while .T. .AND. 5 is a type
    // error.
    bool x = asCondition(this, a->eval(env), what);
    if (isOr ? x : !x) return Value(x);
    return Value(asCondition(this, b->eval(env), what));
}

Value UnaryNode::eval(Env* env) const {
    Value x = a->eval(env);
    WRAP(switch (op) {
        case '-': return negate(x);
        case '!': return logicalNot(x);
        default:
            // Unary plus changes nothing but still insists on a number, so that +"a" fails instead
            // of passing the text through.
            if (!x.isNumber()) throw Error(fromBackquote("niezgodnos`c` typo`w: +") + typeName(x.type()));
            return x;
    });
}

Value AssignNode::eval(Env* env) const {
    // The right side runs before the target is located, so in a[i] := f() a change that f makes to
    // i decides which element is written. The result is the new value, which lets assignments be
    // chained.
    Value r = rhs->eval(env);
    return target->modify(env, op, r, false);
}

// Uses the target's own modify with a step of 1, so ++ works on whatever can be assigned to,
// fields and array elements included.
Value IncDecNode::eval(Env* env) const { return target->modify(env, inc ? Mod::Add : Mod::Sub, Value(1.0), post); }

const FunctionEntry& CallNode::entry() const {
    // Only a successful lookup is kept. An unknown name is looked up again on each call, so a
    // function registered later is found; the entry pointed to must then stay where it is.
    if (!fn) {
        fn = functions().findEntry(name);
        if (!fn) fail(fromBackquote("nieznana funkcja: ") + name);
    }
    return *fn;
}

// Returns the function that edits a text in place, or null when the call has to go the ordinary
// way. The short cut needs exactly one argument, written out and not passed by reference.
TextEdit CallNode::edit() const {
    TextEdit e = entry().edit;
    return e && args.size() == 1 && args[0].node && !args[0].byRef ? e : nullptr;
}

bool CallNode::appendText(Env* env, std::string& out, Value& other) const {
    TextEdit e = edit();
    if (!e) return Node::appendText(env, out, other);
    // Marks where this call's text begins. If out already holds "JAN " and the argument appends
    // "Nowak", from is 4 and the edit must leave the first four characters alone.
    const size_t from = out.size();
    // A local value takes the argument when it is no text, so that other is set only with the
    // function's own result.
    Value arg;
    if (args[0].node->appendText(env, out, arg)) {
        e(out, from);
        return true;
    }
    // Not a text: the function's own call has the answer (or the error).
    Args call;
    call.push(std::move(arg));
    Value r = callWith(call);
    if (!r.isText()) {
        other = std::move(r);
        return false;
    }
    out.append(r.asText());
    return true;
}

Value CallNode::eval(Env* env) const {
    // t_other serves as the spare slot and is emptied at once when the result is no text, as its
    // rule demands.
    if (edit()) {
        // The result is built in the Value returned, the argument's text
        // edited in place.
        Value r{std::string()};
        if (appendText(env, r.asText(), t_other)) return r;
        return takeOther();
    }
    entry();  // an unknown name is told before the arguments run
    Args call;
    for (const Arg& a : args) {
        if (!a.node) {
            // A skipped argument keeps its place, so the ones after it are not shifted to the
            // left.
            call.pushSkipped();
        } else if (a.byRef) {
            // By reference the function receives the variable itself and can change it. varRef
            // gives null for a name with no variable, which is refused here rather than creating
            // one.
            Value* v = a.node->varRef(env);
            if (!v) a.node->fail(fromBackquote("przez referencje` mox`na przekazac` tylko istnieja`ca` zmienna`"));
            call.pushRef(v);
        } else {
            call.push(a.node->eval(env));
        }
    }
    return callWith(call);
}

Value CallNode::callWith(Args& call) const {
    try {
        return entry().fn(call);
    } catch (const PositionedError&) {
        // An error from inside, such as a block the function called, already points to its place
        // and is not relabelled with this call.
        throw;
    } catch (const Error& e) {
        std::string msg = e.what();
        // Puts the function's name in front unless the message begins with it already: for STR, a
        // message starting "STR: " is left alone and any other gets that prefix.
        if (msg.compare(0, name.size(), name) != 0) msg = name + ": " + msg;
        fail(msg);
    }
}

// Only the chosen branch is evaluated, so the other may hold something that would fail, such as a
// division by zero the condition guards against.
Value IifNode::eval(Env* env) const { return asCondition(this, cond->eval(env), "IIF") ? a->eval(env) : b->eval(env); }

Value ArrayNode::eval(Env* env) const {
    // A new array is built at each evaluation, so a literal in a block called twice gives two
    // independent arrays.
    auto arr = std::make_shared<Array>();
    arr->reserve(items.size());
    for (const Node* n : items) arr->push_back(n->eval(env));
    return Value(std::move(arr));
}

Value ListNode::eval(Env* env) const {
    Value r;
    for (const Node* n : items) r = n->eval(env);
    return r;
}

Value BlockNode::eval(Env* env) const {
    // shared_from_this needs an Env owned by a shared_ptr, which is how BlockValue::call creates
    // its own. At the top level there is no environment and the block captures null.
    std::shared_ptr<Env> captured = env ? env->shared_from_this() : nullptr;
    return Value(BlockRef(std::make_shared<BlockValue>(program->shared_from_this(), this, std::move(captured))));
}

}  // namespace ev

// ---- the public face -----------------------------------------------------------

namespace {
// An error raised without its place is told at the start of the text.
[[noreturn, gnu::cold, gnu::noinline]] void failAtStart(const std::string& text, const Error& e) {
    throw Error(ev::located(text, 0, e.what()));
}

// The root evaluated, an error raised without its place told at the start.
template <class N>
[[gnu::always_inline]] inline Value runRoot(const std::string& text, const N& root) {
    try {
        // Where the root's type is known, the qualified call names its eval directly and skips
        // virtual dispatch; a plain Node must keep the virtual call, as its real type is unknown
        // here.
        if constexpr (std::is_same_v<N, Node>) return root.eval(nullptr);
        else if constexpr (std::is_same_v<N, ev::ConcatNode>) return root.evalHere(nullptr);
        else return root.N::eval(nullptr);
    } catch (const ev::PositionedError&) {
        throw;
    } catch (const Error& err) {
        failAtStart(text, err);
    }
}
}  // namespace

template <class N, bool nests>
Value Expr::runAs(const Expr& e) {
    // The cast is unchecked: it relies on fromText having picked N by a dynamic_cast on this same
    // root.
    const N& root = static_cast<const N&>(*e.root_);
    if constexpr (nests) {
        ev::DepthGuard guard(root.height);
        return runRoot(e.text_, root);
    } else {
        ev::DepthGuard::check(root.height);
        return runRoot(e.text_, root);
    }
}

Expr Expr::fromText(std::string_view text, bool dataOnly) {
    std::shared_ptr<ev::Program> p = ev::parseProgram(text, dataOnly);
    Expr e;
    e.text_ = p->text;
    const Node* root = p->root;
    // Shares ownership of the whole Program while pointing at its root, so the tree lives as long
    // as any copy of the Expr and program_ stays valid with it. Copies therefore also share what
    // the nodes cache, such as bindings and size hints.
    e.root_ = std::shared_ptr<const Node>(p, root);
    e.program_ = p.get();
    // Keys, filters and conditions start with these; any other root is
    // reached through the tree.
    if (auto c = dynamic_cast<const ev::ConcatNode*>(root))
        e.run_ = c->leavesOnly ? &runAs<ev::ConcatNode, false> : &runAs<ev::ConcatNode>;
    else if (dynamic_cast<const ev::BinaryNode*>(root)) e.run_ = &runAs<ev::BinaryNode>;
    else if (dynamic_cast<const ev::AndNode*>(root)) e.run_ = &runAs<ev::AndNode>;
    else if (dynamic_cast<const ev::CallNode*>(root)) e.run_ = &runAs<ev::CallNode>;
    else if (dynamic_cast<const ev::FieldNode*>(root)) e.run_ = &runAs<ev::FieldNode>;
    else if (dynamic_cast<const ev::VarNode*>(root)) e.run_ = &runAs<ev::VarNode>;
    else e.run_ = &runAs<Node>;
    return e;
}

std::vector<std::string> Expr::unknownFunctions() const {
    std::vector<std::string> out;
    if (!program_) return out;
    // Names unbound at compile time are looked up again, so functions registered since then drop
    // out of the list.
    for (const std::string& name : program_->unbound)
        if (!functions().findEntry(name) && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    return out;
}

std::vector<std::vector<Value>> Expr::literalArguments(std::string_view function) const {
    std::vector<std::vector<Value>> out;
    if (!program_) return out;
    // Sees through one sign only: -3 gives -3 and +5 gives 5, but a doubled sign or a sum such as
    // 2+1 is no literal and gives nil.
    auto literal = [](const Node* n) -> Value {
        double sign = 1;
        if (auto* u = dynamic_cast<const ev::UnaryNode*>(n); u && (u->op == '-' || u->op == '+')) {
            sign = u->op == '-' ? -1 : 1;
            n = u->a;
        }
        auto* c = dynamic_cast<const ev::ConstNode*>(n);
        return c && c->value.isNumber() ? Value(sign * c->value.asNum()) : Value();
    };
    for (const auto& node : program_->nodes) {
        auto* call = dynamic_cast<const ev::CallNode*>(node.get());
        if (!call || call->name != function) continue;
        std::vector<Value> args;
        // Skipped arguments give nil too, which keeps each value at its position in the call.
        for (const auto& a : call->args) args.push_back(a.node ? literal(a.node) : Value());
        out.push_back(std::move(args));
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> Expr::fieldReferences() const {
    std::vector<std::pair<std::string, std::string>> out;
    if (!program_) return out;
    // Walks the program's flat list of nodes rather than the tree, so fields inside blocks are met
    // without descending into them. Repeated references are kept.
    for (const auto& node : program_->nodes)
        if (auto* f = dynamic_cast<const ev::FieldNode*>(node.get()); f && !f->current && !f->alias.empty())
            out.emplace_back(f->alias, f->field);
    return out;
}

std::vector<std::string> Expr::names() const {
    std::vector<std::string> out;
    if (!program_) return out;
    auto add = [&out](const std::string& name) {
        // Empty names are passed over, so a node with no alias adds its field alone.
        if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    };
    for (const auto& node : program_->nodes) {
        if (auto* v = dynamic_cast<const ev::VarNode*>(node.get())) add(v->name);
        else if (auto* f = dynamic_cast<const ev::FieldNode*>(node.get())) add(f->alias), add(f->field);
        else if (auto* d = dynamic_cast<const ev::DynFieldNode*>(node.get())) add(d->field);
        else if (auto* m = dynamic_cast<const ev::MacroNode*>(node.get())) add(m->name);
    }
    return out;
}

Expr compile(std::string_view text) { return Expr::fromText(text, false); }

Expr compileData(std::string_view text) { return Expr::fromText(text, true); }

bool isPureFunction(std::string_view name) {
    // Functions of their arguments alone, plus the reads of the current
    // record's state an index key may use.  Nothing that writes, opens,
    // evaluates text (TYPE, EVAL, &) or changes a setting.
    static const char* const kPure[] = {
        "ABS",     "ALLTRIM", "ASC",     "AT",      "BOF",   "CHR",     "CTOD",    "DATE",      "DAY",    "DELETED",
        "DESCEND", "DOW",     "DTOC",    "DTOS",    "EMPTY", "EOF",     "FOUND",   "IF",        "IIF",    "INT",
        "ISALPHA", "ISDIGIT", "ISLOWER", "ISUPPER", "LEFT",  "LEN",     "LOWER",   "LTRIM",     "MAX",    "MIN",
        "MOD",     "MONTH",   "PADC",    "PADL",    "PADR",  "RAT",     "RECNO",   "REPLICATE", "RIGHT",  "ROUND",
        "RTRIM",   "SPACE",   "SQRT",    "STOD",    "STR",   "STRTRAN", "STRZERO", "STUFF",     "SUBSTR", "TRANSFORM",
        "TRIM",    "UPPER",   "VAL",     "VALTYPE", "YEAR",  "_P"};
    // Upper-cased before the search, so "upper" matches UPPER. The whole name must match: a
    // shortened form such as "SUBS" is not recognised.
    std::string up(name);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // letters above 127 have where char is signed.
    for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const char* f : kPure)
        if (up == f) return true;
    return false;
}

// Parses anew on each call; for repeated use, keep the Expr from compile, which also keeps its
// bindings.
Value evaluate(std::string_view text) { return compile(text).eval(); }

}  // namespace rt
