#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "document/form_layout.h"
#include "document/form_renderer.h"
#include "document/official_form.h"
#include "document/run_files.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "support/files.h"

namespace fs = std::filesystem;

namespace {

using support::readFile;

fs::path dataDir() { return fs::path(TORVELA_SOURCE_DIR) / "tests" / "document" / "data"; }

using support::TempDir;

document::FormLayout testLayout() {
    auto l = document::FormLayout::load(dataDir() / "form_test.txt");
    EXPECT_TRUE(l) << l.message();
    return l ? *l : document::FormLayout{};
}

// A box vector as a form run fills it (1-based cells).
rt::Array sampleCells() {
    rt::Array cells(50);
    cells[1 - 1] = "1234567890";
    cells[2 - 1] = "2024";
    cells[4 - 1] = "@2";
    cells[6 - 1] = rt::fromBackquote("X`ak & Syn Spo`l`ka   ");
    cells[18 - 1] = rt::fromBackquote("Ws`ciekl`y");
    cells[34 - 1] = 1234567.05;
    cells[38 - 1] = -0.5;
    cells[46 - 1] = 1234;
    return cells;
}

std::vector<std::string> texts(const std::vector<document::FormMark>& marks) {
    std::vector<std::string> t;
    for (const auto& m : marks)
        if (m.kind == document::FormMark::Kind::Text) t.push_back(m.text);
    return t;
}

// Occurrences of "/Type /Page" that are pages, not the page tree.
int pdfPages(const std::string& pdf) {
    int n = 0;
    for (size_t pos = pdf.find("/Type /Page"); pos != std::string::npos; pos = pdf.find("/Type /Page", pos + 1))
        if (pdf.compare(pos, 12, "/Type /Pages") != 0) ++n;
    return n;
}

}  // namespace

TEST(FormRenderer, MarksHoldTheCellValues) {
    auto layout = testLayout();
    auto cells = sampleCells();
    auto page1 = texts(document::formMarks(*layout.page(1), cells));
    std::vector<std::string> want = {
        "PIT-11 (test)",
        "Żak & Syn Spółka",
        "2024",
        "1",
        "2",
        "3",
        "4",
        "5",
        "6",
        "7",
        "8",
        "9",
        "0",  // the comb, one digit a box
        "X",  // only option 2 is ticked
        "1 234 567",
        ",",
        "05",     // złoty, the form's comma, grosze
        "-0,50",  // an amount without a grosze box
    };
    EXPECT_EQ(page1, want);
    auto page2 = texts(document::formMarks(*layout.page(2), cells));
    EXPECT_EQ(page2, (std::vector<std::string>{"Wściekły", "1234"}));

    // The tick sits where option 2 is drawn.
    for (const auto& m : document::formMarks(*layout.page(1), cells))
        if (m.text == "X") {
            EXPECT_EQ(m.x, 40);
        }

    // A short vector leaves the missing cells empty.
    EXPECT_EQ(texts(document::formMarks(*layout.page(2), rt::Array(3))), std::vector<std::string>{});
}

TEST(FormRenderer, CellForms) {
    EXPECT_EQ(document::formCellText(rt::Value(12.5)), "12,50");
    EXPECT_EQ(document::formCellText(rt::Value(12)), "12");
    EXPECT_EQ(document::formCellText(rt::Value(rt::Date::fromYmd(2024, 3, 7))), "07.03.2024");
    EXPECT_EQ(document::formCellText(rt::Value(true)), "X");
    EXPECT_EQ(document::formCellText(rt::Value()), "");
    auto p = document::formAmountParts(rt::Value(-1234.5));
    EXPECT_EQ(p.zloty, "-1 234");
    EXPECT_EQ(p.grosze, "50");
    p = document::formAmountParts(rt::Value(" 1 234,00 "));  // already laid out by the run
    EXPECT_EQ(p.zloty, "1 234,00");
    EXPECT_EQ(p.grosze, "");
}

