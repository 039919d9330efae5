#include "document/official_form.h"

#include <time.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "document/atomic_writes.h"
#include "document/data_file.h"
#include "document/form_layout.h"
#include "document/form_renderer.h"
#include "document/form_template.h"
#include "document/run_files.h"
#include "rt/atomic_file.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/path.h"
#include "rt/program_end.h"
#include "rt/sync_batch.h"
#include "rt/wait.h"

namespace document {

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

// The printed file handed to the spooler, when one is configured.
void spool(const SpoolerConfig& spooler, const fs::path& printed, OfficialFormOutcome& outcome) {
    if (spooler.configured())
        if (rt::Status s = spoolFile(spooler, printed); !s) {
            outcome.result = kFormNotSpooled;
            outcome.status = s;
        }
}

// A copy asked of a form that was not written: the copy is that very
// file, so it was not made either, and why is its form's, not the
// reason the form failed: the copy's own folder may be fine (a full disk
// under the prints, the copies on another), and the clerk is sent to the
// form.
void copyOfFormNotWritten(const std::optional<fs::path>& copy) {
    if (copy) noteNotWritten(FileKind::PdfCopy, copy->native(), rt::fromBackquote("formularz nie zostal` zapisany"));
}

// The copy counted in the run when written; one not written is noted with
// why, and told unless something else of the form is.
void copyDone(const fs::path& copy, const rt::Status& copied, OfficialFormOutcome& outcome) {
    if (copied) {
        noteWritten(FileKind::PdfCopy, copy.native());
        return;
    }
    noteNotWritten(FileKind::PdfCopy, copy.native(), rt::failureReason(copied));
    // A copy another run put there meanwhile stays: the run's end names it,
    // the form needs no message of its own.
    if (outcome.result != kFormPrinted || rt::targetChanged(copied)) return;
    outcome.result = kFormCopyNotWritten;
    outcome.status = copied;
}

// The printed file, handed to the spooler, and its copy; the outcome.
void writeForm(const std::string& pdf, const fs::path& target, const std::optional<fs::path>& copy,
               const rt::TargetCondition& copyCondition, const SpoolerConfig& spooler, OfficialFormOutcome& outcome) {
    if (rt::Status s = writeFileAtomically(target, pdf); !s) {
        outcome.result = kFormNotWritten;
        outcome.status = s;
        noteNotWritten(FileKind::OfficialForm, target.native(), rt::failureReason(s));
        copyOfFormNotWritten(copy);
        return;
    }
    outcome.printed = target;
    noteWritten(FileKind::OfficialForm, target.native());
    spool(spooler, target, outcome);
    // The copy is the very file that was printed.
    if (copy) copyDone(*copy, writeFileAtomically(*copy, pdf, copyCondition), outcome);
}

// The files of a form drawn and written on a worker: why it could not be
// drawn, written or copied (each fine when it was).
struct FormFiles {
    rt::Status drawn, printed, copied;
};

class FormQueue;
FormQueue& queue();

// Adds the CPU time of its thread from its making to its end to
// officialFormCpuSeconds: what drawing and writing forms costs wherever
// it is done, less the waits on the way (for the disk, for a blank being
// drawn by another thread).
std::atomic<long long> cpuNanoseconds{0};
long long threadCpuNanoseconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000 + t.tv_nsec;
}
struct CpuClock {
    const long long started = threadCpuNanoseconds();
    ~CpuClock() { cpuNanoseconds += threadCpuNanoseconds() - started; }
};

// The forms of a run drawn on the machine's other cores while the run goes
// on with the next employee, and written there (the print file, then its
// copy); the run's own thread takes them in the order they were printed:
// tells the cached listings of the files, hands each to the spooler and
// keeps what failed.  A worker that has written forms in a batch and then
// finds no form to draw for a while makes them durable (rt::flushFilesNow):
// a run that prints a form now and then, not one per employee, does not
// wait for the disk for it at its end.  The workers are started as the
// work comes, one more whenever there is more to do than idle workers: a
// run that prints its one form itself starts none.
class FormQueue {
public:
    // How a form written on a worker is taken: by the run's thread into
    // the run's record, its listings and the spooler; or, from a static's
    // destructor, only waited for: what the run would note it in, and the
    // ending thread's thread-locals that noting uses, may be gone by then.
    enum class Taking { ByTheRun, AtExit };

