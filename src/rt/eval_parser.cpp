// Text to tree: the lexer and a recursive-descent parser with the platform's
// operator precedence (lowest first): assignment, .OR., .AND., .NOT.,
// comparisons and $, + -, * / %, ** ^, unary + - and prefix ++ --, postfix.

#include <cctype>
#include <cmath>

#include "rt/codepage.h"
#include "rt/eval_nodes.h"

namespace rt::ev {

namespace {

// Limits the parser's own recursion: the number of Nest guards alive at once. A parenthesis costs
// two, one in assign() and one in primary(), so 99 parentheses around a number use 2 * 100 = 200
// and pass, while 100 are refused.
constexpr int kMaxNesting = 200;
// Limits the height of the finished tree, which can grow in loops that never recurse. Each '-' in
// "1-1-1..." puts a level on top of the last, so 1000 operands give height 1000 and pass, and 1001
// are refused although the nesting count stays small.
constexpr int kMaxHeight = 1000;

// clang-format off
enum class Tok : uint8_t {
    End, Num, Str, Ident, True, False, Nil, Macro,
    LParen, RParen, LBrack, RBrack, LBrace, RBrace, Comma, Pipe, At, Arrow, Amp,
    Plus, Minus, Star, Slash, Percent, Pow,
    Eq, EqEq, Ne, Lt, Le, Gt, Ge, Dollar,
    Not, And, Or,
    Assign, PlusEq, MinusEq, StarEq, SlashEq, PercentEq, PowEq,
    Inc, Dec
};
// clang-format on

struct Token {
    // End is both the default and the mark of the end of the text, so next() can return an
    // untouched token once the input is used up.
    Tok kind = Tok::End;
    uint32_t pos = 0;
    std::string text;    // identifier (upper case), string, macro name
    std::string suffix;  // macro: text after &name.
    double num = 0;
};

// The cast matters where char is signed: characters above 127 would be negative, and std::isalpha
// and its relatives are undefined for such values.
bool identStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
// Names and dot words are folded here before they are stored or compared, which makes the language
// case-insensitive. String contents and macro suffixes do not pass through it.
std::string upper(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

// Splits the whole text into tokens in one pass, looking back one token only to settle what '['
// means. It keeps a reference to the text, which must outlive it; the tokens own their strings and
// may live longer.
class Lexer {
public:
    Lexer(const std::string& text) : s_(text) {}

    // The previous token's kind is handed to next(); the first token gets End, which ends no
    // operand. The result is never empty and its last token is End, which the parser relies on to
    // read the current token without a bounds check.
    std::vector<Token> run() {
        std::vector<Token> out;
        for (;;) {
            Token t = next(out.empty() ? Tok::End : out.back().kind);
            out.push_back(std::move(t));
            if (out.back().kind == Tok::End) break;
        }
        return out;
    }

private:
    const std::string& s_;
    size_t i_ = 0;

    [[noreturn]] void fail(size_t pos, const std::string& msg) { throw PositionedError(located(s_, pos, msg)); }
    // Past the end this gives '\0', which is no digit, letter or operator, so the scanning loops
    // and the lookahead stop there without tests of their own.
    char at(size_t k) const { return k < s_.size() ? s_[k] : '\0'; }

    // Tells the two meanings of '[' apart. After an operand it opens a subscript, as in a[1];
    // anywhere else it opens a string, as in x = [abc]. A new token kind that can end an operand
    // must be added here, or a subscript after it would be read as text.
    static bool endsOperand(Tok k) {
        switch (k) {
            case Tok::Num:
            case Tok::Str:
            case Tok::Ident:
            case Tok::True:
            case Tok::False:
            case Tok::Nil:
            case Tok::Macro:
            case Tok::RParen:
            case Tok::RBrack:
            case Tok::RBrace:
            case Tok::Inc:
            case Tok::Dec: return true;
            default: return false;
        }
    }

    // .T. .F. .Y. .N. .AND. .OR. .NOT. at i_ ('.' seen); false when not one.
    bool dotWord(Token& t) {
        // The word must be letters only and closed by a second dot. i_ moves only on success, so
        // on failure the caller can still report the position of the first dot.
        size_t j = i_ + 1;
        while (j < s_.size() && std::isalpha(static_cast<unsigned char>(s_[j]))) ++j;
        if (j == i_ + 1 || at(j) != '.') return false;
        std::string w = upper(std::string_view(s_).substr(i_ + 1, j - i_ - 1));
        if (w == "T" || w == "Y") t.kind = Tok::True;
        else if (w == "F" || w == "N") t.kind = Tok::False;
        else if (w == "AND") t.kind = Tok::And;
        else if (w == "OR") t.kind = Tok::Or;
        else if (w == "NOT") t.kind = Tok::Not;
        else return false;
        i_ = j + 1;
        return true;
    }

    // Skips blanks, then tries numbers, names, strings, dot words and macros before the operators.
    // A number has to come before the dot words because it may start with a dot, as in .5.
    Token next(Tok prev) {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n')) ++i_;
        Token t;
        t.pos = static_cast<uint32_t>(i_);
        if (i_ >= s_.size()) return t;
        char c = s_[i_];
        char d = at(i_ + 1);
        if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && std::isdigit(static_cast<unsigned char>(d)))) {
            size_t st = i_;
            while (std::isdigit(static_cast<unsigned char>(at(i_)))) ++i_;
            // A dot followed by a letter belongs to a dot word, not to the number: "1.AND.2" gives
            // 1, .AND., 2. Otherwise the dot is taken even without digits after it, so "1." is the
            // number 1.
            if (at(i_) == '.' && !std::isalpha(static_cast<unsigned char>(at(i_ + 1)))) {
                ++i_;
                while (std::isdigit(static_cast<unsigned char>(at(i_)))) ++i_;
            }
            t.kind = Tok::Num;
            // strtod sees only the digits and the dot gathered above, so its exponent and
            // hexadecimal forms never apply: "1e5" is the number 1 followed by the name E5.
            t.num = std::strtod(std::string(s_.substr(st, i_ - st)).c_str(), nullptr);
            return t;
        }
        if (identStart(c)) {
            size_t st = i_;
            while (identChar(at(i_))) ++i_;
            t.text = upper(std::string_view(s_).substr(st, i_ - st));
            // NIL is the only bare word with a token of its own. True, false and the logical
            // operators need their dots, so T or AND alone is an ordinary name.
            t.kind = t.text == "NIL" ? Tok::Nil : Tok::Ident;
            return t;
        }
        // There are no escapes: the first closing mark ends the string. A text containing one kind
        // of quote has to be written with another, as in "it's" or [say "x"].
        if (c == '"' || c == '\'' || (c == '[' && !endsOperand(prev))) {
            char close = c == '[' ? ']' : c;
            size_t end = s_.find(close, i_ + 1);
            if (end == std::string::npos) fail(i_, fromBackquote("niezamknie`ty tekst"));
            t.kind = Tok::Str;
            t.text = s_.substr(i_ + 1, end - i_ - 1);
            i_ = end + 1;
            return t;
        }
        if (c == '.') {
            if (dotWord(t)) return t;
            fail(i_, fromBackquote("nieoczekiwana kropka"));
        }
        if (c == '&') {
            if (identStart(d)) {
                size_t st = ++i_;
                while (identChar(at(i_))) ++i_;
                t.kind = Tok::Macro;
                t.text = upper(std::string_view(s_).substr(st, i_ - st));
                // The dot ends the macro name and is consumed even when nothing follows it: "&a.b"
                // gives name A and suffix "b", and "&a." gives an empty suffix. The suffix keeps
                // its case, unlike the name.
                if (at(i_) == '.') {
                    ++i_;
                    size_t ss = i_;
                    while (identChar(at(i_))) ++i_;
                    t.suffix = s_.substr(ss, i_ - ss);
                }
                return t;
            }
            ++i_;
            t.kind = Tok::Amp;
            return t;
        }
        auto two = [&](char a, char b) { return c == a && d == b; };
        auto op = [&](Tok k, int n) {
            t.kind = k;
            i_ += n;
            return t;
        };
        // Longer operators are tried before their own beginnings: "**=" before "**", and all the
        // two-character ones before the single characters below. In another order "**=" would
        // split into a power and a comparison.
        if (c == '*' && d == '*') return at(i_ + 2) == '=' ? op(Tok::PowEq, 3) : op(Tok::Pow, 2);
        if (two(':', '=')) return op(Tok::Assign, 2);
        if (two('+', '=')) return op(Tok::PlusEq, 2);
        if (two('-', '=')) return op(Tok::MinusEq, 2);
        if (two('*', '=')) return op(Tok::StarEq, 2);
        if (two('/', '=')) return op(Tok::SlashEq, 2);
        if (two('%', '=')) return op(Tok::PercentEq, 2);
        if (two('^', '=')) return op(Tok::PowEq, 2);
        if (two('+', '+')) return op(Tok::Inc, 2);
        if (two('-', '-')) return op(Tok::Dec, 2);
        if (two('-', '>')) return op(Tok::Arrow, 2);
        if (two('=', '=')) return op(Tok::EqEq, 2);
        if (two('!', '=') || two('<', '>')) return op(Tok::Ne, 2);
        if (two('<', '=')) return op(Tok::Le, 2);
        if (two('>', '=')) return op(Tok::Ge, 2);
        switch (c) {
            case '(': return op(Tok::LParen, 1);
            case ')': return op(Tok::RParen, 1);
            case '[': return op(Tok::LBrack, 1);
            case ']': return op(Tok::RBrack, 1);
            case '{': return op(Tok::LBrace, 1);
            case '}': return op(Tok::RBrace, 1);
            case ',': return op(Tok::Comma, 1);
            case '|': return op(Tok::Pipe, 1);
            case '@': return op(Tok::At, 1);
            case '+': return op(Tok::Plus, 1);
            case '-': return op(Tok::Minus, 1);
            case '*': return op(Tok::Star, 1);
            case '/': return op(Tok::Slash, 1);
            case '%': return op(Tok::Percent, 1);
            case '^': return op(Tok::Pow, 1);
            // A single '=' is a comparison; only ':=' and the compound forms assign.
            case '=': return op(Tok::Eq, 1);
            case '#': return op(Tok::Ne, 1);
            case '<': return op(Tok::Lt, 1);
            case '>': return op(Tok::Gt, 1);
            case '$': return op(Tok::Dollar, 1);
            case '!': return op(Tok::Not, 1);
            default: break;
        }
        fail(i_, fromBackquote("nieoczekiwany znak '") + c + "'");
    }
};

// Gives a description for tokens that have no fixed spelling. For the rest it returns nullptr, and
// unexpected() quotes the source text instead.
const char* tokName(const Token& t) {
    switch (t.kind) {
        case Tok::End: return "koniec tekstu";
        case Tok::Num: return "liczba";
        case Tok::Str: return "tekst";
        case Tok::Ident: return "nazwa";
        case Tok::Macro: return "makro";
        default: return nullptr;
    }
}

// Turns the tokens into nodes owned by the Program. Each precedence level is a method that calls
// the next tighter one for its operands; loops make the binary operators group to the left,
// recursion makes assignment group to the right. Errors are thrown at once, so a parser that has
// failed is not used again. The Program must outlive it.
class Parser {
public:
    Parser(Program& p, std::vector<Token> toks, bool dataOnly) : p_(p), t_(std::move(toks)), dataOnly_(dataOnly) {}