TEST(FormRenderer, WritesOnePdfToEveryTarget) {
    TempDir dir;
    auto layout = testLayout();
    document::FormRenderOptions opt;
    opt.title = rt::fromBackquote("PIT-11 wzo`r nr (25)");
    fs::path print = dir.path / "M25.pdf", copy = dir.path / "Kowalski_Jan_PIT-11.pdf";
    rt::Status s = document::renderFormPdf(layout, sampleCells(), opt, {print, copy});
    ASSERT_TRUE(s) << s.message();
    std::string pdf = readFile(print);
    EXPECT_EQ(pdf, readFile(copy));
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_NE(pdf.find("%%EOF", pdf.size() - 16), std::string::npos);
    EXPECT_EQ(pdfPages(pdf), 2);
    EXPECT_NE(pdf.find("DejaVuSans"), std::string::npos);  // the font is embedded

    // The page chooser's answer: only page 2.
    opt.pages = {2};
    s = document::renderFormPdf(layout, sampleCells(), opt, {print});
    ASSERT_TRUE(s) << s.message();
    EXPECT_EQ(pdfPages(readFile(print)), 1);

    // A page the form does not have: nothing written.
    opt.pages = {3};
    fs::path none = dir.path / "none.pdf";
    EXPECT_FALSE(document::renderFormPdf(layout, sampleCells(), opt, {none}));
    EXPECT_FALSE(fs::exists(none));
}

TEST(FormLayout, RefusesMalformedLayouts) {
    const char* bad[] = {
        "text 1 x=1 y=1\n",                      // a field before any page
        "page 1\ntext x=1 y=1\n",                // no cell
        "page 1\ntext 0 x=1 y=1\n",              // cells count from 1
        "page 1\namount 3 x=1 y=1\n",            // no width
        "page 1\ntick 3 x=1 y=1\n",              // no option
        "page 1\ntext 3 x=1 y=1 align=right\n",  // right-aligned needs a width
        "page 1\ntext 3 x=1 y=1 q=2\n",
        "page 1\nlabel x=1 y=1 text=\"open\n",
        "page 1\npage 1\n",
        "size 0 297\npage 1\n",
        "# nothing\n",
    };
    for (const char* text : bad) EXPECT_FALSE(document::FormLayout::parse(text)) << text;
}

TEST(OfficialForm, PrintKeepsEachFormAndWritesTheCopy) {
    TempDir dir;
    document::OfficialFormRequest req;
    req.code = "form_test";
    req.title = "PIT-11";
    req.layoutDir = dataDir();
    req.printDir = dir.path;
    req.pdfCopy = dir.path / "Kowalski_Jan_12345678901_PIT-11.pdf";
    req.pages = {1};
    auto printed = document::printOfficialForm(req, sampleCells());
    ASSERT_EQ(printed.result, document::kFormPrinted) << printed.status.message();
    EXPECT_EQ(printed.printed, dir.path / "form_test-001.pdf");
    EXPECT_EQ(readFile(printed.printed), readFile(*req.pdfCopy));
    EXPECT_EQ(pdfPages(readFile(printed.printed)), 1);

    // The next form of the run does not replace the first.
    req.pdfCopy.reset();
    printed = document::printOfficialForm(req, sampleCells());
    ASSERT_EQ(printed.result, document::kFormPrinted) << printed.status.message();
    EXPECT_EQ(printed.printed, dir.path / "form_test-002.pdf");

    // A copy that cannot be written is reported, the print stays.
    req.pdfCopy = dir.path / "missing" / "x.pdf";
    printed = document::printOfficialForm(req, sampleCells());
    EXPECT_EQ(printed.result, document::kFormCopyNotWritten);
    EXPECT_TRUE(fs::exists(printed.printed));

    // A form that cannot be written (a file stands where its folder should
    // be) has no copy either, though the copy's folder is fine: the run's
    // record says the copy's form was not written, not why the form failed.
    {
        document::RunFiles files;
        std::ofstream(dir.path / "zajety") << "x";
        document::OfficialFormRequest blocked = req;
        blocked.printDir = dir.path / "zajety" / "print";
        blocked.pdfCopy = dir.path / "Nowak_Anna_12345678903_PIT-11.pdf";
        EXPECT_EQ(document::printOfficialForm(blocked, sampleCells()).result, document::kFormNotWritten);
        EXPECT_FALSE(fs::exists(*blocked.pdfCopy));
        ASSERT_EQ(files.failures().size(), 2u);
        EXPECT_EQ(files.failures()[0].kind, document::FileKind::OfficialForm);
        EXPECT_EQ(files.failures()[0].why, rt::systemReason(ENOTDIR));
        EXPECT_EQ(files.failures()[1].kind, document::FileKind::PdfCopy);
        EXPECT_EQ(files.failures()[1].why, rt::fromBackquote("formularz nie zostal` zapisany"));
    }

    req.code = "M99";  // no such layout
    EXPECT_EQ(document::printOfficialForm(req, sampleCells()).result, document::kFormNoLayout);
    req.code = "..\\form_test";
    EXPECT_EQ(document::printOfficialForm(req, sampleCells()).result, document::kFormNoLayout);
}

