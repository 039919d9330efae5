#pragma once
// Printing one official form: the layout of its template code filled from
// the run's box vector, written as a PDF into the print directory, handed to
// the spooler when one is configured, and copied to the PDF-copy path when
// the run asks for one.  The family's template printer (DRUKUJ_DEKLARACJE)
// is a thin front over printOfficialForm; its page chooser answer comes in
// as `pages`.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "document/spooler.h"
#include "rt/atomic_file.h"
#include "rt/value.h"

namespace document {

struct OfficialFormRequest {
    std::string code;                              // template code, "M25": the layout data/forms/M25.txt
    std::string title;                             // the form's title in code page 852, converted for display
    std::string subject;                           // whose form it is, the same way (FormRenderOptions)
    rt::Date prepared;                             // the date the form was prepared; empty: none shown
    std::filesystem::path layoutDir;               // the folder of the layouts (data/forms)
    std::filesystem::path printDir;                // where the printed form is kept
    std::optional<std::filesystem::path> pdfCopy;  // the PDF copy's full path, when asked for
    rt::TargetCondition pdfCopyCondition;          // what the copy may replace as it takes its name
    std::vector<int> pages;                        // the pages to print; empty: all
    bool zeroValues = true;                        // false: values that are zero stay empty
    // The form is drawn and written (with its copy) on another core, and
    // taken by finishOfficialForms or a later print in the order printed:
    // handed to the spooler then, what failed kept; the outcome tells only
    // the name the form will have (a layout that cannot be had is still
    // told at once).
    bool deferred = false;
    SpoolerConfig spooler;
    double originXmm = 0;  // the printing origin kept for this form (mm)
    double originYmm = 0;
};

// The template printer's result codes: 0 is "printed".
enum OfficialFormResult : int {
    kFormPrinted = 0,
    kFormNoLayout = 1,        // the layout is missing or malformed
    kFormNotWritten = 2,      // the PDF could not be drawn or written
    kFormNotSpooled = 3,      // written and kept, but the spooler refused it
    kFormCopyNotWritten = 4,  // printed, but the PDF copy could not be written
};

// What became of one form: a code above, why when it is not 0, and the
// printed file (empty when none was written).
struct OfficialFormOutcome {
    int result = kFormPrinted;
    rt::Status status;
    std::filesystem::path printed;
};

// Prints the form; the printed file is <printDir>/<code>-<n>.pdf with the
// first free number n, so that the forms of one run do not replace each
// other.  The blank of the form (its lines, boxes and captions) is drawn
// once for as long as its layout is kept, and each form only adds its
// values (form_template.h).
OfficialFormOutcome printOfficialForm(const OfficialFormRequest& request, const rt::Array& cells);

// Starts reading the layout of `code` and drawing its blank on another
// core, for a run that prints its one form only after its walk: the form
// then finds its blank drawn.  What cannot be had is left for the print to
// tell.
void prepareOfficialForm(const std::filesystem::path& layoutDir, const std::string& code, double originXmm,
                         double originYmm);

// A deferred form that could not be written, spooled or copied.
struct OfficialFormFailure {
    std::string code;
    std::filesystem::path file;
    int result = kFormNotWritten;
    rt::Status status;
};

// Waits for every deferred form to be written with its copy and hands
// each to the spooler, in the order printed; what failed since the last
// call.
std::vector<OfficialFormFailure> finishOfficialForms();

// The wall time the callers of printOfficialForm, prepareOfficialForm and
// finishOfficialForms have spent in them since the program started: what a
// run waits for its forms (the drawing done meanwhile on other cores is not
// in it, a wait for it is), for the benchmarks.  What the caller's thread
// waited there for the disk to keep a form written alone (outside a batch:
// a form printed after its run's walk) is not in it, but in
// officialFormFlushSeconds.
double officialFormWaitSeconds();
double officialFormFlushSeconds();

// The CPU time spent drawing official forms and their blanks and writing
// their files since the program started, on whichever thread it was done
// (the workers' drawing beside the run included, their waits not): what
// the forms themselves cost, for the benchmarks.
double officialFormCpuSeconds();

}  // namespace document
