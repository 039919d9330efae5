#include "out/official_form.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "out/atomic_file.h"
#include "out/data_file.h"
#include "out/form_layout.h"
#include "out/form_renderer.h"
#include "out/form_template.h"
#include "rt/codepage.h"
#include "rt/path.h"

namespace out {

namespace fs = std::filesystem;

namespace {

// Template codes name files: only letters, digits, "-" and "_" pass.
bool safeCode(const std::string& code) {
    if (code.empty()) return false;
    for (unsigned char c : code)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    return true;
}

// The first free number of the form's print files in the directory; within
// one run the search goes on from the number given last, and a number given
// to a form not yet written is not free.
fs::path freePrintName(const fs::path& dir, const std::string& code, const std::set<fs::path>& reserved) {
    static std::map<std::string, int> next;
    static unsigned long run = 0;
    if (rt::cachedListingsRun() != run || run == 0) {
        next.clear();
        run = rt::cachedListingsRun();
    }
    int& from = next[(dir / code).string()];
    for (int n = std::max(from, 1);; ++n) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "-%03d.pdf", n);
        fs::path p = dir / (code + buf);
        std::error_code ec;
        if (!reserved.count(p) && !fs::exists(p, ec)) {
            from = n + 1;
            return p;
        }
    }
}

// The blanks drawn, by layout and printing origin.
struct Blanks {
    struct Entry {
        std::shared_ptr<const FormLayout> layout;  // keeps the address from being given to another layout
        double originXmm, originYmm;
        std::shared_ptr<const FormTemplate> blank;
    };
    std::mutex guard;
    std::vector<Entry> cache;
};
Blanks& blanks() {
    static Blanks b;
    return b;
}

// The blank of a layout drawn once (form_template.h), for as long as the
// layout itself is kept by its cache; nullptr when it cannot be drawn so.
std::shared_ptr<const FormTemplate> templateFor(const std::shared_ptr<const FormLayout>& layout, double originXmm,
                                                double originYmm) {
    auto& [guard, cache] = blanks();
    std::lock_guard<std::mutex> lock(guard);
    // A layout no longer kept by the layouts' cache has been read anew.
    std::erase_if(cache, [](const Blanks::Entry& e) { return e.layout.use_count() == 1; });
    for (const Blanks::Entry& e : cache)
        if (e.layout == layout && e.originXmm == originXmm && e.originYmm == originYmm) return e.blank;
    cache.push_back({layout, originXmm, originYmm, FormTemplate::build(*layout, originXmm, originYmm)});
    return cache.back().blank;
}

// The form's PDF: put together from its blank, or drawn whole when the
// blank cannot carry a value.
rt::Result<std::string> formPdf(const FormLayout& layout, const FormTemplate* blank, const rt::Array& cells,
                               const FormRenderOptions& options) {
    if (blank)
        if (auto pdf = blank->render(cells, options)) return std::move(*pdf);
    return drawFormPdf(layout, cells, options);
}

// The printed file, handed to the spooler, and its copy; the outcome.
void writeForm(const std::string& pdf, const fs::path& target, const std::optional<fs::path>& copy,
               const SpoolerConfig& spooler, OfficialFormOutcome& outcome) {
    if (rt::Status s = writeFileAtomically(target, pdf); !s) {
        outcome.result = kFormNotWritten;
        outcome.status = s;
        return;
    }
    outcome.printed = target;
    if (spooler.configured())
        if (rt::Status s = spoolFile(spooler, target); !s) {
            outcome.result = kFormNotSpooled;
            outcome.status = s;
        }
    // The copy is the very file that was printed.
    if (copy)
        if (rt::Status s = writeFileAtomically(*copy, pdf); !s && outcome.result == kFormPrinted) {
            outcome.result = kFormCopyNotWritten;
            outcome.status = s;
        }
}

// The forms of a run drawn on the machine's other cores while the run goes
// on with the next employee; they are written, spooled and copied by the
// run's own thread in the order they were printed.
class FormQueue {
public:
    FormQueue() {
        unsigned cores = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
        for (unsigned i = 0; i + 1 < cores; ++i) workers_.emplace_back([this] { work(); });
    }
    ~FormQueue() {
        // Forms still pending when the program ends are written all the same.
        for (const auto& f : finish())
            std::fprintf(stderr, "%s: %s\n", f.file.string().c_str(), f.status.message().c_str());
        {
            std::lock_guard<std::mutex> lock(guard_);
            stop_ = true;
        }
        wake_.notify_all();
        for (auto& t : workers_) t.join();
    }

    // The blank too is had on the worker: the first form of a run does not
    // keep the run waiting while it is drawn.
    void submit(const OfficialFormRequest& request, std::shared_ptr<const FormLayout> layout, rt::Array cells,
                FormRenderOptions options, const fs::path& target) {
        auto job = std::make_shared<std::packaged_task<rt::Result<std::string>()>>(
            [layout, cells = std::move(cells), options = std::move(options)] {
                auto blank = templateFor(layout, options.originXmm, options.originYmm);
                return formPdf(*layout, blank.get(), cells, options);
            });
        pending_.push_back({request.code, target, request.pdfCopy, request.spooler, job->get_future()});
        reserved_.insert(target);
        {
            std::lock_guard<std::mutex> lock(guard_);
            jobs_.push_back([job] { (*job)(); });
        }
        wake_.notify_one();
        // Write what is drawn; keep no more forms in memory than the cores
        // can draw at once.
        writeReady();
        while (pending_.size() > 2 * workers_.size()) writeHead();
    }

