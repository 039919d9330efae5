// Reports how much slower a compiled key expression is than the same key
// written in C++, for variables and for fields served by a resolver.  Not a
// test: it prints ratios (the goal: at most 2x).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "rt/codepage.h"
#include "rt/eval.h"
#include "rt/vars.h"

#include "../common/command_line.h"

namespace {

// Times key expressions against C++ lambdas that build the same key from the same global row. Each
// expression is compiled once, then report alternates rounds of both and prints the best time of
// each and their ratio. The variable runs take place inside a private frame; the resolver is
// installed after that block, so the field runs get their values through RowResolver.
const char* const kUsage =
    "usage: bench\n"
    "Prints how much slower compiled key expressions are than the same keys written in C++.\n";

struct Row {
    std::string nr_prac = "000123";
    std::string kod = "AB";
    std::string nazwisko = "Kowalski       ";
    std::string imie = "Jan       ";
};

Row g_row;

// Serves the fields of g_row, as the table engine serves a record buffer.
class RowResolver : public rt::FieldResolver {
    // Holds a pointer to a member and not a copy of the text, so each read sees the present
    // content of g_row. appendText adds the field straight to the output and returns true, without
    // building a Value.
    struct B : rt::FieldBinding {
        std::string Row::*field;
        explicit B(std::string Row::*f) : field(f) {}
        rt::Value get() override { return rt::Value(g_row.*field); }
        bool appendText(std::string& out, rt::Value&) override {
            out.append(g_row.*field);
            return true;
        }
        void put(const rt::Value& v) override { g_row.*field = v.asText(); }
    };
    // The comparison is exact, so a name has to arrive in upper case; an unknown one gives null,
    // which bindCurrent passes on as an empty binding.
    static std::string Row::*member(std::string_view f) {
        if (f == "NR_PRAC") return &Row::nr_prac;
        if (f == "KOD") return &Row::kod;
        if (f == "NAZWISKO") return &Row::nazwisko;
        if (f == "IMIE") return &Row::imie;
        return nullptr;
    }

public:
    std::unique_ptr<rt::FieldBinding> bind(std::string_view, std::string_view f) override { return bindCurrent(f); }
    std::unique_ptr<rt::FieldBinding> bindCurrent(std::string_view f) override {
        auto m = member(f);
        return m ? std::make_unique<B>(m) : nullptr;
    }
};

// Returns the mean nanoseconds per call. The sizes are added up and the sum is tested, so the
// compiler cannot drop the calls as having no effect.
template <class F>
double timeIt(int n, F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    size_t sink = 0;
    for (int i = 0; i < n; ++i) sink += f();
    auto t1 = std::chrono::steady_clock::now();
    if (sink == 42) std::puts("");
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / n;
}

// Best of several rounds each, so that a busy machine disturbs less.
void report(const char* label, const std::string& text, const std::function<size_t()>& native) {
    // Compiled outside the timed loops, so the figures hold evaluation alone.
    rt::Expr e = rt::compile(text);
    const int n = 300000;
    double tn = 1e30, te = 1e30;
    // Both sides run in each round, so a slow spell of the machine tends to hit both. With best
    // times of 20 ns native and 30 ns for the expression the ratio printed is 1.50.
    for (int round = 0; round < 7; ++round) {
        tn = std::min(tn, timeIt(n, native));
        te = std::min(te, timeIt(n, [&] { return e.eval().asText().size(); }));
    }
    std::printf("%-10s %-28s native %7.1f ns  expr %7.1f ns  ratio %5.2fx (goal <= 2)\n", label, text.c_str(), tn, te,
                te / tn);
}

}  // namespace

int main(int argc, char** argv) {
    if (tools::helpAsked(argc, argv, kUsage)) return 0;
    if (argc > 1)
        return tools::looksLikeOption(argv[1]) ? tools::unknownOption("bench", argv[1], kUsage)
                                               : tools::badCommandLine("bench", "takes no arguments", kUsage);
    std::puts("Key expressions, compiled once; best of 7 rounds of 300000 evaluations:");
    {
        rt::PrivateFrame frame;
        rt::vars().declarePrivate("nr_prac", rt::Value(g_row.nr_prac));
        rt::vars().declarePrivate("kod", rt::Value(g_row.kod));
        rt::vars().declarePrivate("nazwisko", rt::Value(g_row.nazwisko));
        rt::vars().declarePrivate("imie", rt::Value(g_row.imie));
        report("variables", "nr_prac+kod", [] { return (g_row.nr_prac + g_row.kod).size(); });
        report("variables", "UPPER(nazwisko)+imie", [] { return (rt::upper852(g_row.nazwisko) + g_row.imie).size(); });
    }
    RowResolver resolver;
    rt::setFieldResolver(&resolver);
    report("fields", "nr_prac+kod", [] { return (g_row.nr_prac + g_row.kod).size(); });
    report("fields", "UPPER(nazwisko)+imie", [] { return (rt::upper852(g_row.nazwisko) + g_row.imie).size(); });
    // The resolver is a local object whose address was handed over, so it is withdrawn before main
    // returns and destroys it.
    rt::setFieldResolver(nullptr);
    return 0;
}
