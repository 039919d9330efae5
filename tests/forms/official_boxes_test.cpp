// Every box of every official-form layout shows its own cell.  Each cell
// of the box vector gets a value of its own (an amount reads its cell's
// number, its grosze the number of its grosze cell; a text "T" and its
// number; a comb "K" and its number; a tick its cross), the form is
// rendered and read back word by word with pdftotext -bbox, and each value
// is found in the box (the smallest frame of the form's drawing around it,
// numbered when its top left corner carries its number) that the layout's
// own coordinates put its field in: every box shows exactly the values of
// its fields, and no value stands outside a box.  Where the boxes carry the
// numbers of the form's e-declaration (the PIT-11, PIT-4R, PIT-8AR, PIT-40
// and PIT-8C), box n must show the cell that position P_n is built from:
// by the declarations' own position lists where they are data, and by a
// table of the PIT-40's positions of its own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/form_layout.h"
#include "document/form_renderer.h"
#include "document/form_template.h"
#include "document/official_layouts.h"
#include "forms/kit/editions.h"
#include "forms/pit11/pit11_edition_table.h"
#include "forms/pit40/pit40_edition_table.h"
#include "forms/pit4r/pit4r_edition_table.h"
#include "forms/pit8ar/pit8ar_edition_table.h"
#include "forms/pit8c/pit8c_edition_table.h"
#include "support/files.h"
#include "support/layout_cells.h"

namespace fs = std::filesystem;

