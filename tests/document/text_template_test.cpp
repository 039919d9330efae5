// Text templates of the declarations' text prints: the format, and a page
// filled from a box vector with the run's number picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "document/text_template.h"
#include "rt/codepage.h"

namespace {

const char* kTemplate = R"(# a test form
page 1
|PIT-4R  {{rok}} {2}
|  Cel: [{4=1}] zlozenie  [{4=2}] korekta
|{6:12}|{6:12R}|{6:12C}|
|{17:8}{18:8}{19}
|
|Płatnik: {6}
page 3
|Strona {2:6R} i {200:3}.
)";

TEST(TextTemplate, FillsAPageFromTheCells) {
    auto t = document::TextTemplate::parse(kTemplate);
    ASSERT_TRUE(t) << t.message();
    EXPECT_EQ(t->pageCount(), 2);
    rt::Array cells(20, rt::Value(std::string()));
    cells[1] = rt::Value(std::string("2022"));
    cells[3] = rt::Value(std::string("@2"));
    cells[5] = rt::Value(std::string("Pl`atnik S.A."));
    cells[16] = rt::Value(1234567.0);
    cells[17] = rt::Value(0.0);
    cells[18] = rt::Value(-12.0);
    struct Angled final : document::NumberFormatter {
        std::string buf;
        std::string_view text(double n) override { return buf = "<" + std::to_string(static_cast<long>(n)) + ">"; }
    } angled;
    document::TextFillOptions o;
    o.numberFormatter = &angled;
    auto page = document::fillTextPage(*t, 1, cells, o);
    ASSERT_TRUE(page);
    std::string pl = rt::fromBackquote("Pl`atnik");
    EXPECT_EQ(*page,
              "PIT-4R  {rok} 2022\n"
              "  Cel: [ ] zlozenie  [X] korekta\n" +
                  pl + " S.A.|" + pl + " S.A.|" + pl +
                  " S.A.|\n"
                  "<1234567>     <0><-12>\n"
                  "\n" +
                  rt::utf8ToCp852("Płatnik: ") + pl + " S.A.");
    // A value wider than its place is written whole; a cell past the vector
    // is empty; the margin goes in front of every line.
    o.margin = 2;
    cells[1] = rt::Value(std::string("12345678"));
    EXPECT_EQ(*document::fillTextPage(*t, 3, cells, o), "  Strona 12345678 i    .");
    EXPECT_FALSE(document::fillTextPage(*t, 2, cells, o));
}

// A table's text may hold bytes a text printer takes for a command (ESC
// and letters switch the family's printers) or for a line end of its own:
// each is written as a blank, in a cell of any width and alignment, with
// the stored letters converted or not, so the page keeps its lines.  The
// template's own text goes as it is.
TEST(TextTemplate, ACellNeverBringsAPrinterCommandIntoThePage) {
    auto t = document::TextTemplate::parse("page 1\n|<{1}>\n|[{2:10}][{3:6R}][{3:6C}]\n|{4} koniec\n");
    ASSERT_TRUE(t) << t.message();
    const rt::Array cells = {rt::Value(std::string("Kow\x1b\x07\x01"
                                                   "alski")),
                             rt::Value(std::string("Dl\0uga\x7f", 7)),
                             rt::Value(std::string("\x1b"
                                                   "E")),
                             rt::Value(std::string("a\nPl`at\rnik\t"))};
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        const std::vector<std::string> lines = {"<Kow   alski>", "[Dl uga    ][     E][  E   ]",
                                                "a " + (shown ? rt::fromBackquote("Pl`at") : "Pl`at") + " nik  koniec"};
        document::TextFillOptions o;
        o.displayTexts = shown;
        EXPECT_EQ(*document::fillTextPage(*t, 1, cells, o), lines[0] + "\n" + lines[1] + "\n" + lines[2]);
        // The same bytes straight into a print's buffer, each line ended.
        std::string direct;
        const document::FilledLines filled = document::appendTextLines(direct, *t->page(1), cells, o, "\r\n");
        EXPECT_EQ(direct, lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n");
        EXPECT_EQ(filled.lines, 3u);
        EXPECT_FALSE(filled.splitsLines);
    }
    EXPECT_EQ(document::printableText(std::string("a\x1b"
                                                  "E\0\x7f\x80\xff",
                                                  7)),
              "a E  \x80\xff");
}

// A formatter the caller keeps is asked directly; its text is taken at
// once, so one that writes every number into the same place still gives
// each cell its own.
TEST(TextTemplate, AKeptFormatterWritesEachNumberInTurn) {
    struct OneBuffer final : document::NumberFormatter {
        std::string buf;
        std::string_view text(double n) override { return buf = " #" + std::to_string(static_cast<long>(n)) + " "; }
    } formatter;
    auto t = document::TextTemplate::parse("page 1\n|{1:5}{2:5}{3}\n");
    ASSERT_TRUE(t) << t.message();
    const rt::Array cells{rt::Value(7.0), rt::Value(-12.0), rt::Value(345.0)};
    document::TextFillOptions o;
    o.numberFormatter = &formatter;
    // A cell of a width shows the text trimmed, one without a width as given.
    EXPECT_EQ(*document::fillTextPage(*t, 1, cells, o), "   #7 #-12 #345");
}

