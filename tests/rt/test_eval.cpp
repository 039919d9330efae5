#include <gtest/gtest.h>

#include <map>

#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/eval.h"
#include "rt/functions.h"
#include "rt/settings.h"
#include "rt/vars.h"

using namespace rt;

namespace {

// A table engine stand-in: areas of named fields held in maps.
class FakeTables : public FieldResolver {
public:
    std::map<std::string, std::map<std::string, Value>> areas;
    std::string current = "OSOBY";
    int binds = 0;
    int reads = 0;

    struct Binding : FieldBinding {
        FakeTables* t;
        std::string alias, field;  // alias empty: the current area at each access
        Value& slot() { return t->areas[alias.empty() ? t->current : alias][field]; }
        Value get() override {
            ++t->reads;
            return slot();
        }
        void put(const Value& v) override { slot() = v; }
    };

    std::unique_ptr<FieldBinding> make(std::string alias, std::string_view field) {
        auto b = std::make_unique<Binding>();
        b->t = this;
        b->alias = std::move(alias);
        b->field = std::string(field);
        ++binds;
        return b;
    }
    std::unique_ptr<FieldBinding> bind(std::string_view alias, std::string_view field) override {
        std::string a(alias);
        for (char& c : a) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        auto it = areas.find(a);
        if (it == areas.end() || !it->second.count(std::string(field))) return nullptr;
        return make(a, field);
    }
    std::unique_ptr<FieldBinding> bindCurrent(std::string_view field) override {
        auto it = areas.find(current);
        if (it == areas.end() || !it->second.count(std::string(field))) return nullptr;
        return make("", field);
    }
};

class Eval : public ::testing::Test {
protected:
    PrivateFrame frame;
    SettingsGuard keep;
    Value run(const std::string& text) { return evaluate(text); }
    std::string errorOf(const std::string& text) {
        try {
            evaluate(text);
        } catch (const Error& e) {
            return e.what();
        }
        return "no error";
    }
};

TEST_F(Eval, LiteralsAndPrecedence) {
    struct Case {
        const char* text;
        double want;
    } cases[] = {
        {"1+2*3", 7},
        {"(1+2)*3", 9},
        {"2**3**2", 64},
        {"2^3", 8},
        {"-2^2", 4},
        {"10-4-3", 3},
        {"7%4", 3},
        {"-7%4", -3},
        {"10/4", 2.5},
        {".5+1.", 1.5},
        {"(1, 2, 3)", 3},
        {"1+-1", 0},
        {"LEN({1,{2,3},4})", 3},
        {"{1,{2,3}}[2][1]", 2},
        {"{1,{2,3}}[2,2]", 3},
    };
    for (auto& c : cases) EXPECT_DOUBLE_EQ(run(c.text).asNum(), c.want) << c.text;
}

TEST_F(Eval, LogicalOperatorsAndShortCircuit) {
    struct Case {
        const char* text;
        bool want;
    } cases[] = {
        {".T. .AND. .F.", false},
        {".t. .or. .f.", true},
        {".Y.", true},
        {".N.", false},
        {"!.T.", false},
        {".NOT. 1 = 2", true},
        {"1 < 2 .AND. 2 < 3", true},
        {".F. .AND. UNDEFINED_FN()", false},
        {".T. .OR. nosuchvar", true},
        {"IIF(.T., .T., nosuchvar)", true},
        {"IF(.T., .T.,)", true},
        {"EMPTY(IF(.F.,, 1-1))", true},
        {"'ab' $ 'xaby'", true},
        {"NIL == NIL", true},
        {"'abc' = 'ab'", true},
        {"'ab' = 'abc'", false},
        {"'abc' == 'ab'", false},
        {"'abc' != 'ab'", false},
        {"'abc' <> 'x'", true},
        {"'abc' # 'abc'", false},
        {"'b' > 'abc'", true},
        {"1 = NIL", false},
    };
    for (auto& c : cases) EXPECT_EQ(run(c.text).asBool(), c.want) << c.text;
}

TEST_F(Eval, ExactSettingChangesEqualsOnTexts) {
    settings().exact = true;
    EXPECT_FALSE(run("'abc' = 'ab'").asBool());
    EXPECT_TRUE(run("'ab  ' = 'ab'").asBool());
    EXPECT_FALSE(run("'ab  ' == 'ab'").asBool());
}

TEST_F(Eval, TextsInAllQuotes) {
    EXPECT_EQ(run("\"a'b\" + 'c\"d' + [e]").asText(), "a'bc\"de");
    vars().declarePrivate("arr", Value::array({Value(5)}));
    EXPECT_EQ(run("arr[1]").asNum(), 5);
}

TEST_F(Eval, VariablesAssignmentAndIncrements) {
    vars().declarePrivate("x", Value(1));
    EXPECT_EQ(run("x := x + 1").asNum(), 2);
    EXPECT_EQ(run("x += 3").asNum(), 5);
    EXPECT_EQ(run("x++").asNum(), 5);
    EXPECT_EQ(run("x").asNum(), 6);
    EXPECT_EQ(run("--x").asNum(), 5);
    EXPECT_EQ(run("x *= 2, x /= 5, x").asNum(), 2);
    EXPECT_EQ(run("M->x + MEMVAR->x").asNum(), 4);
    // Assigning an unknown name creates a private in the newest frame.
    EXPECT_FALSE(vars().exists("fresh"));
    run("fresh := 'new'");
    EXPECT_EQ(vars().get("fresh").asText(), "new");
    run("a := {1, {2, 3}}, a[2][1] := 20, a[2,2] += 10");
    EXPECT_EQ(run("a[2][1] + a[2][2]").asNum(), 33);
    // `=` stays a comparison.
    EXPECT_FALSE(run("x = 3").asBool());
    EXPECT_EQ(run("x").asNum(), 2);
}

TEST_F(Eval, BlocksWithParametersAndClosures) {
    EXPECT_EQ(run("EVAL({|a, b| a * 10 + b}, 4, 2)").asNum(), 42);
    EXPECT_EQ(run("EVAL({|| 1, 2, 3})").asNum(), 3);
    EXPECT_TRUE(run("EVAL({|a| a}) == NIL").asBool());
    // An inner block sees the outer block's parameter after the outer returned.
    EXPECT_EQ(run("EVAL(EVAL({|n| {|m| n + m}}, 5), 1)").asNum(), 6);
    // Parameters hide variables of the same name; the block sees variables
    // visible when it runs.
    vars().declarePrivate("k", Value(100));
    Value b = run("{|k| k + base}");
    vars().declarePrivate("base", Value(7));
    Args args{Value(1)};
    EXPECT_EQ(b.asBlock()->call(args).asNum(), 8);
    // A parameter can be assigned inside its block.
    EXPECT_EQ(run("EVAL({|p| p := p * 2, p + 1}, 5)").asNum(), 11);
    EXPECT_EQ(run("VALTYPE({|| 1})").asText(), "B");
}

TEST_F(Eval, ByReferenceArguments) {
    functions().add("TEST_BUMP", [](Args& a) -> Value {
        a.ref(0) = Value(a[0].asNum() + 1);
        return Value(a.byRef(0));
    });
    functions().add("TEST_COUNT", [](Args& a) -> Value {
        std::string s;
        for (size_t i = 0; i < a.size(); ++i) s += a.passed(i) ? 'p' : '-';
        return Value(s);
    });
    vars().declarePrivate("n", Value(1));
    EXPECT_TRUE(run("TEST_BUMP(@n)").asBool());
    EXPECT_EQ(vars().get("n").asNum(), 2);
    EXPECT_FALSE(run("TEST_BUMP(n)").asBool());
    EXPECT_EQ(vars().get("n").asNum(), 2);
    EXPECT_EQ(run("EVAL({|v| TEST_BUMP(@v), v}, 10)").asNum(), 11);
    EXPECT_EQ(run("TEST_COUNT(1,,3)").asText(), "p-p");
    EXPECT_EQ(run("TEST_COUNT()").asText(), "");
    EXPECT_EQ(run("TEST_COUNT(,)").asText(), "--");
    EXPECT_NE(errorOf("TEST_BUMP(@nosuch)").find("zmienn"), std::string::npos);
}

TEST_F(Eval, Macros) {
    vars().declarePrivate("expr", Value("2+3"));
    vars().declarePrivate("nm", Value("target"));
    vars().declarePrivate("target", Value(1));
    vars().declarePrivate("pre", Value("tar"));
    EXPECT_EQ(run("&expr * 2").asNum(), 10);
    EXPECT_EQ(run("&nm.").asNum(), 1);
    EXPECT_EQ(run("&pre.get").asNum(), 1);
    run("&nm := 9");
    EXPECT_EQ(vars().get("target").asNum(), 9);
    EXPECT_EQ(run("&('tar' + 'get')").asNum(), 9);
    // A compiled macro follows the variable when its text changes.
    Expr e = compile("&expr");
    EXPECT_EQ(e.eval().asNum(), 5);
    vars().get("expr") = Value("'x'");
    EXPECT_EQ(e.eval().asText(), "x");
}

TEST_F(Eval, RunawayRecursionIsAnError) {
    vars().declarePrivate("self", Value("&self"));
    EXPECT_THROW(run("&self"), Error);
    vars().declarePrivate("b", Value());
    run("b := {|| EVAL(b)}");
    EXPECT_THROW(run("EVAL(b)"), Error);
    std::string deep = std::string(300, '(') + "1" + std::string(300, ')');
    EXPECT_THROW(run(deep), Error);
    // '-' nests (a run of '+' is one node, see ChainsOfAdditions).
    std::string chain = "1";
    for (int i = 0; i < 5000; ++i) chain += "-1";
    EXPECT_THROW(run(chain), Error);
    std::string nots(5000, '!');
    EXPECT_THROW(run(nots + ".T."), Error);
}

TEST_F(Eval, ErrorsNameTheTextAndPosition) {
    struct Case {
        const char* text;
        const char* part;
    } cases[] = {
        {"1 +", "nieoczekiwany koniec tekstu w \"1 +\" na pozycji 4"},
        {"1 + )", "nieoczekiwany znak ')' w \"1 + )\" na pozycji 5"},
        {"'abc", "niezamknie`ty tekst"},
        {"1 + 'a'", "niezgodnos`c` typo`w: liczba + tekst w \"1 + 'a'\" na pozycji 3"},
        {"nosuchvar + 1", "nie ma zmiennej: NOSUCHVAR w \"nosuchvar + 1\" na pozycji 1"},
        {"NOSUCHFN(1)", "nieznana funkcja: NOSUCHFN"},
        {"SUBSTR(1, 2)", "SUBSTR: argument 1: oczekiwano: tekst, podano: liczba"},
        {"{1,2}[3]", "indeks poza tablica`: 3 z 2"},
        {"1/0", "dzielenie przez zero"},
        {"5 := 3", "nie mox`na przypisac`"},
        {"IIF(1, 2, 3)", "oczekiwano: wartos`c` logiczna"},
        {"1 .AND. .T.", "oczekiwano: wartos`c` logiczna"},
        {"a->b", "brak bazy dla pola A->B"},
        {"x ~ y", "nieoczekiwany znak '~'"},
        {"DATE() - 'x'", "niezgodnos`c` typo`w: data - tekst"},
        {"'a' < 1", "niezgodnos`c` typo`w"},
    };
    // The messages are the user's: in Polish (code page 852).
    for (auto& c : cases)
        EXPECT_NE(errorOf(c.text).find(fromBackquote(c.part)), std::string::npos)
            << c.text << " -> " << errorOf(c.text);
}

TEST_F(Eval, FailedStatementsLeaveVariablesAsTheyWere) {
    vars().declarePrivate("keep", Value(1));
    EXPECT_THROW(run("keep := 1 + 'x'"), Error);
    EXPECT_EQ(vars().get("keep").asNum(), 1);
    EXPECT_THROW(run("keep +"), Error);
    EXPECT_EQ(vars().get("keep").asNum(), 1);
}

TEST_F(Eval, FieldsThroughTheResolver) {
    FakeTables t;
    t.areas["OSOBY"] = {{"NAZWISKO", Value("Kowalski  ")}, {"NR", Value(5)}};
    t.areas["PLACE"] = {{"KWOTA", Value(100)}};
    setFieldResolver(&t);
    struct Reset {
        ~Reset() { setFieldResolver(nullptr); }
    } reset;
    EXPECT_EQ(run("TRIM(nazwisko) + '!'").asText(), "Kowalski!");
    EXPECT_EQ(run("placE->kwota + osoby->nr").asNum(), 105);
    EXPECT_EQ(run("('PLACE')->kwota").asNum(), 100);
    vars().declarePrivate("al", Value("place "));
    EXPECT_EQ(run("(al)->kwota").asNum(), 100);
    EXPECT_EQ(run("FIELD->nr").asNum(), 5);
    run("place->kwota := 250, nr += 1");
    EXPECT_EQ(t.areas["PLACE"]["KWOTA"].asNum(), 250);
    EXPECT_EQ(t.areas["OSOBY"]["NR"].asNum(), 6);
    // A bare name that is no field is a variable.
    vars().declarePrivate("kwota", Value(1));
    EXPECT_EQ(run("kwota").asNum(), 1);
    // Fields bind once, at compile time.
    Expr e = compile("place->kwota * 2");
    int before = t.binds;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(e.eval().asNum(), 500);
    EXPECT_EQ(t.binds, before);
    // A name that became a field after compiling (a table opened since) is
    // read from the table when no variable has it.
    Expr late = compile("latef + 1");
    EXPECT_THROW(late.eval(), Error);
    t.areas["OSOBY"]["LATEF"] = Value(3);
    EXPECT_EQ(late.eval().asNum(), 4);
    EXPECT_NE(errorOf("place->nosuch").find("nieznane pole: PLACE->NOSUCH"), std::string::npos);
    EXPECT_NE(errorOf("M->kwota := 3, kwota").find("no error"), std::string::npos);
}

// Runs of '+' are evaluated as one node: left to right, texts joined,
// other types through the operator, errors at the '+' that failed.
TEST_F(Eval, ChainsOfAdditions) {
    vars().declarePrivate("s", Value("a"));
    vars().declarePrivate("n", Value(3));
    struct Case {
        const char* text;
        const char* want;  // the text, or the number as %g, or a part of the error
    } cases[] = {
        {"'a' + 'b' + 'c'", "abc"},
        {"1 + 2 + 3", "6"},
        {"'x' - 'y ' + 'z'", "xy z"},
        {"'a ' + 'b' - 'c' + 'd'", "a bcd"},
        {"DTOS(STOD('20240130') + 1 + 1)", "20240201"},
        {"DTOS(1 + STOD('20240130') + 1)", "20240201"},
        // The first operand is read before a later one changes it.
        {"s + (s := 'b') + s", "abb"},
        {"'a' + 'b' + 1", "niezgodnos`c` typo`w: tekst + liczba w \"'a' + 'b' + 1\" na pozycji 11"},
        {"1 + 2 + 'a'", "niezgodnos`c` typo`w: liczba + tekst w \"1 + 2 + 'a'\" na pozycji 7"},
        {"'a' + NIL + 'b'", "niezgodnos`c` typo`w: tekst + NIL w \"'a' + NIL + 'b'\" na pozycji 5"},
        {"'a' + SPACE(16777216) + 'b'", "tekst za dl`ugi w \"'a' + SPACE(16777216) + 'b'\" na pozycji 5"},
        {"'a' + nosuch + 'b'", "nie ma zmiennej: NOSUCH w \"'a' + nosuch + 'b'\" na pozycji 7"},
        {"n + 1 + 2", "6"},
        {"s + n", "niezgodnos`c` typo`w: tekst + liczba w \"s + n\" na pozycji 3"},
        {"n + s", "niezgodnos`c` typo`w: liczba + tekst w \"n + s\" na pozycji 3"},
        {"UPPER(s) + 'b' + n", "niezgodnos`c` typo`w: tekst + liczba w \"UPPER(s) + 'b' + n\" na pozycji 16"},
    };
    for (auto& c : cases) {
        std::string got;
        try {
            Value v = run(c.text);
            if (v.isText()) got = v.asText();
            else got = std::to_string(static_cast<long long>(v.asNum()));
        } catch (const Error& e) {
            got = e.what();
        }
        EXPECT_EQ(got, fromBackquote(c.want)) << c.text;
    }
    EXPECT_EQ(vars().get("s").asText(), "b");
    // A long chain is no deeper than its operands.
    std::string many = "'x'";
    for (int i = 0; i < 2000; ++i) many += "+'x'";
    EXPECT_EQ(run(many).asText().size(), 2001u);
}

// A compiled chain reads the variable visible at each evaluation: a private
// of a newer routine hides it, and once released the name is looked up again.
TEST_F(Eval, ChainsFollowTheVisibleVariable) {
    vars().declarePrivate("a", Value("x"));
    vars().declarePrivate("b", Value("y"));
    Expr e = compile("a + b + 'z'");
    EXPECT_EQ(e.eval().asText(), "xyz");
    {
        PrivateFrame inner;
        vars().declarePrivate("b", Value("Q"));
        EXPECT_EQ(e.eval().asText(), "xQz");
        vars().assign("b", Value(1));
        EXPECT_THROW(e.eval(), Error);
    }
    EXPECT_EQ(e.eval().asText(), "xyz");
    vars().assign("a", Value("long enough not to fit in place "));
    EXPECT_EQ(e.eval().asText(), "long enough not to fit in place yz");
    vars().release("b");
    try {
        e.eval();
        FAIL();
    } catch (const Error& err) {
        EXPECT_EQ(std::string(err.what()), fromBackquote("nie ma zmiennej: B w \"a + b + 'z'\" na pozycji 5"));
    }
}

// Keys over fields: each field is read once per evaluation, texts and other
// types alike, and a binding that appends its own bytes is used.
TEST_F(Eval, ChainsOfFields) {
    FakeTables t;
    t.areas["OSOBY"] = {{"NAZWISKO", Value("Kowalski  ")}, {"IMIE", Value("Jan ")}, {"NR", Value(5)}};
    setFieldResolver(&t);
    struct Reset {
        ~Reset() { setFieldResolver(nullptr); }
    } reset;
    struct Case {
        const char* text;
        const char* want;
        int reads;
    } cases[] = {
        {"nazwisko + imie", "Kowalski  Jan ", 2},
        {"nazwisko + imie + osoby->imie", "Kowalski  Jan Jan ", 3},
        {"nr + nr + 1", "11", 2},
        {"('OSOBY')->imie + nazwisko", "Jan Kowalski  ", 2},
        {"imie + nr", "niezgodnos`c` typo`w: tekst + liczba w \"imie + nr\" na pozycji 6", 2},
    };
    for (auto& c : cases) {
        t.reads = 0;
        std::string got;
        try {
            Value v = run(c.text);
            got = v.isText() ? v.asText() : std::to_string(static_cast<long long>(v.asNum()));
        } catch (const Error& e) {
            got = e.what();
        }
        EXPECT_EQ(got, fromBackquote(c.want)) << c.text;
        EXPECT_EQ(t.reads, c.reads) << c.text;
    }

    // A binding with its own appendText: used for texts, and the value it
    // hands back is used for other types.
    struct Direct : FieldResolver {
        Value value;
        bool broken = false;
        int appends = 0, gets = 0;
        struct B : FieldBinding {
            Direct* d;
            Value get() override {
                ++d->gets;
                return d->value;
            }
            void put(const Value&) override {}
            bool appendText(std::string& out, Value& other) override {
                ++d->appends;
                if (d->broken) throw Error(fromBackquote("odczyt nieudany"));
                if (!d->value.isText()) {
                    other = d->value;
                    return false;
                }
                out += d->value.asText();
                return true;
            }
        };
        std::unique_ptr<FieldBinding> bind(std::string_view, std::string_view f) override { return bindCurrent(f); }
        std::unique_ptr<FieldBinding> bindCurrent(std::string_view f) override {
            if (f != "K") return nullptr;
            auto b = std::make_unique<B>();
            b->d = this;
            return b;
        }
    } direct;
    setFieldResolver(&direct);
    Expr key = compile("k + k");
    direct.value = Value("ab");
    EXPECT_EQ(key.eval().asText(), "abab");
    direct.value = Value("a longer text than fits in place");
    EXPECT_EQ(key.eval().asText(), "a longer text than fits in placea longer text than fits in place");
    direct.value = Value("x");
    EXPECT_EQ(key.eval().asText(), "xx");  // the buffer sized for the last key holds a shorter one
    direct.value = Value(2);
    EXPECT_EQ(key.eval().asNum(), 4);
    // Past the first operand that is no text the rest is read with get().
    EXPECT_EQ(direct.appends, 7);
    EXPECT_EQ(direct.gets, 1);
    // A binding's fault is told at the field that raised it.
    direct.broken = true;
    try {
        compile("'a' + k").eval();
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), fromBackquote("odczyt nieudany w \"'a' + k\" na pozycji 7"));
    }
}