    // list() stops at the first token it cannot use, so leftovers have to be refused here: "1 2"
    // parses the 1 and then fails at the 2.
    const Node* run() {
        const Node* n = list(Tok::End);
        if (cur().kind != Tok::End) unexpected();
        return n;
    }

private:
    Program& p_;
    std::vector<Token> t_;
    // Index of the current token. It is advanced only past a token already recognised as something
    // other than End, so it never leaves the vector.
    size_t k_ = 0;
    int nesting_ = 0;
    // Text read from a file: it may read, compute and call only the pure
    // functions; nothing that writes, runs text or reaches the world.
    bool dataOnly_ = false;
    // The check runs while parsing, so a forbidden part rejects the whole text even if it sits in
    // an IIF branch that would not be chosen.
    void refuseInData(uint32_t pos, const char* what) {
        if (dataOnly_) failAt(pos, std::string(what) + fromBackquote(": niedozwolone w wyrax`eniu odczytanym z pliku"));
    }
    // Parameter names of the blocks being parsed, innermost last.
    std::vector<std::vector<std::string>> scopes_;

    // Each method that can re-enter itself before consuming a bounded piece of text holds one of
    // these, so hostile or generated nesting ends in an error instead of exhausting the stack.
    struct Nest {
        Parser& p;
        explicit Nest(Parser& pp) : p(pp) {
            if (++p.nesting_ > kMaxNesting)
                p.failAt(p.cur().pos, fromBackquote("wyrax`enie zagniex`dx`one zbyt gl`e`boko"));
        }
        ~Nest() { --p.nesting_; }
    };