// The grosze of an amount kept as a pair of cells are two digits whatever
// they are, so that 1 000,05 never reads as 1 000,50; a text is not filled.
// A zero-filled cell right after the cell before it is such a pair's
// grosze: a negative amount's sign stands before its złoty (cases 3 and 4).
TEST(TextTemplate, AWidthWithALeadingZeroFillsNumbersWithZeros) {
    auto t = document::TextTemplate::parse("page 1\n|{1} {2:02}|{2:2}|{3:03}|{4:02}|\n");
    ASSERT_TRUE(t) << t.message();
    const struct {
        double zl, gr, three;
        const char* text;
        const char* printed;
    } cases[] = {
        {1000, 5, 7, "ab", "1000 05| 5|007|ab|"},
        {1000, 0, 123, "a", "1000 00| 0|123|a |"},
        {0, -5, -7, "", "-0 05|-5|007|  |"},
        {0, -25, 1234, "abc", "-0 25|-25|1234|abc|"},
    };
    for (const auto& c : cases) {
        rt::Array cells{rt::Value(c.zl), rt::Value(c.gr), rt::Value(c.three), rt::Value(std::string(c.text))};
        EXPECT_EQ(*document::fillTextPage(*t, 1, cells, {}), c.printed) << c.printed;
    }
}

// A negative amount kept as a pair of cells (the family's split: złoty cut
// toward zero, grosze with the amount's sign) keeps its two grosze digits in
// their two columns, with the sign before the złoty, also when the złoty
// are 0; the rest of the line stays in its columns.  A zero-filled cell
// whose cell before it holds no number keeps its own sign.
TEST(TextTemplate, ANegativePairKeepsItsGroszeInTheirColumns) {
    struct Spaced final : document::NumberFormatter {
        std::string buf;
        // As the runs' picture "999 999 999 999" lays numbers out.
        std::string_view text(double n) override {
            std::string d = std::to_string(static_cast<long long>(n < 0 ? -n : n));
            std::string r;
            for (size_t i = 0; i < d.size(); ++i) {
                if (i > 0 && (d.size() - i) % 3 == 0) r += ' ';
                r += d[i];
            }
            if (n < 0) r = "- " + r;
            return buf = std::string(15 - std::min<size_t>(r.size(), 15), ' ') + r;
        }
    } spaced;
    auto t = document::TextTemplate::parse("page 1\n|{1:12},{2:02}|{3:10} {4:02} {5:6}|{6}{7:02}|\n");
    ASSERT_TRUE(t) << t.message();
    const struct {
        double zl, gr;
        const char* printed;
    } cases[] = {
        {-556683, -6, "   - 556 683,06|"}, {-1511, -11, "     - 1 511,11|"}, {-250, -40, "       - 250,40|"},
        {0, -40, "          -0,40|"},      {12, 5, "          12,05|"},      {-5, 0, "         - 5,00|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        const rt::Array cells{rt::Value(c.zl), rt::Value(c.gr), rt::Value(c.zl),
                              rt::Value(c.gr), rt::Value(7.0),  rt::Value(std::string("x")),
                              rt::Value(-5.0)};
        for (document::NumberFormatter* f :
             {static_cast<document::NumberFormatter*>(&spaced), static_cast<document::NumberFormatter*>(nullptr)}) {
            document::TextFillOptions o;
            o.numberFormatter = f;
            const std::string page = *document::fillTextPage(*t, 1, cells, o);
            const size_t bar = page.find('|');
            ASSERT_NE(bar, std::string::npos) << page;
            // The second amount's grosze and the cell after them keep their
            // columns: two digits right after the złoty's ten.
            const int gr = static_cast<int>(c.gr < 0 ? -c.gr : c.gr);
            EXPECT_EQ(page.substr(bar + 11, 4), " " + std::to_string(gr / 10) + std::to_string(gr % 10) + " ") << page;
            // The cell before the last holds a text: the last keeps its sign.
            EXPECT_NE(page.find("|x-"), std::string::npos) << page;
            if (f) {
                EXPECT_EQ(page.substr(0, bar + 1), c.printed) << page;
            }
        }
    }
}