namespace {

constexpr double kPtPerMm = 72.0 / 25.4;

struct Word {
    int page;  // 0-based, in the layout's page order
    double x0, y0, x1, y1;
    std::string text;
};

std::vector<Word> pdfWords(const fs::path& pdf) {
    std::vector<Word> words;
    const std::string xhtml =
        layouttest::commandOutput("/usr/bin/pdftotext -bbox '" + pdf.string() + "' - 2>/dev/null");
    static const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    int page = -1;
    std::istringstream in(xhtml);
    for (std::string line; std::getline(in, line);) {
        if (line.find("<page ") != std::string::npos) ++page;
        std::smatch m;
        if (!std::regex_search(line, m, word)) continue;
        auto mm = [&](int i) { return std::stod(m[i]) / kPtPerMm; };
        words.push_back({page, mm(1), mm(2), mm(3), mm(4), m[5]});
    }
    return words;
}

// A box of a page: a frame of the form's drawing, numbered when its top
// left corner carries its number (0: a frame without a number, such as the
// persons the program keeps).
struct NumberedBox {
    int page;
    int number;
    double x0, y0, x1, y1;
    bool contains(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    double area() const { return (x1 - x0) * (y1 - y0); }
};

std::vector<NumberedBox> numberedBoxes(const document::FormLayout& layout) {
    std::vector<NumberedBox> boxes;
    static const std::regex number(R"(^([0-9]+)\.( |$))");
    for (size_t p = 0; p < layout.pages.size(); ++p) {
        const auto& fields = layout.pages[p].fields;
        for (const auto& r : fields) {
            // The squares of a comb or a tick are parts of their box.
            if (r.kind != document::FieldKind::Rect || r.w < 10) continue;
            NumberedBox box{static_cast<int>(p), 0, r.x, r.y, r.x + r.w, r.y + r.h};
            // The caption that starts at the frame's corner names it.
            for (const auto& l : fields) {
                std::smatch m;
                if (l.kind != document::FieldKind::Label || !std::regex_search(l.text, m, number)) continue;
                if (l.x < r.x || l.x > r.x + 2.5 || l.y < r.y || l.y > r.y + 3.5) continue;
                box.number = std::stoi(m[1]);
                break;
            }
            boxes.push_back(box);
        }
    }
    return boxes;
}

// The smallest box of the page around the point; nullptr: none.
const NumberedBox* boxAt(const std::vector<NumberedBox>& boxes, int page, double x, double y) {
    const NumberedBox* best = nullptr;
    for (const auto& b : boxes)
        if (b.page == page && b.contains(x, y) && (!best || b.area() < best->area())) best = &b;
    return best;
}

// The values of the cells: every cell its own.
rt::Value amountOf(int cell) { return rt::Value(static_cast<double>(cell)); }
std::string textOf(int cell) { return "T" + std::to_string(cell); }
// A comb's value fits its boxes: "K" and the cell's number, or as many of
// the number's last digits as there are boxes.
std::string combOf(int cell, int boxes) {
    std::string s = "K" + std::to_string(cell);
    return static_cast<int>(s.size()) <= boxes ? s : s.substr(s.size() - static_cast<size_t>(boxes));
}
std::string groszeOf(int cell) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02d", cell % 100);
    return buf;
}
// The złoty as the form groups them ("1 234").
std::string zlotyOf(int cell) {
    std::string d = std::to_string(cell), out;
    for (size_t i = 0; i < d.size(); ++i) {
        if (i > 0 && (d.size() - i) % 3 == 0) out += ' ';
        out += d[i];
    }
    return out;
}

// The box vector of a layout: each cell by the kind of the field that
// shows it; every tick cell marked with `option`.
rt::Array cellsOf(const document::FormLayout& layout, int option) {
    return support::layoutCells(layout, [option](const document::FormField& f, int c) -> std::optional<rt::Value> {
        switch (f.kind) {
            case document::FieldKind::Text:
                if (c == f.cell || c == f.firstCell) return rt::Value(textOf(c));
                break;
            case document::FieldKind::Amount:
                if (c == f.cell || c == f.groszeCell) return amountOf(c);
                break;
            case document::FieldKind::Tick:
                if (c == f.cell) return rt::Value("@" + std::to_string(option));
                break;
            case document::FieldKind::Comb:
                if (c == f.cell) return rt::Value(combOf(f.cell, f.boxes));
                break;
            case document::FieldKind::Strike:
                if (c == f.cell) return rt::Value("_");
                break;
            default: break;
        }
        return std::nullopt;
    });
}

// What a field shows, blanks left out; empty for a field that shows no
// text (a strike, a tick of another option, a drawing).
std::string shownBy(const document::FormField& f, int option) {
    auto noBlanks = [](std::string s) {
        s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
        return s;
    };
    switch (f.kind) {
        case document::FieldKind::Text: return textOf(f.firstCell ? f.firstCell : f.cell);
        case document::FieldKind::Amount:
            if (f.whole) return noBlanks(zlotyOf(f.cell));
            return noBlanks(zlotyOf(f.cell)) + "," + (f.groszeCell ? groszeOf(f.groszeCell) : std::string("00"));
        case document::FieldKind::Tick: return f.option == option ? "X" : "";
        case document::FieldKind::Comb: return combOf(f.cell, f.boxes);
        default: return {};
    }
}

// Where a field's value stands: inside its złoty box, comb or cross, just
// above the baseline.
std::pair<double, double> anchorOf(const document::FormField& f) {
    switch (f.kind) {
        case document::FieldKind::Tick: return {f.x, f.y - 1};
        case document::FieldKind::Comb: return {f.x + f.pitch / 2, f.y - 1};
        default: return {f.x + std::max(f.w, 1.0) / 2, f.y - 1};
    }
}

// A rendered form: per box what it shows (its words in reading order,
// blanks left out), and the words that stand in no box.
struct Reading {
    std::map<const NumberedBox*, std::string> shown;
    std::vector<Word> loose;
};

Reading read(const std::vector<NumberedBox>& boxes, const std::vector<Word>& words, const std::vector<Word>& blank) {
    auto sameAs = [](const Word& a, const Word& b) {
        return a.page == b.page && a.text == b.text && std::fabs(a.x0 - b.x0) < 0.2 && std::fabs(a.y0 - b.y0) < 0.2;
    };
    std::vector<Word> values;
    for (const Word& w : words)
        if (std::none_of(blank.begin(), blank.end(), [&](const Word& b) { return sameAs(w, b); })) values.push_back(w);
    // Reading order: by line (a line is a few tenths of a millimetre
    // high), then from the left.
    std::sort(values.begin(), values.end(), [](const Word& a, const Word& b) {
        if (a.page != b.page) return a.page < b.page;
        if (std::fabs(a.y1 - b.y1) > 0.8) return a.y1 < b.y1;
        return a.x0 < b.x0;
    });
    Reading r;
    for (const Word& w : values) {
        if (const NumberedBox* b = boxAt(boxes, w.page, (w.x0 + w.x1) / 2, (w.y0 + w.y1) / 2)) r.shown[b] += w.text;
        else r.loose.push_back(w);
    }
    return r;
}

std::string describe(const NumberedBox& b) {
    char at[64];
    std::snprintf(at, sizeof at, " at %.1f,%.1f on page %d", b.x0, b.y0, b.page + 1);
    return (b.number ? "box " + std::to_string(b.number) : std::string("the frame")) + at;
}

// A box's values without the commas between złoty and grosze, which the
// blank of some forms prints itself.
std::string withoutCommas(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ','), s.end());
    return s;
}