    const Token& cur() const { return t_[k_]; }
    const Token& peek(size_t n = 1) const { return t_[std::min(k_ + n, t_.size() - 1)]; }
    bool is(Tok k) const { return cur().kind == k; }
    bool accept(Tok k) {
        if (!is(k)) return false;
        ++k_;
        return true;
    }
    [[noreturn]] void failAt(uint32_t pos, const std::string& msg) {
        throw PositionedError(located(p_.text, pos, msg));
    }
    [[noreturn]] void unexpected() {
        const Token& t = cur();
        if (const char* n = tokName(t)) {
            if (t.kind == Tok::End) failAt(t.pos, fromBackquote("bl`a`d skl`adni: nieoczekiwany koniec tekstu"));
            failAt(t.pos, fromBackquote("bl`a`d skl`adni: nieoczekiwany element: ") + n);
        }
        size_t len = 1;
        // A symbol is quoted from its own position up to the next token, then trailing spaces are
        // dropped. In "1 * / 2" the '/' is at 4 and the '2' at 6, so two characters are cut and
        // "/" is shown.
        if (k_ + 1 < t_.size()) len = std::max<size_t>(1, t_[k_ + 1].pos - t.pos);
        std::string sym = p_.text.substr(t.pos, len);
        while (!sym.empty() && sym.back() == ' ') sym.pop_back();
        failAt(t.pos, fromBackquote("bl`a`d skl`adni: nieoczekiwany znak '") + sym + "'");
    }
    void expect(Tok k) {
        if (!accept(k)) unexpected();
    }

