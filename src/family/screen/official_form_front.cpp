#include "family/screen/official_form_front.h"
#include "family/screen/print_origin.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "document/official_form.h"
#include "document/run_files.h"
#include "family/layout_names.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/print_front.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/path.h"
#include "rt/vars.h"
#include "tui/ui/box_text.h"

namespace family::screen {
namespace {

std::string& layoutDirRef() {
    static std::string dir = [] {
        if (const char* src = std::getenv("TORVELA_SOURCE_DIR")) return std::string(src) + "/data/forms";
        return std::string("data/forms");
    }();
    return dir;
}

std::string disp(std::string_view stored) { return rt::fromBackquote(stored); }

// A path in the reason is cut from its start, so that the file's name
// shows.
void showFailure(const std::string& code, const std::string& why) {
    std::vector<std::string> lines{disp("Bl`a`d wydruku formularza " + layoutName(code) + ":")};
    for (auto& l : ui::failureLines(why.empty() ? std::string_view("?") : std::string_view(why)))
        lines.push_back(std::move(l));
    message(lines, true, 0, 0);
}

// The run whose forms are still being drawn (0: none).
unsigned long& deferredRun() {
    static unsigned long run = 0;
    return run;
}

}  // namespace

void finishOfficialForms() {
    deferredRun() = 0;
    // The file by its DOS name, and why in the system's words (the status
    // names the file again).
    for (const auto& f : document::finishOfficialForms())
        showFailure(f.code, rt::Path::toDos(f.file.native()) + ": " + rt::failureReason(f.status));
}

void setFormLayoutDir(std::string hostDir) { layoutDirRef() = std::move(hostDir); }
const std::string& formLayoutDir() { return layoutDirRef(); }

int printDeclaration(const std::string& code, const std::string& storedTitle, const rt::Array& cells,
                     const std::optional<std::string>& pdfCopyDos, const std::string& subject,
                     const rt::TargetCondition& copyCondition) {
    document::OfficialFormRequest req;
    req.code = code;
    // The title is the PDF's metadata: shown with its Polish letters.
    req.title = disp(storedTitle);
    req.subject = subject;
    // The date the information was prepared: the family's working date.
    if (rt::Value* d = rt::vars().find("kav_data"); d && d->isDate()) req.prepared = d->asDate();
    req.layoutDir = formLayoutDir();
    // "Czy drukować wartości zerowe na deklaracjach": with no, a box whose
    // value is zero stays empty, as a clerk fills the blank by hand.
    req.zeroValues = rt::varBool("pl_dekl_zero");
    req.spooler = spoolerConfig();
    PrintOrigin origin = printOrigin(code);
    req.originXmm = origin.xMm;
    req.originYmm = origin.yMm;
    // Within a run's walk (its listing scope) the forms are drawn on the
    // other cores and written at its end (finishOfficialForms); the forms
    // of an earlier run that did not get there are written first.  Under
    // the employee picker (range 4) each form is wanted at once.
    const unsigned long run = rt::cachedListingsRun();
    if (deferredRun() != 0 && deferredRun() != run) finishOfficialForms();
    req.deferred = run != 0 && rt::varNum("ky_zakres") != 4;
    if (req.deferred) deferredRun() = run;
    document::OfficialFormOutcome outcome;
    outcome.result = document::kFormNotWritten;
    try {
        req.printDir = rt::Path::toHost(printDirectory());
        if (pdfCopyDos) req.pdfCopy = std::filesystem::path(rt::Path::toHost(*pdfCopyDos));
        req.pdfCopyCondition = copyCondition;
        std::error_code ec;
        std::filesystem::create_directories(req.printDir, ec);
        // The form shows every text with its Polish letters, not the stored
        // notation.
        rt::Array shown = cells;
        for (auto& c : shown)
            if (c.isText()) c = disp(c.asText());
        outcome = document::printOfficialForm(req, shown);
    } catch (const rt::Error& e) {
        outcome.status = rt::Status::fail(e.what());
    }
    if (outcome.result != document::kFormPrinted) showFailure(code, outcome.status.message());
    // With no spooler nothing reaches a printer: the user has to know where
    // the form was kept to print it by hand.  A form run tells it once, at
    // its end, for all its forms (document::RunFiles); a form printed outside
    // one says it here.
    if (!req.spooler.configured() && !outcome.printed.empty() && !document::RunFiles::current()) {
        std::vector<std::string> lines = {
            disp("Formularz " + layoutName(code) + " nie zostal` wydrukowany (brak drukarki)."),
            disp("Zapisano go w pliku:")};
        for (auto& l : ui::wrapText(rt::Path::toDos(outcome.printed.native()), ui::kPathRule))
            lines.push_back(std::move(l));
        message(lines, true, 0, 0);
    }
    return outcome.result;
}

void prepareDeclaration(const std::string& code) {
    const PrintOrigin origin = printOrigin(code);
    document::prepareOfficialForm(formLayoutDir(), code, origin.xMm, origin.yMm);
}

void registerOfficialForm(rt::Functions& f) {
    // The box vector comes by name from the calling run; the PDF copy is the
    // eleventh argument when it is a text (false when the run could not
    // prepare its folder).
    f.add("DRUKUJ_DEKLARACJE", [](rt::Args& a) -> rt::Value {
        std::string code = a[0].isText() ? a[0].asText() : std::string();
        std::string title = a[2].isText() ? a[2].asText() : std::string();
        std::optional<std::string> copy;
        if (a.size() > 10 && a[10].isText() && !a[10].asText().empty()) copy = a[10].asText();
        rt::Value* dane = rt::vars().find("dane");
        rt::Array cells = dane && dane->isArray() ? dane->asArray() : rt::Array();
        return printDeclaration(code, title, cells, copy);
    });
}

}  // namespace family::screen
