// bench_forms official [FORM EDITION] [--employees N] [--repeat R] [--dir DIR] [--keep]
//
// The official forms of the form runs: each edition that runs on the demo
// data (all, or the one named: "PIT-11 27", "PIT-4R 11", "PIT-40 22",
// "PIT-8C 7", ...) run
// over all employees of a demo data set with N employees (default 500), the
// official form printed for each (the PIT-4R one for the whole run), and
// the PIT-11 with its PDF copy; every question answered by its default
// after the opening answers (income year 2022): Enter or "N", whichever
// goes on with the next employee.  Each edition is run R times (default
// 3), each run reading its layouts from a fresh copy of them, so that it
// reads them and draws their blanks itself, as the first run of a program
// does.
//
// First the program's first form: the blank of the first edition's layout
// drawn and a form put together from it (in memory, no file), timed; the
// libraries the forms load once per program (cairo, and fontconfig for its
// fonts) are loaded by it, unless their loading ahead has loaded them
// meanwhile (document::startCairo, which the program begins when it first
// waits for the clerk, before any form can be asked for, and this tool at
// its start); then the same R times more, with the libraries there.
//
// Then per edition the forms and pages printed and the copies written, the
// better run's time per employee, and the forms' cost in milliseconds per
// printed page (its copy included), each timed as it is spent, median and
// worst of the R runs:
//   - "printer": the time the run's thread spent in the official-form
//     printer (preparing, printing and taking its forms: waiting there for
//     a blank or a form still drawn on another core, or drawing it itself):
//     what the run waits for its forms, measured against the goal of at
//     most 1 ms a page;
//   - "flush": the time the run waited for the disk to keep its files (the
//     forms and their copies: the run writes no other file), at its end or,
//     for a form printed after the walk, before the form takes its name in
//     the printer, apart: what one durable file costs is the disk's, not
//     the form's;
//   - "CPU" (median only): the CPU time spent drawing the forms and their
//     blanks and writing their files, on the run's thread or on the other
//     cores: what the forms cost the machine, most of which a run printing
//     a form per employee does not wait for.
// None is a difference of two runs: each is at least 0.
// DIR (default a temporary directory) holds the tool's own folders: data
// (the demo data set), out (what the runs print) and layouts (the copies);
// a run on a DIR used before makes them anew.  With --keep the output stays
// in DIR (or the temporary directory, named at the end): DIR/out/WYDRUKI
// holds the printed forms, DIR/out/EDEKLAR the PDF copies.
//
// Exit status 0 whatever the figures; 2 when the data set or a run could not
// be made to work.

#include "official_forms.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "db/work_areas.h"
#include "declaration/declaration_tree.h"
#include "demo_data/demo_data.h"
#include "document/cairo_loader.h"
#include "document/data_file.h"
#include "document/form_layout.h"
#include "document/form_template.h"
#include "document/official_form.h"
#include "family/context.h"
#include "family/screen/family_windows.h"
#include "family/screen/official_form_front.h"
#include "family/screen/status_line.h"
#include "family/screen/text_page_front.h"
#include "family/table_sets.h"
#include "forms/kit/editions.h"
#include "forms/pit11/pit11_edition_table.h"
#include "forms/pit11/pit11_run.h"
#include "forms/pit40/pit40_run.h"
#include "forms/pit4r/pit4r_edition_table.h"
#include "forms/pit4r/pit4r_run.h"
#include "forms/pit8c/pit8c_run.h"
#include "forms/register_vevevez.h"
#include "rt/functions.h"
#include "rt/path.h"
#include "rt/sync_batch.h"
#include "rt/vars.h"
#include "tui/headless.h"
#include "tui/screen.h"
#include "tui/start.h"
#include "tui/ui/palette.h"

#include "../common/command_line.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

struct Edition {
    std::string form;  // "PIT-11"
    int number = 0;
    std::string code;           // its official form's layout, "M27"
    const char* opening;        // the key script of the opening questions
    int answer;                 // the key that answers every later question with going on
    std::function<void()> run;  // the run with oryginal true
};