    // The Program takes ownership at once, so nodes already made are released with it if parsing
    // fails later. The raw pointers between nodes stay valid as the vector grows, because only the
    // unique_ptrs move. Leaves keep the default height of 1; a node with children must also go
    // through fin() or finAll().
    template <class N>
    N* make(uint32_t pos) {
        auto n = std::make_unique<N>();
        n->pos = pos;
        n->src = &p_.text;
        N* raw = n.get();
        p_.nodes.push_back(std::move(n));
        return raw;
    }

    // Sets n's height from its children; a tree too deep to evaluate safely
    // is refused here.
    template <class N>
    N* fin(N* n, std::initializer_list<const Node*> kids) {
        int h = 0;
        for (const Node* k : kids)
            if (k) h = std::max(h, k->height);
        n->height = h + 1;
        if (n->height > kMaxHeight) failAt(n->pos, fromBackquote("wyrax`enie zbyt zl`ox`one"));
        return n;
    }
    // The same for a child list of any length. Null entries, which are skipped call arguments,
    // count for nothing, and an empty list gives height 1.
    template <class N>
    N* finAll(N* n, const std::vector<const Node*>& kids) {
        int h = 0;
        for (const Node* k : kids)
            if (k) h = std::max(h, k->height);
        n->height = h + 1;
        if (n->height > kMaxHeight) failAt(n->pos, fromBackquote("wyrax`enie zbyt zl`ox`one"));
        return n;
    }

    // a, b, c up to the closing token: the value of the last.
    const Node* list(Tok close) {
        uint32_t pos = cur().pos;
        const Node* first = assign();
        // A single expression is returned as it is, without a ListNode, so it keeps properties
        // such as being assignable.
        if (!is(Tok::Comma)) return first;
        auto* l = make<ListNode>(pos);
        l->items.push_back(first);
        while (accept(Tok::Comma)) l->items.push_back(assign());
        return finAll(l, l->items);
    }

    static Mod modOf(Tok k) {
        switch (k) {
            case Tok::Assign: return Mod::Set;
            case Tok::PlusEq: return Mod::Add;
            case Tok::MinusEq: return Mod::Sub;
            case Tok::StarEq: return Mod::Mul;
            case Tok::SlashEq: return Mod::Div;
            case Tok::PercentEq: return Mod::Mod;
            // Stands for PowEq: assign() calls this only for the assignment tokens it has just
            // matched.
            default: return Mod::Pow;
        }
    }

    const Node* assign() {
        Nest nest(*this);
        const Node* lhs = orExpr();
        switch (cur().kind) {
            case Tok::Assign:
            case Tok::PlusEq:
            case Tok::MinusEq:
            case Tok::StarEq:
            case Tok::SlashEq:
            case Tok::PercentEq:
            case Tok::PowEq: {
                uint32_t pos = cur().pos;
                refuseInData(pos, "przypisanie");
                // The left side has been parsed as a complete expression by now, so "a + b := 1"
                // fails here, at the operator, because the sum as a whole is no target.
                if (!lhs->assignable())
                    failAt(pos, fromBackquote("do tego wyrax`enia nie mox`na przypisac` wartos`ci"));
                Mod m = modOf(cur().kind);
                ++k_;
                auto* n = make<AssignNode>(pos);
                n->op = m;
                n->target = lhs;
                // Recursion groups to the right: "a := b := 3" assigns to b first and gives a the
                // result.
                n->rhs = assign();
                return fin(n, {n->target, n->rhs});
            }
            default: return lhs;
        }
    }

