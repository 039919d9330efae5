#include "forms/kit/pdf_copies.h"

#include "document/run_files.h"
#include "family/screen/family_dialogs.h"
#include "forms/kit/run_report.h"
#include "rt/error.h"
#include "rt/path.h"

namespace forms {

bool PdfCopies::mayWrite(const std::string& dosPath, RunReport* report) {
    if (const std::optional<std::string> taken = document::nameTakenInRun(dosPath, "kopia` formularza")) {
        if (report) report->passOver(PassOver::FileNotWritten, "kopia PDF: " + *taken);
        return false;
    }
    // A path that cannot be mapped stands nowhere: the printer tells why
    // its copy is not written.
    std::string host;
    bool stands = false;
    try {
        host = rt::Path::toHost(dosPath);
        stands = rt::pathStands(host);
    } catch (const rt::Error&) {}
    if (stands) {
        if (!replace_) {
            const std::string file = dosPath.substr(dosPath.find_last_of('\\') + 1);
            replace_ = family::screen::askToReplaceFiles({"kopie PDF formularzy", "kopii PDF", "kopii"}, file);
        }
        if (!*replace_) {
            document::noteKept(document::FileKind::PdfCopy, host);
            if (report) report->passOver(PassOver::FileNotWritten, "kopia PDF: pozostawiono istnieja`cy plik");
            return false;
        }
    }
    document::takeNameInRun(dosPath);
    return true;
}

}  // namespace forms