// The runs keep most amounts as a pair of cells, whole złoty and grosze: the
// grosze box must show the second cell, not the first cell's fraction.
TEST(FormRenderer, AmountPairsTakeTheirGroszeFromTheNextCell) {
    auto layout = document::FormLayout::parse("page 1\namount 10 x=10 y=10 w=30 gx=42 gw=6 gcell=11\n");
    ASSERT_TRUE(layout) << layout.message();
    struct Case {
        rt::Value zloty, grosze;
        std::vector<std::string> want;
    } cases[] = {
        {5000.0, 55.0, {"5 000", ",", "55"}},
        {0.0, 5.0, {"0", ",", "05"}},
        {-12.0, -40.0, {"-12", ",", "40"}},
        {0.0, -25.0, {"-0", ",", "25"}},                  // the sign of -0.25 is in the grosze
        {1234.0, rt::Value(), {"1 234"}},                 // no grosze cell filled: an empty box
        {rt::Value(), rt::Value(), {}},                   // nothing: not even the comma
        {rt::Value("  bez zmian"), 99.0, {"bez zmian"}},  // a text stands as laid out
    };
    for (const auto& c : cases) {
        rt::Array cells(12);
        cells[10 - 1] = c.zloty;
        cells[11 - 1] = c.grosze;
        EXPECT_EQ(texts(document::formMarks(*layout->page(1), cells)), c.want);
    }
    EXPECT_FALSE(document::FormLayout::parse("page 1\namount 10 x=1 y=1 w=3 gcell=0\n"));
}

// The other field forms of the official layouts: whole złoty (the advances),
// a placeholder that shows as nothing, a cell preferred when it is filled,
// and the date the form was prepared.
TEST(FormRenderer, WholeBlankPreferredAndPreparedFields) {
    auto layout = document::FormLayout::parse(
        "page 1\n"
        "amount 1 x=10 y=10 w=30 whole=1\n"
        "amount 2 x=10 y=20 w=30\n"
        "text 3 x=10 y=30 w=50 blank=.\n"
        "text 4 x=10 y=40 w=50 first=5\n"
        "prepared x=10 y=50 w=30\n");
    ASSERT_TRUE(layout) << layout.message();
    struct Case {
        rt::Value c1, c2, c3, c4, c5;
        rt::Date prepared;
        std::vector<std::string> want;
    } cases[] = {
        {5386.0,
         -0.25,
         std::string(49, ' ') + ".",
         "Nazwa",
         "",
         rt::Date::fromYmd(2023, 1, 20),
         {"5 386", "-0,25", "Nazwa", "20.01.2023"}},
        {-1234.5, 7.0, "DE", "Nazwa", rt::fromBackquote("Nazwa pel`na"), {}, {"-1 235", "7,00", "DE", "Nazwa pełna"}},
    };
    for (const auto& c : cases) {
        rt::Array cells{c.c1, c.c2, c.c3, c.c4, c.c5};
        EXPECT_EQ(texts(document::formMarks(*layout->page(1), cells, c.prepared)), c.want);
    }
    EXPECT_FALSE(document::FormLayout::parse("page 1\namount 1 x=1 y=1 w=3 whole=1 gx=5\n"));
}

