// The blank drawn once (form_template.h) and the forms printed deferred:
// a form put together from its blank reads exactly as the form drawn
// whole, a value the blank's fonts cannot carry is drawn whole, and the
// forms of a walk come out in print order, copied and spooled, with what
// failed told at the end.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "document/atomic_writes.h"
#include "document/form_layout.h"
#include "document/form_renderer.h"
#include "document/form_template.h"
#include "document/official_form.h"
#include "document/run_files.h"
#include "official_layouts.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/path.h"
#include "support/files.h"

namespace fs = std::filesystem;
using layouttest::commandOutput;
using layouttest::layoutFiles;

namespace {

using support::readFile;
using support::TempDir;

// The text of a PDF as pdftotext reads it, in reading order and, with
// `laidOut`, also laid out (a column there is a fraction of a point wide:
// the forms printed at the origin of the page read alike to the column).
std::string pdfText(const fs::path& dir, const std::string& pdf, bool laidOut = true) {
    const fs::path file = dir / "text.pdf";
    std::ofstream(file, std::ios::binary) << pdf;
    std::string text = commandOutput("/usr/bin/pdftotext '" + file.string() + "' - 2>/dev/null");
    if (laidOut) text += commandOutput("/usr/bin/pdftotext -layout '" + file.string() + "' - 2>/dev/null");
    return text;
}

// A box vector a layout's fields take: names with Polish letters and the
// characters a PDF string must escape, amounts with grosze, ticks, combs,
// struck words.
rt::Array sampleCells(const document::FormLayout& layout) {
    int last = 0;
    for (const auto& p : layout.pages)
        for (const auto& f : p.fields) last = std::max({last, f.cell, f.groszeCell, f.firstCell});
    rt::Array cells(static_cast<size_t>(last));
    int n = 0;
    for (const auto& p : layout.pages)
        for (const auto& f : p.fields) {
            auto set = [&](int c, rt::Value v) {
                if (c > 0) cells[static_cast<size_t>(c) - 1] = std::move(v);
            };
            ++n;
            switch (f.kind) {
                case document::FieldKind::Text:
                    set(f.cell, rt::utf8ToCp852("Żółć (Müller) \\ Śląsk nr " + std::to_string(n)));
                    break;
                case document::FieldKind::Amount:
                    set(f.cell, rt::Value(12345.0 * n));
                    set(f.groszeCell, rt::Value(n % 100));
                    break;
                case document::FieldKind::Tick: set(f.cell, rt::Value("@" + std::to_string(1 + n % 2))); break;
                case document::FieldKind::Comb:
                    set(f.cell, rt::Value(std::string(static_cast<size_t>(f.boxes), '7')));
                    break;
                case document::FieldKind::Strike: set(f.cell, rt::Value(std::string(n % 2 ? 12 : 0, '_'))); break;
                default: break;
            }
        }
    return cells;
}

}  // namespace

