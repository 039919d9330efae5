#include "out/official_form.h"

#include <cstdio>

#include "out/atomic_file.h"
#include "out/data_file.h"
#include "out/form_layout.h"
#include "out/form_renderer.h"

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

fs::path freePrintName(const fs::path& dir, const std::string& code) {
    for (int n = 1;; ++n) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "-%03d.pdf", n);
        fs::path p = dir / (code + buf);
        std::error_code ec;
        if (!fs::exists(p, ec)) return p;
    }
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
        return failed(kFormNoLayout, rt::Status::fail("bad template code \"" + request.code + "\""));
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
    fs::path target = freePrintName(request.printDir, request.code);
    if (rt::Status s = renderFormPdf(**layout, cells, opt, {target}); !s) return failed(kFormNotWritten, s);
    outcome.printed = target;

    if (request.spooler.configured())
        if (rt::Status s = spoolFile(request.spooler, target); !s) failed(kFormNotSpooled, s);
    // The copy is the very file that was printed.
    if (request.pdfCopy)
        if (rt::Status s = copyFileAtomically(target, *request.pdfCopy); !s && outcome.result == kFormPrinted)
            failed(kFormCopyNotWritten, s);
    return outcome;
}

}  // namespace out