// "Czy drukować wartości zerowe": without it a value that reads zero leaves
// its box empty (an amount pair, a whole amount, an amount's own fraction,
// a number in a text field), while a text that says 0, a negative -0,25
// and every other value stay.
TEST(FormRenderer, ZeroValuesOnlyWhenAskedFor) {
    auto layout = document::FormLayout::parse(
        "page 1\n"
        "amount 1 x=10 y=10 w=30 gx=42 gw=6 gcell=2\n"
        "amount 3 x=10 y=20 w=30 whole=1\n"
        "amount 4 x=10 y=30 w=30\n"
        "text 5 x=10 y=40 w=30 align=R\n"
        "text 6 x=10 y=50 w=30\n");
    ASSERT_TRUE(layout) << layout.message();
    struct Case {
        rt::Array cells;
        std::vector<std::string> withZeros, withoutZeros;
    } cases[] = {
        {{0.0, 0.0, 0.4, 0.0, 0.0, "0"}, {"0", ",", "00", "0", "0,00", "0", "0"}, {"0"}},
        {{0.0, -25.0, 2.0, 0.05, 12.0, ""}, {"-0", ",", "25", "2", "0,05", "12"}, {"-0", ",", "25", "2", "0,05", "12"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(texts(document::formMarks(*layout->page(1), c.cells, {}, true)), c.withZeros);
        EXPECT_EQ(texts(document::formMarks(*layout->page(1), c.cells, {}, false)), c.withoutZeros);
    }
}

// The word that does not apply is struck through when the run fills its
// cell; an empty or blank cell leaves the caption whole.
TEST(FormRenderer, StrikeFollowsItsCell) {
    auto layout =
        document::FormLayout::parse("page 1\nstrike 1 x=14 y=8.75 w=24 width=0.25\nstrike 2 x=40 y=8.75 w=11\n");
    ASSERT_TRUE(layout) << layout.message();
    rt::Array cells{std::string(24, '_'), "   "};
    auto marks = document::formMarks(*layout->page(1), cells);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].kind, document::FormMark::Kind::Line);
    EXPECT_EQ(marks[0].x, 14);
    EXPECT_EQ(marks[0].x2, 38);
    EXPECT_EQ(marks[0].y, marks[0].y2);
    EXPECT_FALSE(document::FormLayout::parse("page 1\nstrike 1 x=1 y=1\n"));
}

namespace {

// The box numbers a layout prints: labels that begin with "<n>." (a
// caption) or are "<n>." alone (an amount box); not the numbered options
// beside a tick, nor the bold row numbers of part E.
std::vector<int> printedBoxNumbers(const document::FormLayout& l) {
    std::vector<int> numbers;
    for (const auto& p : l.pages)
        for (const auto& f : p.fields) {
            if (f.kind != document::FieldKind::Label || f.bold) continue;
            bool option = std::any_of(p.fields.begin(), p.fields.end(), [&](const document::FormField& t) {
                return t.kind == document::FieldKind::Tick && f.x - t.x > 2 && f.x - t.x < 4 &&
                       std::abs(f.y - t.y) < 0.5;
            });
            if (option) continue;
            size_t i = 0;
            while (i < f.text.size() && std::isdigit(static_cast<unsigned char>(f.text[i]))) ++i;
            if (i > 0 && i < f.text.size() && f.text[i] == '.' && (i + 1 == f.text.size() || f.text[i + 1] == ' '))
                numbers.push_back(std::stoi(f.text.substr(0, i)));
        }
    return numbers;
}

// The number of the amount box that shows a cell: the "<n>." label in the
// top left corner of the box the amount is written in.
int boxOfAmount(const document::FormLayout& l, int cell) {
    for (const auto& p : l.pages)
        for (const auto& f : p.fields) {
            if (f.kind != document::FieldKind::Amount || f.cell != cell) continue;
            int best = -1;
            double bestY = -1;
            for (const auto& g : p.fields) {
                if (g.kind != document::FieldKind::Label || g.text.empty() || g.text.back() != '.') continue;
                if (std::abs(g.x - f.x) > 1 || g.y >= f.y || f.y - g.y > 20 || g.y <= bestY) continue;
                best = std::stoi(g.text);
                bestY = g.y;
            }
            return best;
        }
    return -1;
}

}  // namespace

