#include "out/official_form.h"

#include <cstdio>

#include "out/atomic_file.h"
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

int printOfficialForm(const OfficialFormRequest& request, const rt::Array& cells, std::string* error,
                      fs::path* printed) {
    if (!safeCode(request.code)) {
        if (error) *error = "bad template code \"" + request.code + "\"";
        return kFormNoLayout;
    }
    auto layout = FormLayout::load(request.layoutDir / (request.code + ".txt"), error);
    if (!layout) return kFormNoLayout;

    FormRenderOptions opt;
    opt.title = request.title;
    opt.prepared = request.prepared;
    opt.pages = request.pages;
    opt.originXmm = request.originXmm;
    opt.originYmm = request.originYmm;
    fs::path target = freePrintName(request.printDir, request.code);
    if (!renderFormPdf(*layout, cells, opt, {target}, error)) return kFormNotWritten;
    if (printed) *printed = target;

    int result = kFormPrinted;
    if (request.spooler.configured() && !spoolFile(request.spooler, target, error)) result = kFormNotSpooled;
    // The copy is the very file that was printed.
    if (request.pdfCopy) {
        std::string why;
        if (!copyFileAtomically(target, *request.pdfCopy, &why) && result == kFormPrinted) {
            if (error) *error = why;
            result = kFormCopyNotWritten;
        }
    }
    return result;
}

}  // namespace out