TEST_F(Eval, CompiledOnceEvaluatedMany) {
    vars().declarePrivate("i", Value(0));
    Expr e = compile("i := i + 1");
    for (int k = 0; k < 5; ++k) e.eval();
    EXPECT_EQ(vars().get("i").asNum(), 5);
    EXPECT_EQ(e.text(), "i := i + 1");
    EXPECT_TRUE(Expr().empty());
    EXPECT_TRUE(Expr().eval().isNil());
}

TEST_F(Eval, BreakLeavesThroughEvaluation) {
    try {
        run("1 + BREAK('why')");
        FAIL();
    } catch (const Break& b) {
        EXPECT_EQ(b.value().asText(), "why");
    }
}

TEST_F(Eval, TypeOfTexts) {
    vars().declarePrivate("t", Value("x"));
    struct Case {
        const char* text;
        const char* want;
    } cases[] = {
        {"TYPE('t')", "C"},         {"TYPE('nosuch')", "U"}, {"TYPE('1+')", "U"},
        {"TYPE('DATE()')", "D"},    {"TYPE('{}')", "A"},     {"TYPE('.T.')", "L"},
        {"TYPE('1 + \"a\"')", "U"}, {"TYPE('NIL')", "U"},    {"TYPE('{||1}')", "B"},
    };
    for (auto& c : cases) EXPECT_EQ(run(c.text).asText(), c.want) << c.text;
}

