#include "forms/pit11/template_printer.h"

#include <cstdlib>

#include "family/screen/print_front.h"
#include "forms/pit11/run_support.h"
#include "out/official_form.h"
#include "rt/path.h"

namespace forms::pit11 {
namespace {

std::string& layoutDirRef() {
    static std::string dir = [] {
        if (const char* src = std::getenv("TORVELA_SOURCE_DIR")) return std::string(src) + "/data/forms";
        return std::string("data/forms");
    }();
    return dir;
}

}  // namespace

void setFormLayoutDir(std::string hostDir) { layoutDirRef() = std::move(hostDir); }
const std::string& formLayoutDir() { return layoutDirRef(); }

int printForm(const std::string& code, const std::string& storedTitle, const std::optional<std::string>& pdfCopyDos) {
    out::OfficialFormRequest req;
    req.code = code;
    req.title = storedTitle;
    req.layoutDir = formLayoutDir();
    req.printDir = rt::Path::toHost(family::screen::printDirectory());
    if (pdfCopyDos) req.pdfCopy = std::filesystem::path(rt::Path::toHost(*pdfCopyDos));
    req.spooler = family::screen::spoolerConfig();
    std::error_code ec;
    std::filesystem::create_directories(req.printDir, ec);
    std::string error;
    // The payer's name cells carry "&" as "&amp;" for the declaration; the
    // printed form shows the name itself, and every text with its Polish
    // letters rather than the stored notation.
    rt::Array cells = dane();
    for (size_t i : {size_t(6), size_t(199)})
        if (i <= cells.size() && cells[i - 1].isText()) cells[i - 1] = ampUnescape(cells[i - 1].asText());
    for (auto& c : cells)
        if (c.isText()) c = display(c.asText());
    int r = out::printOfficialForm(req, cells, &error);
    if (r != out::kFormPrinted)
        kom3(lines({"Bl`a`d wydruku formularza " + code + ":", error.empty() ? std::string("?") : error}), 0, 0);
    return r;
}

}  // namespace forms::pit11
