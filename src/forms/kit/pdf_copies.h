#pragma once
// The PDF copies of the official forms that a run keeps beside its
// e-declarations (`pl_edkat`\<year>\PDF\), each named for its taxpayer
// (form_output.h, pdfCopyPath).  The name is the person's, not the form's,
// so several copies can name one file:
// - two MAIN records of one person (one PESEL, two plants);
// - two people of one name without a PESEL (their names carry its blanks);
// - a copy made again (a correction, a later run) and the copy filed before.
// A copy therefore takes its name only as the e-declarations take theirs
// (family::screen::NameCheck): within a run a name is the first copy's,
// and a copy there from an earlier run, or of another payer (the payer
// this program names in each copy it writes, document::formCopySubject),
// is replaced only at the clerk's word.

#include <cstddef>
#include <optional>
#include <string>

#include "document/file_payer.h"
#include "family/screen/file_replacement.h"
#include "rt/atomic_file.h"

namespace forms {

class RunReport;

// The payer of the form in the run's `dane`, as its copy names him
// (document::formCopySubject): the NIP of cell 1, or the owner's PESEL
// that a natural person without a NIP has there (eleven digits), and the
// name: a company's of cell 6 without its REGON, a natural person's first
// name and surname from `personCell` ("surname, first name, ...").
document::FilePayer payerOfForm(size_t personCell);

class PdfCopies {
public:
    // Whether the copy at the DOS path `dosPath` may be written for the
    // employee MAIN stands on, `payer` being the payer it names
    // (NameCheck::mayTake; the question about copies there is "Czy
    // zasta`pic` istnieja`ce kopie PDF formularzy ?", about another payer's
    // "Czy zasta`pic` kopie` formularza innego pl`atnika ?").  Nothing: it
    // is not written (his form is printed without it), and the report, when
    // there is one, names him with why.  Otherwise the copy takes its name,
    // and the result is what it may replace as it is written.
    std::optional<rt::TargetCondition> mayWrite(const std::string& dosPath, RunReport* report,
                                                const document::FilePayer& payer);

private:
    family::screen::NameCheck names_{document::FileKind::PdfCopy};
};

}  // namespace forms