// A text read from a file computes but never acts: only pure functions,
// no assignment, macro or block; refused when compiled, before anything runs.
TEST_F(Eval, TextReadFromAFileMayOnlyCompute) {
    vars().declarePrivate("n", Value(7.0));
    vars().declarePrivate("code", Value("n := 1"));
    int calls = 0;
    functions().add("ACTS_ON_WORLD", [&](Args&) {
        ++calls;
        return Value(1.0);
    });
    const char* allowed[] = {"UPPER(SUBSTR('abc', 2)) + PADL(STR(n, 3), 5)", "IIF(n > 1, DTOS(STOD('20240131')), '')",
                             "LEFT(TRIM('ab  '), 1) + RIGHT('xyz', 2) + PADR('a', 3)",
                             "STRZERO(n, 4) + TRANSFORM(n, '999')"};
    for (const char* t : allowed) EXPECT_NO_THROW(compileData(t).eval()) << t;
    const char* refused[] = {"ACTS_ON_WORLD()",
                             "UPPER(ACTS_ON_WORLD())",
                             "n := 1",
                             "n++",
                             "--n",
                             "&code",
                             "&(code)",
                             "{|| n}",
                             "EVAL({|| 1})",
                             "TYPE('n')",
                             "IIF(.T., 'a', ACTS_ON_WORLD())",
                             "acts_on_world()"};
    for (const char* t : refused) EXPECT_THROW(compileData(t), Error) << t;
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(vars().get("n").asNum(), 7);
    // The program's own texts keep every function.
    EXPECT_EQ(compile("ACTS_ON_WORLD()").eval().asNum(), 1);
}

// The names a text reads as variables, fields and aliases, as the parser
// reads them: a "[" after an operand (.T., x++) indexes it, so the name
// within is read; a function's name, a text and a block's parameter are no
// names of it.
TEST_F(Eval, NamesAsTheTextReadsThem) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
    } cases[] = {
        {"{|| u_zm1 := READ_REKORD(), stara->Kod}", {"U_ZM1", "STARA", "KOD"}},
        {".T.[C] + .f.[c]", {"C"}},
        {"x++ [D]", {"X", "D"}},
        {"NAZWA(1) + 'NAZWA' + [NAZWA] + \"NAZWA\"", {}},
        {"{|p| p + q}", {"Q"}},
        {"M->a + FIELD->b + (cAlias)->c", {"A", "B", "CALIAS", "C"}},
        {"&m + &(t)", {"M", "T"}},
        {"IIF(x[1] > 0, x, y)", {"X", "Y"}},
    };
    for (const Case& c : cases) EXPECT_EQ(compile(c.text).names(), c.names) << c.text;
}

}  // namespace