    const Node* orExpr() {
        const Node* a = andExpr();
        while (is(Tok::Or)) {
            auto* n = make<AndNode>(cur().pos);
            ++k_;
            n->isOr = true;
            n->a = a;
            n->b = andExpr();
            a = fin(n, {n->a, n->b});
        }
        return a;
    }

    const Node* andExpr() {
        const Node* a = notExpr();
        while (is(Tok::And)) {
            auto* n = make<AndNode>(cur().pos);
            ++k_;
            n->a = a;
            n->b = notExpr();
            a = fin(n, {n->a, n->b});
        }
        return a;
    }

    // Sits above the comparisons, so "!a = b" means !(a = b).
    const Node* notExpr() {
        if (is(Tok::Not)) {
            Nest nest(*this);
            auto* n = make<UnaryNode>(cur().pos);
            ++k_;
            n->op = '!';
            n->a = notExpr();
            return fin(n, {n->a});
        }
        return relExpr();
    }

    // Sets op only when it returns true; relExpr() leaves its variable uninitialised and depends
    // on that.
    static bool relOp(Tok k, Bin& op) {
        switch (k) {
            case Tok::Eq: op = Bin::Eq; return true;
            case Tok::EqEq: op = Bin::ExactEq; return true;
            case Tok::Ne: op = Bin::Ne; return true;
            case Tok::Lt: op = Bin::Lt; return true;
            case Tok::Le: op = Bin::Le; return true;
            case Tok::Gt: op = Bin::Gt; return true;
            case Tok::Ge: op = Bin::Ge; return true;
            case Tok::Dollar: op = Bin::In; return true;
            default: return false;
        }
    }

    const Node* binary(Bin op, uint32_t pos, const Node* a, const Node* b) {
        auto* n = make<BinaryNode>(pos);
        n->op = op;
        n->a = a;
        n->b = b;
        // A pure right operand cannot change or release a variable, so the left value may be read
        // in place. In "x - x++" the right side is not pure, and the left must be copied before x
        // changes.
        n->peekLeft = b->pure();
        return fin(n, {a, b});
    }

    const Node* relExpr() {
        const Node* a = addExpr();
        Bin op;
        while (relOp(cur().kind, op)) {
            uint32_t pos = cur().pos;
            ++k_;
            a = binary(op, pos, a, addExpr());
        }
        return a;
    }

    // Runs of '+' become one ConcatNode (see there); '-' stays binary.
    const Node* addExpr() {
        const Node* a = mulExpr();
        ConcatNode* run = nullptr;  // the run a is, while it grows
        while (is(Tok::Plus) || is(Tok::Minus)) {
            bool plus = is(Tok::Plus);
            uint32_t pos = cur().pos;
            ++k_;
            const Node* b = mulExpr();
            if (!plus) {
                a = binary(Bin::Sub, pos, a, b);
                // A subtraction closes the run, and the next '+' starts a new one with the
                // subtraction as its first operand: "a + b - c + d" becomes ((a + b) - c) + d,
                // with two ConcatNodes.
                run = nullptr;
                continue;
            }
            if (!run) {
                run = make<ConcatNode>(pos);
                run->push(a, pos);
                // A field of a computed alias is not among the kinds read in place, but its text
                // can still be joined through appendText, so the run is marked here.
                if (dynamic_cast<const DynFieldNode*>(a)) run->joinsFromFirst = true;
            }
            run->push(b, pos);
            std::vector<const Node*> kids;
            for (const ConcatNode::Item& it : run->items) kids.push_back(it.node);
            // The run is measured again after each operand. Its height is that of its tallest
            // operand plus one, whatever their number: "1+1+1" has height 2, while "1-1-1" has 3.
            a = finAll(run, kids);
        }
        return a;
    }

    const Node* mulExpr() {
        const Node* a = powExpr();
        while (is(Tok::Star) || is(Tok::Slash) || is(Tok::Percent)) {
            Bin op = is(Tok::Star) ? Bin::Mul : is(Tok::Slash) ? Bin::Div : Bin::Mod;
            uint32_t pos = cur().pos;
            ++k_;
            a = binary(op, pos, a, powExpr());
        }
        return a;
    }