// A cell is padded to its width on the side its alignment leaves free, for
// every length of text up to the width and for widths short and long; a
// number with a zero-led width is filled with zeros after its sign.
TEST(TextTemplate, CellsArePaddedToTheirWidthOnTheFreeSide) {
    for (int w : {1, 2, 3, 5, 8, 9, 15, 16, 17, 31, 32, 33, 40}) {
        for (char align : {'L', 'R', 'C'}) {
            const std::string tpl = "page 1\n|[{1:" + std::to_string(w) + align + "}]{2:0" + std::to_string(w) + "}|\n";
            auto t = document::TextTemplate::parse(tpl);
            ASSERT_TRUE(t) << t.message();
            for (int n = 0; n <= w; ++n) {
                SCOPED_TRACE(tpl + " length " + std::to_string(n));
                std::string text;
                for (int i = 0; i < n; ++i) text += static_cast<char>('a' + i % 26);
                const std::string digits(static_cast<size_t>(std::clamp(n, 1, 9)), '7');
                const double number = -std::stod(digits);
                const size_t gap = static_cast<size_t>(w - n);
                const size_t before = align == 'R' ? gap : align == 'C' ? gap / 2 : 0;
                const size_t zeros = digits.size() + 1 < static_cast<size_t>(w) ? w - digits.size() - 1 : 0;
                const std::string filled = "-" + std::string(zeros, '0') + digits;
                const rt::Array cells{rt::Value(text), rt::Value(number)};
                EXPECT_EQ(*document::fillTextPage(*t, 1, cells, {}),
                          "[" + std::string(before, ' ') + text + std::string(gap - before, ' ') + "]" + filled + "|");
            }
        }
    }
}

TEST(TextTemplate, MalformedTemplatesAreRefused) {
    const char* bad[] = {
        "|before any page\n", "page 1\n|{7\n",    "page 1\n|{0}\n",   "page 1\n|{x}\n",    "page 1\n|{4=0}\n",
        "page 1\n|{4:0}\n",   "page 1\n|a } b\n", "page 1\npage 1\n", "page 1\nfield 7\n", "# nothing\n",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        auto t = document::TextTemplate::parse(text);
        EXPECT_FALSE(t);
        EXPECT_FALSE(t.message().empty());
    }
}

}  // namespace

namespace {

// What a page gives is the same whether its fixed lines are copied from
// what was made ready for it or written afresh: trailing blanks dropped
// after a cell, after blanks following a cell, and on a line of fixed text
// only; the margin and the line end as asked, each kept apart.
TEST(TextTemplate, FixedTextAndCellsGiveTheSameLinesInEveryFill) {
    auto t = document::TextTemplate::parse(
        "page 1\n"
        "|Nazwa: {1}\n"
        "|{2}   \n"
        "|  stale   \n"
        "|   \n"
        "|{1} i {2} koniec  \n"
        "|{3:4R}{2}\n"
        "page 2\n"
        "|Ostatni {2}\n");
    ASSERT_TRUE(t) << t.message();
    const struct {
        rt::Array cells;
        int margin;
        const char* page1;
        const char* page2;
    } cases[] = {
        {{rt::Value(std::string("ab  ")), rt::Value(std::string("cd")), rt::Value(7.0)},
         0,
         "Nazwa: ab\ncd\n  stale\n\nab   i cd koniec\n   7cd",
         "Ostatni cd"},
        {{rt::Value(std::string()), rt::Value(std::string("  ")), rt::Value(std::string())},
         0,
         "Nazwa:\n\n  stale\n\n i    koniec\n",
         "Ostatni"},
        {{rt::Value(std::string("x")), rt::Value(std::string()), rt::Value(std::string("y"))},
         2,
         "  Nazwa: x\n\n    stale\n\n  x i  koniec\n     y",
         "  Ostatni"},
        {{}, 1, " Nazwa:\n\n   stale\n\n  i  koniec\n", " Ostatni"},
    };
    // Filled in turn, each case twice, so that a page made ready for one
    // margin is never used for another.
    for (int round = 0; round < 2; ++round)
        for (const auto& c : cases) {
            document::TextFillOptions o;
            o.margin = c.margin;
            EXPECT_EQ(*document::fillTextPage(*t, 1, c.cells, o), c.page1) << c.margin;
            EXPECT_EQ(*document::fillTextPage(*t, 2, c.cells, o), c.page2) << c.margin;
        }
    // Another template filled between two fills of the first.
    auto other = document::TextTemplate::parse("page 1\n|Inny {1}\n");
    ASSERT_TRUE(other) << other.message();
    const rt::Array cells{rt::Value(std::string("z"))};
    EXPECT_EQ(*document::fillTextPage(*other, 1, cells, {}), "Inny z");
    EXPECT_EQ(*document::fillTextPage(*t, 2, cells, {}), "Ostatni");
    EXPECT_EQ(*document::fillTextPage(*other, 1, cells, {}), "Inny z");
    // A copy of a template outlives the one filled first: what was made
    // ready for the page serves the copy without leaning on the original.
    std::optional<document::TextTemplate> copy;
    {
        auto first = document::TextTemplate::parse("page 1\n|Kopia {1:3R} i {1}\n");
        ASSERT_TRUE(first) << first.message();
        EXPECT_EQ(*document::fillTextPage(*first, 1, cells, {}), "Kopia   z i z");
        copy = *first;
    }
    EXPECT_EQ(*document::fillTextPage(*copy, 1, cells, {}), "Kopia   z i z");
}

}  // namespace
