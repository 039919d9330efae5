#include "forms/kit/pdf_copies.h"

#include "document/run_files.h"
#include "family/box_vector.h"
#include "family/identifiers.h"
#include "family/screen/file_replacement.h"
#include "forms/kit/cells.h"
#include "forms/kit/declaration_parts.h"
#include "forms/kit/run_report.h"
#include "forms/kit/stored_texts.h"
#include "rt/error.h"
#include "rt/path.h"
#include "rt/text.h"

namespace forms {

document::FilePayer payerOfForm(size_t personCell) {
    const family::BoxCells cells;
    document::FilePayer p;
    const std::string id = family::digitsOf(cells.text(cells::kPayerNip));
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
    // A path that cannot be mapped stands nowhere: the printer tells why
    // its copy is not written.
    std::string host;
    try {
        host = rt::Path::toHost(dosPath);
    } catch (const rt::Error&) {}
    // Whose copy one there is, is read from what this program put in it;
    // a file that says nothing of it is asked about as any other.
    const std::string_view file = std::string_view(dosPath).substr(dosPath.find_last_of('\\') + 1);
    const rt::Result<rt::TargetCondition> placed =
        names_.mayTake(dosPath, host, file, [&] { return std::optional<document::FilePayer>(payer); });
    if (!placed) {
        if (report) report->passOver(PassOver::FileNotWritten, "kopia PDF: " + placed.message());
        return std::nullopt;
    }
    document::takeNameInRun(dosPath);
    return *placed;
}

}  // namespace forms