// The official PIT-11 layouts: every box number once, from 1 to the last
// box of the edition, parts in the order of the form, the cells the run
// fills for the form each in its place, and edition 27 numbered as its
// blank (two new rows in part E, everything after them moved on).
TEST(OfficialLayouts, Pit11BoxesPartsAndCells) {
    struct Case {
        const char* code;
        int lastBox;
        std::vector<std::pair<int, int>> amountBoxes;  // cell -> box
    } cases[] = {
        {"M25",
         89,
         {{34, 29},
          {42, 31},
          {52, 43},
          {97, 64},
          {103, 68},
          {179, 69},
          {189, 74},
          {131, 75},
          {142, 82},
          {144, 83},
          {195, 88}}},
        {"M26", 89, {{97, 64}, {177, 65}, {99, 66}, {101, 67}, {183, 71}, {134, 77}, {191, 86}}},
        {"M27", 96, {{34, 29},  {42, 31},  {52, 43},  {87, 60},  {83, 62},  {97, 70},  {177, 71},
                     {99, 72},  {101, 73}, {103, 74}, {179, 75}, {181, 76}, {183, 77}, {185, 78},
                     {187, 79}, {189, 80}, {131, 81}, {134, 83}, {137, 85}, {140, 87}, {142, 88},
                     {144, 89}, {112, 90}, {114, 91}, {191, 92}, {193, 93}, {195, 94}}},
    };
    // Cells of the box vector that the official form does not show: the
    // payer's address (the form has none), the taxpayer's NIP and PESEL
    // apart (the form shows the one chosen, cell 120), the post office
    // (no such box) and the contribution totals kept for older forms.
    std::set<int> notShown = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 21, 31, 104, 105, 106, 107, 108, 109, 110, 111};
    std::set<int> empty = {47, 48, 49, 50, 51, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68,
                           76, 77, 78, 79, 80, 81, 82, 90, 91, 92, 93, 94, 95, 96, 198};
    for (const auto& c : cases) {
        auto l = document::FormLayout::load(fs::path(TORVELA_SOURCE_DIR) / "data" / "forms" /
                                            (std::string(c.code) + ".txt"));
        ASSERT_TRUE(l) << c.code << ": " << l.message();
        auto numbers = printedBoxNumbers(*l);
        std::vector<int> want(static_cast<size_t>(c.lastBox));
        for (int i = 0; i < c.lastBox; ++i) want[static_cast<size_t>(i)] = i + 1;
        std::vector<int> sorted = numbers;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, want) << c.code << ": each box once, none missing";

        std::string parts;
        std::set<int> cells;
        for (const auto& p : l->pages)
            for (const auto& f : p.fields) {
                if (f.kind == document::FieldKind::Label && f.bold && f.text.size() > 2 && f.text[1] == '.' &&
                    f.text[0] >= 'A' && f.text[0] <= 'Z')
                    parts += f.text[0];
                if (f.cell) cells.insert(f.cell);
                if (f.groszeCell) cells.insert(f.groszeCell);
                if (f.firstCell) cells.insert(f.firstCell);
            }
        EXPECT_EQ(parts, "ABCDEFG") << c.code;
        for (int cell = 1; cell <= 199; ++cell)
            if (!notShown.count(cell) && !empty.count(cell)) {
                EXPECT_TRUE(cells.count(cell)) << c.code << " cell " << cell;
            }
        for (int cell : empty) EXPECT_FALSE(cells.count(cell)) << c.code << " empty cell " << cell;
        for (auto [cell, box] : c.amountBoxes) EXPECT_EQ(boxOfAmount(*l, cell), box) << c.code << " cell " << cell;
    }
}