    FormQueue() {
        // The caches the workers use are made first, so that they outlive
        // the queue, whose end waits for what the workers still do.
        (void)dataFileCache<FormLayout>();
        (void)blanks();
        // A program ended in the middle of a run (its key script used up)
        // takes the forms handed over and ends the workers before exit()
        // destroys anything they, or the run's record, use.
        rt::atProgramEnd([] { queue().end(Taking::ByTheRun); });
    }
    ~FormQueue() {
        // Finds forms pending or workers running only after an exit() that
        // did not end the program through rt::endProgram.
        end(Taking::AtExit);
    }

    // The blank too is had on the worker: the first form of a run does not
    // keep the run waiting while it is drawn.
    void submit(const OfficialFormRequest& request, std::shared_ptr<const FormLayout> layout, rt::Array cells,
                FormRenderOptions options, const fs::path& target) {
        auto job = std::make_shared<std::packaged_task<FormFiles()>>(
            [this, layout, cells = std::move(cells), options = std::move(options), target, copy = request.pdfCopy,
             copyCondition = request.pdfCopyCondition] {
                CpuClock cpu;
                FormFiles files;
                auto blank = templateFor(layout, options.originXmm, options.originYmm);
                auto pdf = formPdf(*layout, blank.get(), cells, options);
                if (!pdf) {
                    files.drawn = pdf.status();
                    return files;
                }
                files.printed = rt::writeFileAtomicallyUnnoted(target, *pdf);
                // The copy is the very file that was printed.
                if (files.printed && copy) files.copied = rt::writeFileAtomicallyUnnoted(*copy, *pdf, copyCondition);
                if (rt::SyncBatch::active()) {
                    std::lock_guard<std::mutex> lock(guard_);
                    if (files.printed) unflushed_.push_back(target.string());
                    if (files.printed && copy && files.copied) unflushed_.push_back(copy->string());
                }
                return files;
            });
        pending_.push_back({request.code, target, request.pdfCopy, request.spooler, job->get_future()});
        reserved_.insert(target);
        enqueue([job] { (*job)(); });
        // Take what is written; keep no more forms in memory than the cores
        // can draw at once.
        takeReady();
        while (pending_.size() > 2 * kWorkers) takeHead(Taking::ByTheRun);
    }

    // Work of the run's thread done on a worker (the run's thread alone
    // calls this and submit).
    void enqueue(std::function<void()> job) {
        bool start = false;
        {
            std::lock_guard<std::mutex> lock(guard_);
            jobs_.push_back(std::move(job));
            if (idle_ < jobs_.size() && workers_.size() < kWorkers) {
                start = true;
                ++idle_;  // counted as waiting until it takes a job
            }
        }
        if (!start) {
            wake_.notify_one();
            return;
        }
        try {
            workers_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            std::unique_lock<std::mutex> lock(guard_);
            --idle_;
            // No thread to be had and none running: done here.
            while (workers_.empty() && !jobs_.empty()) {
                std::function<void()> next = std::move(jobs_.front());
                jobs_.pop_front();
                lock.unlock();
                next();
                lock.lock();
            }
        }
    }

    std::vector<OfficialFormFailure> finish() {
        while (!pending_.empty()) takeHead(Taking::ByTheRun);
        return std::exchange(failures_, {});
    }

    // The program's end: every form handed over is written whole, with its
    // copy, and the workers have ended; what could not be written is told
    // on the standard error, no run being left to tell it.  The queue can
    // be used again afterwards.
    void end(Taking taking) {
        while (!pending_.empty()) takeHead(taking);
        for (const auto& f : std::exchange(failures_, {}))
            std::fprintf(stderr, "%s: %s\n", f.file.string().c_str(), f.status.message().c_str());
        {
            std::lock_guard<std::mutex> lock(guard_);
            stop_ = true;
        }
        wake_.notify_all();
        // A worker ends only once no job is left (the blanks being drawn
        // ahead included).
        for (auto& t : workers_) t.join();
        workers_.clear();
        std::lock_guard<std::mutex> lock(guard_);
        stop_ = false;
        idle_ = 0;
    }