// The cells a box must show, by the number of its e-declaration position:
// "34,35" for a pair (złoty and grosze), "46" for one cell.
using DeclaredBoxes = std::map<int, std::string>;

DeclaredBoxes pit11Boxes(const forms::pit11::Pit11Edition& e) {
    DeclaredBoxes d;
    if (!e.positions) return d;
    for (const auto& p : *e.positions) {
        const int n = std::stoi(e.positionName(p.number).substr(2));
        switch (p.kind) {
            case forms::pit11::XmlPosition::Kind::Pair:
                d[n] = std::to_string(p.cell) + "," + std::to_string(p.cell + 1);
                break;
            case forms::pit11::XmlPosition::Kind::Whole:
            case forms::pit11::XmlPosition::Kind::Text: d[n] = std::to_string(p.cell); break;
        }
    }
    return d;
}

// The layouts whose boxes carry the numbers of an e-declaration, with the
// boxes that declaration fills from the box vector.
std::map<std::string, DeclaredBoxes> declaredBoxes() {
    std::map<std::string, DeclaredBoxes> all;
    for (const auto* e = forms::pit11::kEditions.data();
         e != forms::pit11::kEditions.data() + forms::pit11::kEditions.size(); ++e)
        if (e->positions) all[e->formCode] = pit11Boxes(*e);
    for (const auto& e : forms::pit4r::kEditions) {
        DeclaredBoxes& d = all[e.formCode];
        for (const auto& run : e.items)
            for (int n = run.first; n <= run.last; ++n) d[n] = std::to_string(n + run.offset);
    }
    for (const auto& e : forms::pit8ar::kEditions) {
        DeclaredBoxes& d = all[e.formCode];
        for (const auto& run : e.boxes)
            for (int n = run.first; n <= run.last; ++n) {
                const int c = static_cast<int>(run.firstCell) + (run.pair ? 2 : 1) * (n - run.first);
                d[n] = run.pair ? std::to_string(c) + "," + std::to_string(c + 1) : std::to_string(c);
            }
    }
    // The PIT-40 declaration of edition 22, box by box (the builder walks
    // the cells): the numbers of the layouts with the residence, whose four
    // boxes come before these; the layouts without it (19, 20) number them
    // four lower, as edition 20's declaration does.
    const struct {
        int box, cell;
        bool pair;
    } pit40[] = {
        {29, 36, true},  {30, 38, true},  {31, 44, true},   {32, 46, false}, {33, 40, true},   {34, 42, true},
        {35, 47, true},  {36, 49, true},  {37, 51, false},  {38, 52, true},  {39, 54, true},   {40, 56, false},
        {41, 57, true},  {42, 59, true},  {43, 61, false},  {44, 62, true},  {45, 64, true},   {46, 66, true},
        {47, 68, false}, {48, 123, true}, {49, 73, true},   {50, 75, false}, {51, 69, true},   {52, 71, true},
        {53, 76, true},  {54, 78, true},  {55, 80, true},   {56, 82, false}, {57, 83, true},   {58, 85, true},
        {59, 87, true},  {60, 89, false}, {61, 90, true},   {62, 92, true},  {63, 94, true},   {64, 96, false},
        {65, 97, true},  {66, 99, false}, {67, 100, true},  {68, 102, true}, {69, 104, true},  {70, 106, true},
        {71, 108, true}, {72, 110, true}, {73, 112, false}, {74, 113, true}, {75, 115, false},
    };
    for (const auto& e : forms::pit40::kEditions) {
        const int shift = e.residence ? 0 : 4;
        for (const auto& b : pit40)
            all[e.formCode][b.box - shift] =
                b.pair ? std::to_string(b.cell) + "," + std::to_string(b.cell + 1) : std::to_string(b.cell);
    }
    // The PIT-8C: the three kinds of income (a name and its amount) from
    // box 24, their total in box 30.
    for (const auto& e : forms::pit8c::kEditions) {
        DeclaredBoxes& d = all[e.formCode];
        for (int k = 0; k < static_cast<int>(forms::pit8c::cells::kKinds); ++k) {
            const int name = static_cast<int>(forms::pit8c::cells::kFirstKind) + 3 * k;
            d[24 + 2 * k] = std::to_string(name);
            d[25 + 2 * k] = std::to_string(name + 1) + "," + std::to_string(name + 2);
        }
        const int total = static_cast<int>(forms::pit8c::cells::kKindsTotal);
        d[30] = std::to_string(total) + "," + std::to_string(total + 1);
    }
    return all;
}

}  // namespace