TEST(FormTemplate, EveryLayoutReadsAsDrawnWhole) {
    if (!fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    TempDir dir;
    for (const fs::path& file : layoutFiles()) {
        SCOPED_TRACE(file.filename().string());
        auto layout = document::FormLayout::load(file);
        ASSERT_TRUE(layout) << layout.message();
        auto blank = document::FormTemplate::build(*layout, 0, 0);
        ASSERT_TRUE(blank);
        document::FormRenderOptions opt;
        opt.title = rt::utf8ToCp852("PIT-11 wzór nr (27)");
        opt.prepared = rt::Date::fromYmd(2023, 1, 20);
        const rt::Array cells = sampleCells(*layout);
        for (bool zeros : {true, false}) {
            opt.zeroValues = zeros;
            auto quick = blank->render(cells, opt);
            auto whole = document::drawFormPdf(*layout, cells, opt);
            ASSERT_TRUE(quick);
            ASSERT_TRUE(whole) << whole.message();
            EXPECT_EQ(pdfText(dir.path, *quick), pdfText(dir.path, *whole));
        }
        if (layout->pages.size() > 1) {
            opt.pages = {layout->pages.back().number};
            auto one = blank->render(cells, opt);
            ASSERT_TRUE(one);
            EXPECT_EQ(pdfText(dir.path, *one), pdfText(dir.path, *document::drawFormPdf(*layout, cells, opt)));
            opt.pages = {99};
            EXPECT_FALSE(blank->render(cells, opt));
            opt.pages.clear();
        }
        // A printing origin kept for the form moves the blank and the values.
        opt.originXmm = 1.5;
        opt.originYmm = -2;
        auto moved = document::FormTemplate::build(*layout, 1.5, -2);
        ASSERT_TRUE(moved);
        auto quick = moved->render(cells, opt);
        ASSERT_TRUE(quick);
        EXPECT_EQ(pdfText(dir.path, *quick, false),
                  pdfText(dir.path, *document::drawFormPdf(*layout, cells, opt), false));
    }
}

// A character the blank's fonts do not carry (a box-drawing sign of code
// page 852): the blank answers nothing, and the printer draws that form
// whole, the sign in it.
// The numbers of a form's values read as printf writes them ("%.3f" less
// its trailing zeros, under a half thousandth 0): halves of a thousandth
// rounded as printf rounds them, signs, whole numbers, and a sweep over the
// sizes of a page.
TEST(FormTemplate, NumbersAreWrittenAsPrintfWritesThem) {
    auto printf3 = [](double v) {
        char buf[64];
        int n = std::snprintf(buf, sizeof buf, "%.3f", std::abs(v) < 0.0005 ? 0.0 : v);
        while (n > 0 && buf[n - 1] == '0') --n;
        if (n > 0 && buf[n - 1] == '.') --n;
        return std::string(buf, static_cast<size_t>(n));
    };
    auto written = [](double v) {
        std::string s;
        document::appendPdfNumber(s, v);
        return s;
    };
    for (double v : {0.0, -0.0, 0.0004999, -0.0004999, 0.0005, -0.0005, 0.0015, 0.0625, -0.0625, 1.0, -1.0, 10.5,
                     841.89, 595.2756, 2.8346456692913384, 1e6, -123456.7895, 0.1 + 0.2, 1e15})
        EXPECT_EQ(written(v), printf3(v)) << v;
    unsigned long long x = 88172645463325252ULL;
    for (int i = 0; i < 200000; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        const double v = (static_cast<double>(x % 2000000001ULL) - 1e9) / 1e6 * ((i % 3) ? 1.0 : 0.001);
        ASSERT_EQ(written(v), printf3(v)) << v;
    }
    for (int t = -20000; t <= 20000; ++t) {  // every half thousandth below 10
        const double v = (2.0 * t + 1) / 2000.0;
        ASSERT_EQ(written(v), printf3(v)) << v;
    }
}

TEST(FormTemplate, AValueTheFontsLackIsDrawnWhole) {
    if (!fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    TempDir dir;
    const fs::path layouts = dir.path / "layouts";
    fs::create_directories(layouts);
    std::ofstream(layouts / "T1.txt") << "page 1\nlabel x=10 y=10 text=\"Nazwisko\"\ntext 1 x=10 y=20 w=100\n";
    auto layout = document::FormLayout::load(layouts / "T1.txt");
    ASSERT_TRUE(layout);
    auto blank = document::FormTemplate::build(*layout, 0, 0);
    ASSERT_TRUE(blank);
    rt::Array cells{std::string("Nowak \xc9")};  // code page 852: ╔
    EXPECT_FALSE(blank->render(cells, {}));
    document::OfficialFormRequest req;
    req.code = "T1";
    req.layoutDir = layouts;
    req.printDir = dir.path / "print";
    fs::create_directories(req.printDir);
    auto printed = document::printOfficialForm(req, cells);
    ASSERT_EQ(printed.result, document::kFormPrinted) << printed.status.message();
    EXPECT_NE(pdfText(dir.path, readFile(printed.printed)).find("Nowak ╔"), std::string::npos);
}

// Deferred: the names are given in print order at once, the files come when
// the forms are finished (a later print writes those already drawn), each
// with its copy and handed to the spooler in print order; a form that
// cannot be written is told by finishOfficialForms, not by the print.
// A run that prints its one form after the walk has the blank drawn on
// another core meanwhile: the form is the one drawn without it, whether the
// print comes while the blank is drawn or after.
TEST(OfficialForm, APreparedBlankGivesTheSameForm) {
    TempDir dir;
    const char* layout =
        "page 1\nlabel x=10 y=10 text=\"DOWÓD WEWNĘTRZNY\"\nrect x=10 y=14 w=80 h=10\n"
        "amount 1 x=10 y=20 w=40\ntext 2 x=10 y=30 w=60\n";
    rt::Array cells{rt::Value(1234.5), rt::Value(std::string("Pl`atnik"))};
    auto printFrom = [&](const std::string& name, bool prepare) {
        const fs::path layouts = dir.path / name, print = dir.path / (name + "_print");
        fs::create_directories(print);
        if (fs::create_directories(layouts)) std::ofstream(layouts / "T3.txt") << layout;
        if (prepare) document::prepareOfficialForm(layouts, "T3", 0, 0);
        document::OfficialFormRequest req;
        req.code = "T3";
        req.layoutDir = layouts;
        req.printDir = print;
        auto printed = document::printOfficialForm(req, cells);
        EXPECT_EQ(printed.result, document::kFormPrinted) << printed.status.message();
        return readFile(printed.printed);
    };
    const std::string drawn = printFrom("plain", false);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(printFrom("prepared", true), drawn);
    // Prepared twice well before the print, and a layout that is not
    // there: nothing to prepare.
    const fs::path early = dir.path / "early";
    fs::create_directories(early);
    std::ofstream(early / "T3.txt") << layout;
    document::prepareOfficialForm(early, "T3", 0, 0);
    document::prepareOfficialForm(early, "T3", 0, 0);
    document::prepareOfficialForm(dir.path / "none", "T3", 0, 0);
    EXPECT_EQ(printFrom("early", false), drawn);
}

TEST(OfficialForm, DeferredFormsComeOutInPrintOrder) {
    TempDir dir;
    const fs::path layouts = dir.path / "layouts", print = dir.path / "print", copies = dir.path / "copies";
    for (const auto& d : {layouts, print, copies}) fs::create_directories(d);
    std::ofstream(layouts / "T2.txt") << "page 1\nlabel x=10 y=10 text=\"Kwota\"\namount 1 x=10 y=20 w=40\n";
    const fs::path spooler = dir.path / "spool.sh", log = dir.path / "spooled.txt";
    std::ofstream(spooler) << "#!/bin/sh\nbasename \"$1\" >> '" << log.string() << "'\n";
    fs::permissions(spooler, fs::perms::owner_all);

    rt::CachedListings run;  // the forms of one walk
    document::OfficialFormRequest req;
    req.code = "T2";
    req.layoutDir = layouts;
    req.printDir = print;
    req.deferred = true;
    req.spooler.command = spooler.string();
    std::vector<fs::path> names;
    for (int i = 1; i <= 5; ++i) {
        req.pdfCopy = copies / ("kopia" + std::to_string(i) + ".pdf");
        auto printed = document::printOfficialForm(req, rt::Array{rt::Value(1000.0 * i)});
        ASSERT_EQ(printed.result, document::kFormPrinted);
        names.push_back(printed.printed);
    }
    EXPECT_TRUE(document::finishOfficialForms().empty());
    for (int i = 1; i <= 5; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "T2-%03d.pdf", i);
        EXPECT_EQ(names[static_cast<size_t>(i) - 1], print / name);
        ASSERT_TRUE(fs::exists(print / name));
        EXPECT_EQ(readFile(print / name), readFile(copies / ("kopia" + std::to_string(i) + ".pdf")));
        if (fs::exists("/usr/bin/pdftotext")) {
            EXPECT_NE(pdfText(dir.path, readFile(print / name)).find(std::to_string(i) + " 000,00"), std::string::npos);
        }
    }
    EXPECT_EQ(readFile(log), "T2-001.pdf\nT2-002.pdf\nT2-003.pdf\nT2-004.pdf\nT2-005.pdf\n");

    // A print directory that cannot be written: the print gives the name,
    // the end tells the failure.
    if (::geteuid() != 0) {
        fs::permissions(print, fs::perms::owner_read | fs::perms::owner_exec);
        req.pdfCopy.reset();
        req.spooler.command.clear();
        auto printed = document::printOfficialForm(req, rt::Array{rt::Value(1.0)});
        EXPECT_EQ(printed.result, document::kFormPrinted);
        auto failures = document::finishOfficialForms();
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].file, print / "T2-006.pdf");
        EXPECT_EQ(failures[0].result, document::kFormNotWritten);
        fs::permissions(print, fs::perms::owner_all);
    }
}