std::vector<Edition> allEditions() {
    std::vector<Edition> v;
    // Editions 25 and 26 serve only the years 2019 and 2020, which the demo
    // data set has no payroll of.
    for (int n : {23, 24, 27}) {
        const auto& e = *forms::findEdition(forms::pit11::kEditions, n);
        v.push_back({"PIT-11", n, e.formCode, "ENTER \"2022\" ENTER ENTER ENTER ENTER ", 'N',
                     [&e] { forms::pit11::runPit11(e, rt::Value(true)); }});
    }
    for (const auto& e : forms::pit4r::kEditions)
        // The year offered: the amounts' year (2022), which edition 09, filed
        // for 2019 only, does not serve.
        if (e.number != 9)
            v.push_back({"PIT-4R", e.number, e.formCode, "ENTER ENTER ENTER ", 'N',
                         [&e] { forms::pit4r::runPit4r(e, rt::Value(true)); }});
    for (const auto& e : forms::pit40::kEditions)
        v.push_back({"PIT-40", e.number, e.formCode, "\"2022\" ENTER ENTER ", 13,
                     [&e] { forms::pit40::runPit40(e, rt::Value(true)); }});
    for (const auto& e : forms::pit8c::kEditions)
        v.push_back({"PIT-8C", e.number, e.formCode, "\"2022\" ENTER ENTER ", 13,
                     [&e] { forms::pit8c::runPit8c(e, rt::Value(true)); }});
    return v;
}

// The run's parameters: official forms with PDF copies, no e-declarations,
// the signatories, every employee.
void declareRunParameters() {
    auto& v = rt::vars();
    v.declarePrivate("pl_edkat", "E:\\EDEKLAR");
    v.declarePrivate("kav_wydruki", "E:\\WYDRUKI");
    v.declarePrivate("pl_edekl", 1);
    v.declarePrivate("pl_sposob", 1);
    v.declarePrivate("pl_pit4", true);
    v.declarePrivate("pl_pytaj_nr", false);
    v.declarePrivate("pl_org_pdf", true);
    v.declarePrivate("pl_wyd_org", true);
    v.declarePrivate("pl_dekl_zero", false);
    v.declarePrivate("pl_strony", 1);
    v.declarePrivate("pl_imie", "Anna");
    v.declarePrivate("pl_nazwisko", "Kadrowa");
    v.declarePrivate("pl_stanowisko", "Ksie`gowa");
    v.declarePrivate("pl_up_imie", "Jan");
    v.declarePrivate("pl_up_nazwisko", "Upowax`niony");
    v.declarePrivate("pl_up_stanowisko", "Kadrowy");
    v.declarePrivate("pl_d_i", rt::Date::fromYmd(2023, 1, 20));
    v.declarePrivate("pl_tabela", "SKALA2022");
    v.declarePrivate("pl_roznica", "40");
    v.declarePrivate("ky_zakres", 1);
    v.declarePrivate("ky_tab", "");
    v.declarePrivate("ky_index", "");
    v.declarePrivate("p_lpt", 10);
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The pages of a PDF as cairo writes them: one "/Type /Page" object each.
int pdfPages(const std::string& pdf) {
    int n = 0;
    for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0) ++n;
    return n;
}

struct Written {
    int files = 0, pages = 0;
};

Written pdfsBelow(const fs::path& dir) {
    Written w;
    if (!fs::exists(dir)) return w;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".pdf") {
            ++w.files;
            w.pages += pdfPages(readFile(e.path()));
        }
    return w;
}