    // Powers group to the left and signs bind tighter: "2^3^2" is (2^3)^2 = 64 and "-2^2" is
    // (-2)^2 = 4. Since the right operand is a unary(), "2^-1" needs no parentheses.
    const Node* powExpr() {
        const Node* a = unary();
        while (is(Tok::Pow)) {
            uint32_t pos = cur().pos;
            ++k_;
            a = binary(Bin::Pow, pos, a, unary());
        }
        return a;
    }

    // Prefix operators recurse without passing through primary(), so each holds its own Nest.
    const Node* unary() {
        if (is(Tok::Minus) || is(Tok::Plus)) {
            Nest nest(*this);
            auto* n = make<UnaryNode>(cur().pos);
            n->op = is(Tok::Minus) ? '-' : '+';
            ++k_;
            n->a = unary();
            return fin(n, {n->a});
        }
        // The lexer joins two adjacent minus signs, so "--5" arrives here as a decrement and is
        // refused because 5 is no target; a double negation is written "- -5".
        if (is(Tok::Inc) || is(Tok::Dec)) {
            Nest nest(*this);
            refuseInData(cur().pos, "zwi\xA9kszenie lub zmniejszenie");
            auto* n = make<IncDecNode>(cur().pos);
            n->inc = is(Tok::Inc);
            ++k_;
            n->target = unary();
            if (!n->target->assignable())
                failAt(n->pos, fromBackquote("do tego wyrax`enia nie mox`na przypisac` wartos`ci"));
            return fin(n, {n->target});
        }
        return postfix();
    }

    const Node* postfix() {
        const Node* a = primary();
        for (;;) {
            if (is(Tok::LBrack)) {
                ++k_;
                // Each index makes its own node over the one before it, so a[1,2] builds the same
                // tree as a[1][2].
                for (;;) {
                    auto* s = make<SubscriptNode>(cur().pos);
                    s->base = a;
                    s->index = assign();
                    a = fin(s, {s->base, s->index});
                    if (accept(Tok::Comma)) continue;
                    expect(Tok::RBrack);
                    break;
                }
            } else if (is(Tok::Inc) || is(Tok::Dec)) {
                // The token is left for the callers, none of which takes it as a binary operator,
                // so "5++" ends as a syntax error at the "++".
                if (!a->assignable()) return a;
                refuseInData(cur().pos, "zwi\xA9kszenie lub zmniejszenie");
                auto* n = make<IncDecNode>(cur().pos);
                n->inc = is(Tok::Inc);
                n->post = true;
                n->target = a;
                ++k_;
                a = fin(n, {a});
            } else {
                return a;
            }
        }
    }

    // A name: a block parameter, a field of the current area, or a variable.
    const Node* name(const std::string& id, uint32_t pos) {
        // Searching from the innermost scope outwards lets an inner parameter hide an outer one of
        // the same name.
        for (size_t s = scopes_.size(); s-- > 0;) {
            auto& sc = scopes_[s];
            for (size_t i = 0; i < sc.size(); ++i)
                if (sc[i] == id) {
                    auto* n = make<LocalNode>(pos);
                    // Counts the scopes between the use and the declaration. In {|x| {|y| x + y}}
                    // the inner x gets up = 2 - 1 - 0 = 1 and y gets up = 0. These steps have to
                    // match the parent links of Env at run time.
                    n->up = static_cast<int>(scopes_.size() - 1 - s);
                    n->index = static_cast<int>(i);
                    n->name = id;
                    return n;
                }
        }
        // Fields win over variables, and the choice is made with the tables open at compile time.
        // The same text compiled with another current area may therefore give a VarNode instead of
        // a FieldNode.
        if (FieldResolver* r = fieldResolver()) {
            if (auto b = r->bindCurrent(id)) {
                auto* n = make<FieldNode>(pos);
                n->field = id;
                n->current = true;
                n->binding = std::move(b);
                return n;
            }
        }
        return variable(id, pos);
    }

    const Node* variable(const std::string& id, uint32_t pos) {
        auto* n = make<VarNode>(pos);
        n->sym = vars().symbol(id);
        n->name = id;
        return n;
    }

