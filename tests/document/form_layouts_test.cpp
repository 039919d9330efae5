// Every official-form layout of data/forms filled to the brim: each cell of
// the box vector with a long text or a large amount, as its field takes it,
// rendered to PDF and read back word by word with pdftotext -bbox.  No two
// words may overlap, no word may cross the edge of a box or a line of the
// form, and every word stays on the page.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/form_layout.h"
#include "document/form_renderer.h"
#include "document/form_template.h"
#include "official_layouts.h"
#include "rt/codepage.h"
#include "support/files.h"
#include "support/layout_cells.h"

namespace fs = std::filesystem;
using layouttest::commandOutput;
using layouttest::layoutFiles;

namespace {

constexpr double kPtPerMm = 72.0 / 25.4;

struct Box {
    double x0, y0, x1, y1;  // mm
};

struct Word {
    int page;  // 0-based
    Box box;
    std::string text;
};

// The words of a PDF with their boxes in mm, as pdftotext -bbox reads them.
std::vector<Word> pdfWords(const fs::path& pdf) {
    std::vector<Word> words;
    const std::string xhtml = commandOutput("/usr/bin/pdftotext -bbox '" + pdf.string() + "' - 2>/dev/null");
    static const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    int page = -1;
    std::istringstream in(xhtml);
    for (std::string line; std::getline(in, line);) {
        if (line.find("<page ") != std::string::npos) ++page;
        std::smatch m;
        if (!std::regex_search(line, m, word)) continue;
        auto mm = [&](int i) { return std::stod(m[i]) / kPtPerMm; };
        words.push_back({page, {mm(1), mm(2), mm(3), mm(4)}, m[5]});
    }
    return words;
}

// A text that fills any field: long, wide letters, Polish ones among them.
const std::string& longText() {
    static const std::string t = rt::utf8ToCp852(
        "WĄŻ ŹDŹBŁO MĘŻNY GÓRAL WŁÓCZYKIJ ŚWIĘTOKRZYSKIE WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"
        "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    return t;
}

// The box vector a layout's fields take, every cell filled to the brim;
// ticks all marked with `option`.
rt::Array fullCells(const document::FormLayout& layout, int option) {
    return support::layoutCells(layout, [option](const document::FormField& f, int c) -> std::optional<rt::Value> {
        switch (f.kind) {
            case document::FieldKind::Text:
                if (c == f.cell || c == f.firstCell) return rt::Value(longText());
                break;
            case document::FieldKind::Amount:
                if (c == f.cell) return rt::Value(-99999999.0);
                if (c == f.groszeCell) return rt::Value(-99.0);
                break;
            case document::FieldKind::Tick:
                if (c == f.cell) return rt::Value("@" + std::to_string(option));
                break;
            case document::FieldKind::Comb:
                if (c == f.cell) return rt::Value(std::string(static_cast<size_t>(f.boxes), 'W'));
                break;
            case document::FieldKind::Strike:
                if (c == f.cell) return rt::Value(std::string(24, '_'));
                break;
            default: break;
        }
        return std::nullopt;
    });
}

bool overlap(const Box& a, const Box& b, double tol) {
    return a.x0 + tol < b.x1 && b.x0 + tol < a.x1 && a.y0 + tol < b.y1 && b.y0 + tol < a.y1;
}

bool inside(const Box& inner, const Box& outer, double tol) {
    return inner.x0 + tol >= outer.x0 && inner.x1 - tol <= outer.x1 && inner.y0 + tol >= outer.y0 &&
           inner.y1 - tol <= outer.y1;
}

// Whether the segment crosses the box (Liang-Barsky clipping).
bool segmentCrosses(double x0, double y0, double x1, double y1, const Box& b) {
    double t0 = 0, t1 = 1, dx = x1 - x0, dy = y1 - y0;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {x0 - b.x0, b.x1 - x0, y0 - b.y0, b.y1 - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

std::string describe(const Word& w) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "page %d \"%s\" [%.1f %.1f %.1f %.1f]", w.page + 1, w.text.c_str(), w.box.x0,
                  w.box.y0, w.box.x1, w.box.y1);
    return buf;
}

}  // namespace

TEST(OfficialLayouts, FullBoxesStayInsideAndApart) {
    if (!fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    const support::TempDir tmp;  // removed however the test ends
    const fs::path& dir = tmp.path;
    const auto files = layoutFiles();
    ASSERT_GE(files.size(), 15u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        auto layout = document::FormLayout::load(file);
        ASSERT_TRUE(layout) << layout.message();
        auto blank = document::FormTemplate::build(*layout, 0, 0);
        ASSERT_TRUE(blank);
        int options = 1;
        for (const auto& p : layout->pages)
            for (const auto& f : p.fields)
                if (f.kind == document::FieldKind::Tick) options = std::max(options, f.option);
        for (int option = 1; option <= options; ++option) {
            const fs::path pdf = dir / (file.stem().string() + ".pdf");
            document::FormRenderOptions opt;
            opt.prepared = rt::Date::fromYmd(2023, 12, 31);
            // As the printer puts it together from the layout's blank.
            auto bytes = blank->render(fullCells(*layout, option), opt);
            ASSERT_TRUE(bytes);
            std::ofstream(pdf, std::ios::binary) << *bytes;
            const auto words = pdfWords(pdf);
            ASSERT_FALSE(words.empty());
            for (size_t i = 0; i < words.size(); ++i) {
                const Word& w = words[i];
                const document::FormPage& page = layout->pages[static_cast<size_t>(w.page)];
                EXPECT_TRUE(inside(w.box, {5, 3, layout->widthMm - 5, layout->heightMm - 3}, 0))
                    << "off the page: " << describe(w);
                for (size_t j = i + 1; j < words.size(); ++j)
                    if (words[j].page == w.page && overlap(w.box, words[j].box, 0.05))
                        ADD_FAILURE() << "overlap: " << describe(w) << " and " << describe(words[j]);
                for (const auto& f : page.fields) {
                    if (f.kind == document::FieldKind::Rect) {
                        const Box r{f.x, f.y, f.x + f.w, f.y + f.h};
                        if (overlap(w.box, r, 0.05) && !inside(w.box, r, 0.05))
                            ADD_FAILURE()
                                << "across the edge of the box at " << f.x << "," << f.y << ": " << describe(w);
                    } else if (f.kind == document::FieldKind::Line) {
                        const Box shrunk{w.box.x0 + 0.05, w.box.y0 + 0.05, w.box.x1 - 0.05, w.box.y1 - 0.05};
                        if (segmentCrosses(f.x, f.y, f.x2, f.y2, shrunk))
                            ADD_FAILURE() << "across the line at " << f.x << "," << f.y << ": " << describe(w);
                    }
                }
            }
        }
    }
}