struct RunResult {
    bool ok = false;
    double seconds = 0;
    double printer = 0;  // the run's thread in the official-form printer
    double flush = 0;    // waiting for the disk: the run's end, a form written alone
    double cpu = 0;      // drawing the forms and writing them, on any thread
    Written printed, copies;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

RunResult timeRun(const Edition& ed, const fs::path& out, int employees) {
    RunResult r;
    fs::remove_all(out / "WYDRUKI");
    fs::remove_all(out / "EDEKLAR");
    tui::Headless& headless = tui::useHeadless();
    headless.clear();
    // The income year, then Enter to every question: the defaults (no
    // dismissed employees, no zero forms, a filing, go on), and to every
    // message on the way (where each form was kept).
    headless.feed(ed.opening);
    headless.feedKeys(std::vector<int>(static_cast<size_t>(employees) * 10 + 1000, ed.answer));
    const double printerBefore = document::officialFormWaitSeconds(),
                 flushBefore = rt::syncWaitSeconds() + document::officialFormFlushSeconds(),
                 cpuBefore = document::officialFormCpuSeconds();
    auto t0 = Clock::now();
    try {
        rt::PrivateFrame frame;
        declareRunParameters();
        ed.run();
    } catch (const tui::KeysExhausted&) {
        std::fprintf(stderr, "%s %d: the run asked more than the key script answers; the screen:\n", ed.form.c_str(),
                     ed.number);
        for (int row = 0; row < 25; ++row) std::fprintf(stderr, "%s\n", tui::screen().rowUtf8(row).c_str());
        return r;
    }
    r.seconds = since(t0);
    r.printer = document::officialFormWaitSeconds() - printerBefore;
    r.flush = rt::syncWaitSeconds() + document::officialFormFlushSeconds() - flushBefore;
    // A form drawn on a worker is counted once the run has taken it.
    r.cpu = document::officialFormCpuSeconds() - cpuBefore;
    family::closeAllSets();
    db::areas().closeAll();
    r.printed = pdfsBelow(out / "WYDRUKI");
    r.copies = pdfsBelow(out / "EDEKLAR");
    r.ok = true;
    return r;
}

// A form of the layout `code` drawn (its blank, then a form of it with no
// values), in memory: milliseconds; -1 when it cannot be drawn.
double timeFirstForm(const fs::path& layouts, const std::string& code) {
    const auto t0 = Clock::now();
    auto layout = document::loadDataFile<document::FormLayout>(layouts / (code + ".txt"), "layout");
    if (!layout) return -1;
    auto blank = document::FormTemplate::build(*layout, 0, 0);
    if (!blank || !blank->render(rt::Array(), document::FormRenderOptions())) return -1;
    return since(t0) * 1e3;
}

}  // namespace

const char* const kOfficialUsage =
    "usage: bench_forms official [PIT-11 N | PIT-4R N | PIT-40 N | PIT-8C N] "
    "[--employees N] [--repeat R] [--dir DIR] [--keep]\n"
    "  N: an edition that runs on the demo data: PIT-11 23, 24 or 27; of the others\n"
    "     every row of the form's kEditions but PIT-4R 9 (filed for 2019 only)\n";