    const Node* field(const std::string& alias, uint32_t pos) {
        if (!is(Tok::Ident)) unexpected();
        std::string f = cur().text;
        ++k_;
        // These aliases go straight to the variable, past both block parameters and fields of the
        // same name.
        if (alias == "M" || alias == "MEMVAR") return variable(f, pos);
        auto* n = make<FieldNode>(pos);
        n->field = f;
        // The name is a field of the current area by declaration, so it stays a FieldNode even
        // when no binding could be made yet; name() would have fallen back to a variable.
        if (alias == "FIELD" || alias == "_FIELD") {
            n->current = true;
            if (FieldResolver* r = fieldResolver()) n->binding = r->bindCurrent(f);
        } else {
            n->alias = alias;
            if (FieldResolver* r = fieldResolver()) n->binding = r->bind(alias, f);
        }
        return n;
    }

    const Node* call(const std::string& id, uint32_t pos) {
        expect(Tok::LParen);
        std::vector<CallNode::Arg> args;
        if (!accept(Tok::RParen)) {
            for (;;) {
                CallNode::Arg a;
                // An empty place is kept as an argument with a null node, so positions are
                // preserved: f(1,,3) has three arguments, f(,) has two and f() none.
                if (is(Tok::Comma) || is(Tok::RParen)) {
                    // skipped argument
                } else if (is(Tok::At)) {
                    ++k_;
                    uint32_t ap = cur().pos;
                    const Node* target = nullptr;
                    // Only a bare name or a macro may follow '@'. name() is called directly, so a
                    // subscript or an alias after it is left over and fails at the check for ','
                    // or ')'.
                    if (is(Tok::Ident)) {
                        std::string nm = cur().text;
                        ++k_;
                        target = name(nm, ap);
                    } else if (is(Tok::Macro)) {
                        target = primary();
                    }
                    if (!target || !target->assignable()) failAt(ap, fromBackquote("po @ musi stac` zmienna"));
                    a.node = target;
                    a.byRef = true;
                } else {
                    a.node = assign();
                }
                args.push_back(a);
                if (accept(Tok::Comma)) continue;
                expect(Tok::RParen);
                break;
            }
        }
        bool plain = args.size() == 3;
        for (auto& a : args) plain = plain && a.node && !a.byRef;
        // Only the complete form with three arguments by value becomes an IifNode; any other use
        // of these names goes on as an ordinary call. This comes before the check for pure
        // functions, but the arguments have already passed their own checks while being parsed.
        if ((id == "IIF" || id == "IF") && plain) {
            auto* n = make<IifNode>(pos);
            n->cond = args[0].node;
            n->a = args[1].node;
            n->b = args[2].node;
            return fin(n, {n->cond, n->a, n->b});
        }
        if (dataOnly_ && !isPureFunction(id))
            failAt(pos, fromBackquote("funkcja ") + id +
                            fromBackquote("() jest niedozwolona w wyrax`eniu odczytanym z pliku"));
        auto* n = make<CallNode>(pos);
        n->name = id;
        n->fn = functions().findEntry(id);
        // An unknown function does not stop compilation; its name is recorded and fn stays null. A
        // name called twice is recorded twice.
        if (!n->fn) p_.unbound.push_back(id);
        n->args = std::move(args);
        std::vector<const Node*> kids;
        for (auto& a : n->args) kids.push_back(a.node);
        return finAll(n, kids);
    }

    const Node* block(uint32_t pos) {
        // after '{' '|'
        refuseInData(pos, "blok kodu");
        std::vector<std::string> params;
        // There is no token for "||", so the first bar of {|| x} was taken by primary() and the
        // second is accepted here as an empty parameter list.
        if (!accept(Tok::Pipe)) {
            for (;;) {
                if (!is(Tok::Ident)) unexpected();
                for (auto& p : params)
                    if (p == cur().text) failAt(cur().pos, fromBackquote("parametr zadeklarowany dwa razy: ") + p);
                params.push_back(cur().text);
                ++k_;
                if (accept(Tok::Comma)) continue;
                expect(Tok::Pipe);
                break;
            }
        }
        auto* n = make<BlockNode>(pos);
        // The count must be taken before the names are moved into scopes_ below.
        n->params = static_cast<int>(params.size());
        // A plain pointer is enough, since the Program owns this node; a shared_ptr here would
        // form a cycle and the Program would never be released.
        n->program = &p_;
        // A block without parameters runs in the environment it was made in,
        // so it opens no scope of its own.
        bool scoped = !params.empty();
        if (scoped) scopes_.push_back(std::move(params));
        for (;;) {
            // At least one expression is required: in "{||}" assign() meets the '}' and fails.
            n->body.push_back(assign());
            if (accept(Tok::Comma)) continue;
            break;
        }
        if (scoped) scopes_.pop_back();
        expect(Tok::RBrace);
        return finAll(n, n->body);
    }

