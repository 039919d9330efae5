#include "forms/kit/pdf_copies.h"

#include "document/run_files.h"
#include "family/box_vector.h"
#include "family/screen/family_dialogs.h"
#include "forms/kit/cells.h"
#include "forms/kit/declaration_parts.h"
#include "forms/kit/run_report.h"
#include "forms/kit/stored_texts.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/path.h"
#include "rt/text.h"

namespace forms {

document::FilePayer payerOfForm(size_t personCell) {
    const family::BoxCells cells;
    document::FilePayer p;
    std::string id;
    for (char c : cells.text(cells::kPayerNip))
        if (c != '-' && c != ' ') id += c;
    (id.size() == 11 ? p.pesel : p.nip) = id;
    if (tickText(cells::kPayerKind) == "1") {
        p.name = splitRegon(ampUnescape(cells.text(cells::kPayerName))).name;
    } else {
        const std::string name = ampUnescape(cells.text(personCell));
        // "surname, first name, birth date"
        const size_t first = name.find(',');
        const size_t second = first == std::string::npos ? first : name.find(',', first + 1);
        p.name = first == std::string::npos ? rt::trim(name)
                                            : rt::trim(rt::trim(name.substr(first + 1, second - first - 1)) + " " +
                                                       rt::trim(name.substr(0, first)));
    }
    return p;
}

std::optional<rt::TargetCondition> PdfCopies::mayWrite(const std::string& dosPath, RunReport* report,
                                                       const document::FilePayer& payer) {
    if (const std::optional<std::string> taken = document::nameTakenInRun(dosPath, "kopia` formularza")) {
        if (report) report->passOver(PassOver::FileNotWritten, "kopia PDF: " + *taken);
        return std::nullopt;
    }
    // A path that cannot be mapped stands nowhere: the printer tells why
    // its copy is not written.
    std::string host;
    bool stands = false;
    try {
        host = rt::Path::toHost(dosPath);
        stands = rt::pathStands(host);
    } catch (const rt::Error&) {}
    rt::TargetCondition condition = rt::TargetCondition::absent();
    if (stands) {
        // What the clerk's answer is about: the copy as it stands now.  One
        // made since the run began is another run's, at work beside it: it
        // stays, and no answer of this run's clerk is about it.
        condition = rt::TargetCondition::now(host);
        if (condition.kind == rt::TargetCondition::Kind::Same && condition.seen.modifiedNs >= began_) {
            if (report)
                report->passOver(PassOver::FileNotWritten, "kopia PDF: " + rt::toBackquote(rt::targetChangedReason()));
            return std::nullopt;
        }
        // Whose copy it is is read from what this program put in it; a file
        // that says nothing of it is asked about as any other.
        static constexpr family::screen::ReplacedFiles kCopies{
            .files = "kopie PDF formularzy",
            .folder = "kopii PDF",
            .these = "kopii",
            .one = "kopie` formularza",
            .withOne = "kopia` formularza",
        };
        const std::string file = dosPath.substr(dosPath.find_last_of('\\') + 1);
        if (const std::optional<std::string> kept = replace_.keptAtClerksWord(kCopies, file, host, payer)) {
            document::noteKept(document::FileKind::PdfCopy, host);
            if (report) report->passOver(PassOver::FileNotWritten, "kopia PDF: " + *kept);
            return std::nullopt;
        }
    }
    document::takeNameInRun(dosPath);
    return condition;
}

}  // namespace forms