int benchOfficialForms(int argc, char** argv) {
    // Begun before the first form can be asked for, as in the program
    // (apps/vevevez: at its first wait for the clerk).
    document::startCairo();
    int employees = 500, repeat = 3;
    std::string dir, form;
    int edition = 0;
    bool keep = false;
    std::vector<std::string> words;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--employees") && i + 1 < argc) employees = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--repeat") && i + 1 < argc) repeat = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--dir") && i + 1 < argc) dir = argv[++i];
        else if (!std::strcmp(argv[i], "--keep")) keep = true;
        else if (!std::strcmp(argv[i], "--employees") || !std::strcmp(argv[i], "--repeat") ||
                 !std::strcmp(argv[i], "--dir"))
            return tools::badCommandLine("bench_forms", std::string(argv[i]) + " needs a value", kOfficialUsage);
        else if (tools::looksLikeOption(argv[i])) return tools::unknownOption("bench_forms", argv[i], kOfficialUsage);
        else words.push_back(argv[i]);
    }
    if (words.size() == 2) {
        form = words[0];
        edition = std::atoi(words[1].c_str());
    }
    std::vector<Edition> chosen;
    for (auto& e : allEditions())
        if (form.empty() || (e.form == form && e.number == edition)) chosen.push_back(e);
    if ((words.size() != 0 && words.size() != 2) || chosen.empty() || employees < 1 || repeat < 1) {
        return tools::badCommandLine("bench_forms", "no such form edition or count", kOfficialUsage);
    }
    bool temporary = dir.empty();
    if (temporary) {
        char tmpl[] = "/tmp/bench_officialXXXXXX";
        if (!mkdtemp(tmpl)) return 2;
        dir = tmpl;
    }
    const fs::path root = fs::path(dir) / "data";
    const fs::path out = fs::path(dir) / "out";
    const fs::path copiesDir = fs::path(dir) / "layouts";
    // What an earlier run on this directory left of the tool's own folders
    // goes first: the data set is made anew and the copies find no copy of
    // the same name in their way.
    for (const fs::path& own : {root, out, copiesDir}) fs::remove_all(own);
    fs::create_directories(root);
    fs::create_directories(out);

    family::DemoOptions o;
    o.employees = employees;
    auto tDemo = Clock::now();
    if (std::string err = family::makeDemo(root.string(), o); !err.empty()) {
        std::fprintf(stderr, "demo data: %s\n", err.c_str());
        return 2;
    }
    std::printf("demo data set: %d employees, made in %.1f s\n", employees, since(tDemo));

    tui::useHeadless();
    forms::registerVevevez(rt::functions());
    ui::resetPaletteState();
    family::screen::resetFamilyWindows();
    family::screen::resetStatus();
    ui::loadPalette("KOLOR0");
    const std::string layouts = std::string(TORVELA_SOURCE_DIR) + "/data/forms";
    declaration::setXmlTemplateDir(std::string(TORVELA_SOURCE_DIR) + "/data");
    family::screen::setTextTemplateDir(std::string(TORVELA_SOURCE_DIR) + "/data/text");
    family::setFamilyRoot(root.string());
    if (rt::Status started = family::iniFirm(); !started) {
        std::fprintf(stderr, "working context: %s\n", started.message().c_str());
        return 2;
    }
    rt::paths().mapDrive('E', out.string());

    // The program's first form, before any run has drawn one.
    std::vector<double> later;
    const double first = timeFirstForm(layouts, chosen.front().code);
    for (int r = 0; r < repeat && first >= 0; ++r) later.push_back(timeFirstForm(layouts, chosen.front().code));
    if (first < 0 || *std::min_element(later.begin(), later.end()) < 0) {
        std::fprintf(stderr, "the form %s cannot be drawn\n", chosen.front().code.c_str());
        return 2;
    }
    std::printf(
        "a form of %s drawn (its blank and a form of it, in memory): the program's first %.1f ms, "
        "then %.1f ms (median of %d)\n",
        chosen.front().code.c_str(), first, median(later), repeat);

    std::printf("%-10s %7s %6s %7s %12s | ms a page: %7s %7s | %7s %7s | %7s\n", "form", "forms", "pages", "copies",
                "run us/empl", "printer", "worst", "flush", "worst", "CPU");
    int copies = 0;
    for (const Edition& ed : chosen) {
        RunResult full;
        std::vector<double> printer, flush, cpu;
        for (int r = 0; r < repeat; ++r) {
            // A copy of the layouts no run has read yet.
            const fs::path fresh = copiesDir / std::to_string(++copies);
            fs::create_directories(copiesDir);
            fs::copy(layouts, fresh);
            family::screen::setFormLayoutDir(fresh.string());
            RunResult f = timeRun(ed, out, employees);
            if (!f.ok) return 2;
            if (r == 0 || f.seconds < full.seconds) full = f;
            printer.push_back(f.printer);
            flush.push_back(f.flush);
            cpu.push_back(f.cpu);
        }
        // A page is a page of a printed form; its copy is part of its cost.
        const int pages = full.printed.pages;
        const double perPage = pages > 0 ? 1e3 / pages : 0.0;
        std::printf("%-6s %3d %7d %6d %7d %12.1f |            %7.3f %7.3f | %7.3f %7.3f | %7.3f\n", ed.form.c_str(),
                    ed.number, full.printed.files, full.printed.pages, full.copies.files,
                    full.seconds / employees * 1e6, median(printer) * perPage,
                    *std::max_element(printer.begin(), printer.end()) * perPage, median(flush) * perPage,
                    *std::max_element(flush.begin(), flush.end()) * perPage, median(cpu) * perPage);
    }
    std::printf(
        "goal: an official form at most 1 ms a page in the printer (what the run waits for it; the disk's flush "
        "of its files apart)\n");
    fs::remove_all(copiesDir);
    if (keep) std::printf("output kept in %s\n", out.c_str());
    else if (temporary) fs::remove_all(dir);
    return 0;
}