    const Node* primary() {
        Nest nest(*this);
        // The tokens do not change during parsing, so t still refers to the first token of the
        // operand after k_ has moved on.
        const Token& t = cur();
        uint32_t pos = t.pos;
        switch (t.kind) {
            case Tok::Num: {
                auto* n = make<ConstNode>(pos);
                n->value = Value(t.num);
                ++k_;
                return n;
            }
            case Tok::Str: {
                auto* n = make<ConstNode>(pos);
                n->value = Value(t.text);
                ++k_;
                return n;
            }
            case Tok::True:
            case Tok::False: {
                auto* n = make<ConstNode>(pos);
                n->value = Value(t.kind == Tok::True);
                ++k_;
                return n;
            }
            case Tok::Nil: {
                ++k_;
                // A default-constructed Value serves as NIL.
                return make<ConstNode>(pos);
            }
            case Tok::Ident: {
                std::string id = t.text;
                ++k_;
                // The token after the name decides its meaning, so a function and a variable may
                // share a name. Blanks were dropped by the lexer, so "f (1)" is a call too.
                if (is(Tok::LParen)) return call(id, pos);
                if (accept(Tok::Arrow)) return field(id, pos);
                return name(id, pos);
            }
            case Tok::Macro: {
                refuseInData(pos, "makro");
                auto* n = make<MacroNode>(pos);
                n->name = t.text;
                n->suffix = t.suffix;
                n->sym = vars().symbol(t.text);
                ++k_;
                // Without this "&a->b" would fail with a general syntax error. An alias taken from
                // a macro has to be parenthesised, as in (&a)->b, which makes a DynFieldNode.
                if (is(Tok::Arrow)) failAt(cur().pos, fromBackquote("makro nie mox`e podawac` aliasu"));
                return n;
            }
            case Tok::Amp: {
                refuseInData(pos, "makro");
                ++k_;
                if (!is(Tok::LParen)) unexpected();
                ++k_;
                auto* n = make<MacroNode>(pos);
                n->textExpr = list(Tok::RParen);
                expect(Tok::RParen);
                return fin(n, {n->textExpr});
            }
            case Tok::LParen: {
                ++k_;
                const Node* inner = list(Tok::RParen);
                expect(Tok::RParen);
                if (accept(Tok::Arrow)) {
                    if (!is(Tok::Ident)) unexpected();
                    auto* n = make<DynFieldNode>(pos);
                    n->aliasExpr = inner;
                    n->field = cur().text;
                    ++k_;
                    return fin(n, {inner});
                }
                // Parentheses leave no node behind, so "(a) := 1" and "(a)[1]" work just as they
                // do without them.
                return inner;
            }
            case Tok::LBrace: {
                ++k_;
                if (accept(Tok::Pipe)) return block(pos);
                auto* n = make<ArrayNode>(pos);
                // {} is an empty array. Unlike call arguments, elements cannot be skipped:
                // "{1,,2}" is a syntax error.
                if (!accept(Tok::RBrace)) {
                    for (;;) {
                        n->items.push_back(assign());
                        if (accept(Tok::Comma)) continue;
                        expect(Tok::RBrace);
                        break;
                    }
                }
                return finAll(n, n->items);
            }
            default: unexpected();
        }
    }
};

}  // namespace

// pos counts from 0 and is shown from 1. It refers to the whole text, so in a text longer than 200
// characters it may lie beyond the part quoted.
std::string located(const std::string& text, size_t pos, const std::string& msg) {
    std::string shown = text.size() > 200 ? text.substr(0, 200) + "..." : text;
    return msg + " w \"" + shown + fromBackquote("\" na pozycji ") + std::to_string(pos + 1);
}

// Compiles a text or throws a PositionedError; a partly built Program is never returned. The text
// is copied into the Program first, because the lexer and the src pointer of each node refer to
// that copy.
std::shared_ptr<Program> parseProgram(std::string_view text, bool dataOnly) {
    auto p = std::make_shared<Program>();
    p->text = std::string(text);
    // The whole text is split before any parsing starts, so an unclosed string at the end is
    // reported ahead of a syntax error near the beginning.
    std::vector<Token> toks = Lexer(p->text).run();
    Parser parser(*p, std::move(toks), dataOnly);
    p->root = parser.run();
    p->depth = p->root->height;
    return p;
}

}  // namespace rt::ev