// Deferred forms written in a run's batch: the files are written beside the
// run, yet the run's cached listings know each file and its copy once the
// forms are finished, and the batch's flush still has them all in place.
TEST(OfficialForm, DeferredFormsInABatchAreKnownToTheRunsListings) {
    TempDir dir;
    const fs::path layouts = dir.path / "layouts", print = dir.path / "print", copies = dir.path / "copies";
    for (const auto& d : {layouts, print, copies}) fs::create_directories(d);
    std::ofstream(layouts / "T4.txt") << "page 1\nlabel x=10 y=10 text=\"Kwota\"\namount 1 x=10 y=20 w=40\n";
    rt::CachedListings run;
    document::SyncBatch files;
    // Both directories listed before the forms: a file not noted stays unseen.
    rt::paths().mapDrive('W', dir.path.string());
    EXPECT_EQ(rt::Path::toHost("W:\\PRINT\\T4-001.PDF"), (print / "T4-001.PDF").string());
    EXPECT_EQ(rt::Path::toHost("W:\\COPIES\\KOPIA1.PDF"), (copies / "KOPIA1.PDF").string());
    rt::paths().unmapDrive('W');
    document::OfficialFormRequest req;
    req.code = "T4";
    req.layoutDir = layouts;
    req.printDir = print;
    req.deferred = true;
    for (int i = 1; i <= 3; ++i) {
        req.pdfCopy = copies / ("kopia" + std::to_string(i) + ".pdf");
        ASSERT_EQ(document::printOfficialForm(req, rt::Array{rt::Value(10.0 * i)}).result, document::kFormPrinted);
    }
    EXPECT_TRUE(document::finishOfficialForms().empty());
    for (int i = 1; i <= 3; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "T4-%03d.pdf", i);
        EXPECT_TRUE(rt::pathStands((print / name).string())) << name;
        const fs::path copy = copies / ("kopia" + std::to_string(i) + ".pdf");
        EXPECT_TRUE(rt::pathStands(copy.string())) << copy;
        EXPECT_EQ(readFile(print / name), readFile(copy));
    }
    rt::Status flushed = files.flush();
    EXPECT_TRUE(flushed) << flushed.message();
}

