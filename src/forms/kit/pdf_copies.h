#pragma once
// The PDF copies of the official forms that a run keeps beside its
// e-declarations (`pl_edkat`\<year>\PDF\), each named for its taxpayer
// (form_output.h, pdfCopyPath).  The name is the person's, not the
// form's: two MAIN records of one person (one PESEL, two plants), or two
// people of one name without a PESEL (their names carry its blanks), name
// one file, and a copy made again (a correction, a later run) names the
// copy of the form filed before.  So a copy is written only where it takes
// no other's place unasked: within one run a name is the first copy's (the
// run's record keeps whose, document::RunFiles::takeName, as it does for
// the e-declarations), and a copy there from an earlier run is replaced
// only at the clerk's word, asked once a run, as the e-declarations ask,
// and again at the first copy that is another payer's (the payer this
// program names in each copy it writes, document::formCopySubject).

#include <cstddef>
#include <optional>
#include <string>

#include "document/file_payer.h"
#include "family/screen/family_dialogs.h"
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
    // employee MAIN stands on.  false: it is not written (his form is
    // printed without it), and the report, when there is one, names him
    // with why; a copy there that the clerk keeps is noted as kept
    // (document::RunFiles::kept).  The first copy of a run that would
    // replace one already there asks "Czy zasta`pic` istnieja`ce kopie PDF
    // formularzy ?", a copy there of another payer than `payer` (this
    // copy's) "Czy zasta`pic` kopie` formularza innego pl`atnika ?"
    // (family::screen::ReplaceAnswers).  When it may be written: what it
    // may replace as it takes its name (nothing, or the very copy the
    // clerk's answer was about), so that a copy another run puts there
    // meanwhile stays.
    std::optional<rt::TargetCondition> mayWrite(const std::string& dosPath, RunReport* report,
                                                const document::FilePayer& payer);

private:
    family::screen::ReplaceAnswers replace_;
    // When the run began: a copy there made since is another run's.
    const int64_t began_ = rt::fileClockNow();
};

}  // namespace forms