    const std::set<fs::path>& reserved() const { return reserved_; }

private:
    struct Pending {
        std::string code;
        fs::path target;
        std::optional<fs::path> copy;
        SpoolerConfig spooler;
        std::future<FormFiles> files;
    };

    // How long a worker finds no form to draw before it flushes the forms
    // it wrote: longer than a walk steadily printing takes from one
    // employee's form to the next one's.  More files than a few written meanwhile are a run that
    // prints forms steadily: they are left to its end's flush, which
    // flushes many files at once (the disk answers their waits together).
    static constexpr auto kIdle = std::chrono::milliseconds(1);
    static constexpr size_t kFewFiles = 8;

    // Counted idle while it waits; busy while it draws or flushes.
    void work() {
        std::unique_lock<std::mutex> lock(guard_);
        for (;;) {
            std::function<void()> job;
            auto ready = [this] { return stop_ || !jobs_.empty(); };
            if (unflushed_.empty()) {
                wake_.wait(lock, ready);
            } else if (!wake_.wait_for(lock, kIdle, ready)) {
                // Another idle worker may have taken them.
                std::vector<std::string> files = std::exchange(unflushed_, {});
                if (files.empty() || files.size() > kFewFiles) continue;
                job = [files = std::move(files)] { rt::flushFilesNow(files); };
            }
            if (!job) {
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            --idle_;
            lock.unlock();
            job();
            job = nullptr;
            lock.lock();
            ++idle_;
        }
    }

    void takeReady() {
        while (!pending_.empty() &&
               pending_.front().files.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            takeHead(Taking::ByTheRun);
    }

    void takeHead(Taking taking) {
        Pending p = std::move(pending_.front());
        pending_.pop_front();
        reserved_.erase(p.target);
        OfficialFormOutcome outcome;
        FormFiles files;
        const bool byTheRun = taking == Taking::ByTheRun;
        try {
            if (byTheRun && p.files.wait_for(std::chrono::seconds(0)) != std::future_status::ready) rt::beforeWait();
            files = p.files.get();
        } catch (const std::exception& e) {
            files.drawn = rt::Status::fail(rt::fromBackquote("Bl`a`d rysowania formularza: ") + e.what());
        }
        // Handed over when it was printed: written, or not, only now.  At
        // the exit no run is left to note the files in or to spool them:
        // only what failed is kept, for the standard error.
        if (!files.drawn || !files.printed) {
            outcome.result = kFormNotWritten;
            outcome.status = !files.drawn ? files.drawn : files.printed;
            if (byTheRun) {
                noteNotWritten(FileKind::OfficialForm, p.target.native(), rt::failureReason(outcome.status));
                copyOfFormNotWritten(p.copy);
            }
        } else if (!byTheRun) {
            if (p.copy && !files.copied) {
                outcome.result = kFormCopyNotWritten;
                outcome.status = files.copied;
            }
        } else {
            rt::noteCreated(p.target.string());
            noteWritten(FileKind::OfficialForm, p.target.native());
            outcome.printed = p.target;
            spool(p.spooler, p.target, outcome);
            if (p.copy) {
                if (files.copied) rt::noteCreated(p.copy->string());
                copyDone(*p.copy, files.copied, outcome);
            }
        }
        if (outcome.result != kFormPrinted) failures_.push_back({p.code, p.target, outcome.result, outcome.status});
    }

    static inline const size_t kWorkers = std::max(2u, std::min(8u, std::thread::hardware_concurrency())) - 1;

    std::vector<std::thread> workers_;  // the run's thread alone touches it
    size_t idle_ = 0;                   // workers waiting for a job, under the guard
    std::mutex guard_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::string> unflushed_;  // written by the workers in a batch, not yet flushed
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

// Adds the time from its making to its end to officialFormWaitSeconds, but
// for what its thread waited meanwhile for the disk to keep a file written
// alone, which goes to officialFormFlushSeconds.
std::atomic<long long> waitNanoseconds{0}, flushNanoseconds{0};
struct WaitClock {
    const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    const double flushedBefore = rt::threadAloneFlushSeconds();
    ~WaitClock() {
        const long long all =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count();
        const long long flushed = std::min(all, std::llround((rt::threadAloneFlushSeconds() - flushedBefore) * 1e9));
        waitNanoseconds += all - flushed;
        flushNanoseconds += flushed;
    }
};

}  // namespace

OfficialFormOutcome printOfficialForm(const OfficialFormRequest& request, const rt::Array& cells) {
    WaitClock waited;
    OfficialFormOutcome outcome;
    // A form that cannot be had before its file is named: the run's
    // record keeps it as a form not written all the same.
    auto failed = [&outcome, &request](int result, rt::Status why) {
        noteNotWritten(FileKind::OfficialForm, {}, rt::failureReason(why));
        copyOfFormNotWritten(request.pdfCopy);
        outcome.result = result;
        outcome.status = std::move(why);
        return outcome;
    };
    if (!safeCode(request.code))
        return failed(kFormNoLayout,
                      rt::Status::fail(rt::fromBackquote("Bl`e`dny kod wzoru formularza \"") + request.code + "\""));
    // Parsed once for a run that prints a form for every employee.
    auto layout = loadDataFileCached<FormLayout>(request.layoutDir / (request.code + ".txt"), "layout");
    if (!layout) return failed(kFormNoLayout, layout.status());

    FormRenderOptions opt;
    opt.title = request.title;
    opt.subject = request.subject;
    opt.prepared = request.prepared;
    opt.pages = request.pages;
    opt.zeroValues = request.zeroValues;
    opt.originXmm = request.originXmm;
    opt.originYmm = request.originYmm;
    for (int n : opt.pages)
        if (!(*layout)->page(n))
            return failed(kFormNotWritten,
                          rt::Status::fail(rt::fromBackquote("Formularz nie ma strony ") + std::to_string(n)));
    fs::path target = freePrintName(request.printDir, request.code, queue().reserved());
    if (request.deferred) {
        // Handed over before the worker can end it: the run takes it back
        // (finishOfficialForms, or a later print), and counts it only then,
        // when it is written.
        noteHandedOver(FileKind::OfficialForm, target.native());
        if (request.pdfCopy) noteHandedOver(FileKind::PdfCopy, request.pdfCopy->native());
        queue().submit(request, *layout, cells, std::move(opt), target);
        outcome.printed = target;
        return outcome;
    }
    CpuClock cpu;
    auto blank = templateFor(*layout, request.originXmm, request.originYmm);
    auto pdf = formPdf(**layout, blank.get(), cells, opt);
    if (!pdf) return failed(kFormNotWritten, pdf.status());
    writeForm(*pdf, target, request.pdfCopy, request.pdfCopyCondition, request.spooler, outcome);
    return outcome;
}

void prepareOfficialForm(const fs::path& layoutDir, const std::string& code, double originXmm, double originYmm) {
    WaitClock waited;
    if (!safeCode(code)) return;
    // The layout is read and its blank drawn on a worker of the forms'
    // queue: the run goes on with its walk at once.  The print that comes
    // while either is under way waits for it behind the caches' locks; one
    // that comes first does the work itself.  The queue's end waits for the
    // drawing before the caches go.
    queue().enqueue([file = layoutDir / (code + ".txt"), run = rt::cachedListingsRun(), originXmm, originYmm] {
        CpuClock cpu;
        try {
            auto layout = loadDataFileCached<FormLayout>(file, "layout", nullptr, run);
            if (layout) templateFor(*layout, originXmm, originYmm);
        } catch (...) {
            // The print draws the form itself and tells what went wrong.
        }
    });
}

std::vector<OfficialFormFailure> finishOfficialForms() {
    WaitClock waited;
    return queue().finish();
}

double officialFormWaitSeconds() { return static_cast<double>(waitNanoseconds.load()) / 1e9; }

double officialFormFlushSeconds() { return static_cast<double>(flushNanoseconds.load()) / 1e9; }

double officialFormCpuSeconds() { return static_cast<double>(cpuNanoseconds.load()) / 1e9; }

}  // namespace document