// Forms drawn on other cores count in the run's record only once written:
// under a print folder that cannot be had (a file stands where it should
// be, which refuses root too) and on a full disk (a file-size limit below
// any form's size), the record counts exactly the forms and copies on the
// disk, however soon the workers fail, keeps each form and copy not
// written with whose it was, and still counts every form handed over as
// printed (what the run asks after a form does not hang on the workers'
// timing).  A form not written says the system's reason; its copy, whose
// folder may be fine (as under the print folder that cannot be had), says
// that its form was not written.
TEST(OfficialForm, DeferredFormsCountOnlyOnceWrittenAndNameWhoseFailed) {
    TempDir dir;
    const fs::path layouts = dir.path / "layouts", notAFolder = dir.path / "zajety";
    fs::create_directories(layouts);
    std::ofstream(layouts / "T5.txt") << "page 1\nlabel x=10 y=10 text=\"Kwota\"\namount 1 x=10 y=20 w=40\n";
    std::ofstream(notAFolder) << "x";
    struct Case {
        const char* name;
        uint64_t limit;  // 0: none
        int errorNumber;
    } cases[] = {{"a file where the print folder should be", 0, ENOTDIR}, {"a full disk", 1024, EFBIG}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path print = dir.path / c.name / "print", copies = dir.path / c.name / "copies";
        fs::create_directories(print);
        fs::create_directories(copies);
        document::RunFiles files;
        std::vector<std::string> failed;
        auto walk = [&] {
            rt::CachedListings run;
            document::OfficialFormRequest req;
            req.code = "T5";
            req.layoutDir = layouts;
            req.deferred = true;
            for (int i = 1; i <= 12; ++i) {
                const std::string who = "Pracownik " + std::to_string(i);
                document::RunFiles::Owner his([who] { return who; });
                // Under the limit every form fails; else every third one.
                const bool fails = c.limit != 0 || i % 3 == 0;
                req.printDir = fails && c.limit == 0 ? notAFolder / "print" : print;
                req.pdfCopy = copies / ("kopia" + std::to_string(i) + ".pdf");
                EXPECT_EQ(document::printOfficialForm(req, rt::Array{rt::Value(10.0 * i)}).result,
                          document::kFormPrinted);
                if (fails) failed.push_back(who);
            }
            EXPECT_EQ(document::finishOfficialForms().size(), failed.size());
        };
        if (c.limit != 0) support::withFileSizeLimit(c.limit, walk);
        else walk();
        const auto filesIn = [](const fs::path& d) {
            return static_cast<size_t>(std::distance(fs::directory_iterator(d), fs::directory_iterator()));
        };
        EXPECT_EQ(files.count(document::FileKind::OfficialForm), filesIn(print));
        EXPECT_EQ(files.count(document::FileKind::PdfCopy), filesIn(copies));
        EXPECT_EQ(files.count(document::FileKind::OfficialForm), 12 - failed.size());
        EXPECT_EQ(files.noted(document::FileKind::OfficialForm), 12u);
        for (const std::string& f : files.files(document::FileKind::OfficialForm)) EXPECT_TRUE(fs::exists(f)) << f;
        std::vector<std::string> forms, copiesFailed;
        for (const auto& f : files.failures()) {
            const bool form = f.kind == document::FileKind::OfficialForm;
            (form ? forms : copiesFailed).push_back(f.owner);
            EXPECT_EQ(f.why,
                      form ? rt::systemReason(c.errorNumber) : rt::fromBackquote("formularz nie zostal` zapisany"))
                << f.file;
            EXPECT_FALSE(fs::exists(f.file)) << f.file;
        }
        EXPECT_EQ(forms, failed);
        EXPECT_EQ(copiesFailed, failed);
    }
}