TEST(OfficialBoxes, EveryBoxShowsItsOwnCell) {
    if (!fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    const support::TempDir tmp;  // removed however the test ends
    const fs::path& dir = tmp.path;
    const auto declared = declaredBoxes();
    const auto files = layouttest::layoutFiles();
    std::set<std::string> codes;
    for (const fs::path& file : files) codes.insert(file.stem().string());
    for (const auto& [code, boxes] : declared) ASSERT_TRUE(codes.count(code)) << "no layout " << code;
    for (const fs::path& file : files) {
        const std::string code = file.stem().string();
        SCOPED_TRACE(code);
        auto layout = document::FormLayout::load(file);
        ASSERT_TRUE(layout) << layout.message();
        auto blankForm = document::FormTemplate::build(*layout, 0, 0);
        ASSERT_TRUE(blankForm);
        const auto boxes = numberedBoxes(*layout);
        int options = 1;
        for (const auto& p : layout->pages)
            for (const auto& f : p.fields)
                if (f.kind == document::FieldKind::Tick) options = std::max(options, f.option);
        document::FormRenderOptions opt;
        opt.prepared = rt::Date::fromYmd(2023, 12, 31);
        auto wordsOf = [&](const rt::Array& cells) {
            const fs::path pdf = dir / (code + ".pdf");
            auto bytes = blankForm->render(cells, opt);
            EXPECT_TRUE(bytes);
            std::ofstream(pdf, std::ios::binary) << bytes.value_or("");
            return pdfWords(pdf);
        };
        const auto blank = wordsOf(rt::Array());
        // The cells each box shows, by the layout's fields ("34,35": złoty
        // and grosze); the reading below holds the form to them.
        std::map<const NumberedBox*, std::set<std::string>> cellsShown;
        for (int option = 1; option <= options; ++option) {
            SCOPED_TRACE("ticks of option " + std::to_string(option));
            struct Placed {
                double y, x;
                std::string shown, cells;
            };
            std::map<const NumberedBox*, std::vector<Placed>> fields;
            for (size_t p = 0; p < layout->pages.size(); ++p)
                for (const auto& f : layout->pages[p].fields) {
                    const std::string s = shownBy(f, option);
                    if (s.empty()) continue;
                    const auto [x, y] = anchorOf(f);
                    const NumberedBox* b = boxAt(boxes, static_cast<int>(p), x, y);
                    if (!b) {
                        ADD_FAILURE() << "cell " << f.cell << " (" << s << ") stands in no box, page " << p + 1;
                        continue;
                    }
                    std::string cells = std::to_string(f.cell);
                    if (f.kind == document::FieldKind::Amount && !f.whole && f.groszeCell)
                        cells += "," + std::to_string(f.groszeCell);
                    fields[b].push_back({y, x, s, cells});
                }
            const Reading r = read(boxes, wordsOf(cellsOf(*layout, option)), blank);
            for (const Word& w : r.loose)
                ADD_FAILURE() << "\"" << w.text << "\" on page " << w.page + 1 << " at " << w.x0 << "," << w.y0
                              << " stands in no box";
            for (const auto& b : boxes) {
                std::string want;
                auto fs = fields[&b];
                std::sort(fs.begin(), fs.end(), [](const Placed& a, const Placed& c) {
                    if (std::fabs(a.y - c.y) > 0.8) return a.y < c.y;
                    return a.x < c.x;
                });
                for (const Placed& f : fs) {
                    want += f.shown;
                    cellsShown[&b].insert(f.cells);
                }
                auto it = r.shown.find(&b);
                EXPECT_EQ(withoutCommas(it == r.shown.end() ? std::string() : it->second), withoutCommas(want))
                    << describe(b);
            }
        }
        // The declaration's positions: box n shows the cell of P_n.
        auto d = declared.find(code);
        if (d == declared.end()) continue;
        for (const auto& [n, cell] : d->second) {
            bool numbered = false, shows = false;
            for (const auto& b : boxes)
                if (b.number == n) {
                    numbered = true;
                    shows = shows || cellsShown[&b].count(cell);
                }
            EXPECT_TRUE(shows) << "box " << n << " does not show P_" << n << "'s cell (" << cell << ")"
                               << (numbered ? "" : ": no box has that number");
        }
    }
}