    std::vector<OfficialFormFailure> finish() {
        while (!pending_.empty()) writeHead();
        return std::exchange(failures_, {});
    }

    const std::set<fs::path>& reserved() const { return reserved_; }

private:
    struct Pending {
        std::string code;
        fs::path target;
        std::optional<fs::path> copy;
        SpoolerConfig spooler;
        std::future<rt::Result<std::string>> pdf;
    };

    void work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(guard_);
                wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    void writeReady() {
        while (!pending_.empty() &&
               pending_.front().pdf.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            writeHead();
    }

    void writeHead() {
        Pending p = std::move(pending_.front());
        pending_.pop_front();
        reserved_.erase(p.target);
        OfficialFormOutcome outcome;
        rt::Result<std::string> pdf = rt::Status::fail(rt::fromBackquote("Formularz nie zostal` narysowany"));
        try {
            pdf = p.pdf.get();
        } catch (const std::exception& e) {
            pdf = rt::Status::fail(rt::fromBackquote("Bl`a`d rysowania formularza: ") + e.what());
        }
        if (!pdf) {
            outcome.result = kFormNotWritten;
            outcome.status = pdf.status();
        } else {
            writeForm(*pdf, p.target, p.copy, p.spooler, outcome);
        }
        if (outcome.result != kFormPrinted) failures_.push_back({p.code, p.target, outcome.result, outcome.status});
    }

    std::vector<std::thread> workers_;
    std::mutex guard_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false;
    // The run's thread alone touches these.
    std::deque<Pending> pending_;
    std::set<fs::path> reserved_;
    std::vector<OfficialFormFailure> failures_;
};

FormQueue& queue() {
    static FormQueue q;
    return q;
}

}  // namespace

OfficialFormOutcome printOfficialForm(const OfficialFormRequest& request, const rt::Array& cells) {
    OfficialFormOutcome outcome;
    auto failed = [&outcome](int result, rt::Status why) {
        outcome.result = result;
        outcome.status = std::move(why);
        return outcome;
    };
    if (!safeCode(request.code))
        return failed(kFormNoLayout, rt::Status::fail(rt::fromBackquote("Bl`e`dny kod wzoru formularza \"") + request.code + "\""));
    // Parsed once for a run that prints a form for every employee.
    auto layout = loadDataFileCached<FormLayout>(request.layoutDir / (request.code + ".txt"), "layout");
    if (!layout) return failed(kFormNoLayout, layout.status());

    FormRenderOptions opt;
    opt.title = request.title;
    opt.prepared = request.prepared;
    opt.pages = request.pages;
    opt.zeroValues = request.zeroValues;
    opt.originXmm = request.originXmm;
    opt.originYmm = request.originYmm;
    for (int n : opt.pages)
        if (!(*layout)->page(n)) return failed(kFormNotWritten, rt::Status::fail(rt::fromBackquote("Formularz nie ma strony ") + std::to_string(n)));
    fs::path target = freePrintName(request.printDir, request.code, queue().reserved());
    if (request.deferred) {
        queue().submit(request, *layout, cells, std::move(opt), target);
        outcome.printed = target;
        return outcome;
    }
    auto blank = templateFor(*layout, request.originXmm, request.originYmm);
    auto pdf = formPdf(**layout, blank.get(), cells, opt);
    if (!pdf) return failed(kFormNotWritten, pdf.status());
    writeForm(*pdf, target, request.pdfCopy, request.spooler, outcome);
    return outcome;
}

void prepareOfficialForm(const fs::path& layoutDir, const std::string& code, double originXmm, double originYmm) {
    if (!safeCode(code)) return;
    // The layout is read and its blank drawn on another core: the run goes
    // on with its walk at once.  The print that comes while either is under
    // way waits for it behind the caches' locks; one that comes first does
    // the work itself.  The caches are made first, so that at the program's
    // end the drawing is waited for before they go.
    (void)dataFileCache<FormLayout>();
    (void)blanks();
    static std::future<void> drawing;
    if (drawing.valid()) drawing.wait();
    drawing = std::async(std::launch::async, [file = layoutDir / (code + ".txt"), run = rt::cachedListingsRun(),
                                              originXmm, originYmm] {
        try {
            auto layout = loadDataFileCached<FormLayout>(file, "layout", nullptr, run);
            if (layout) templateFor(*layout, originXmm, originYmm);
        } catch (...) {
            // The print draws the form itself and tells what went wrong.
        }
    });
}

std::vector<OfficialFormFailure> finishOfficialForms() { return queue().finish(); }

}  // namespace out
