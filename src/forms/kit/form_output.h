#pragma once
// The two outputs of a form run besides its XML: the official form printed
// from the run's `dane` (the family's printer, DRUKUJ_DEKLARACJE by name),
// and the name of its PDF copy in the year's "PDF" folder of the
// e-declarations directory.

#include <initializer_list>
#include <optional>
#include <string>

#include "declaration/dispatch_table.h"
#include "document/text_template.h"
#include "rt/atomic_file.h"
#include "rt/value.h"

namespace forms {

// Prints the official form `code` from the run's `dane`; 0 when printed
// (document::OfficialFormResult otherwise).  The name cells listed show "&" where
// a table holds "&amp;".  `pdfCopyDos` is the DOS path of the PDF copy;
// nullopt for none; `subject` (code page 852) the PDF's subject, which
// names the payer of a copy (document::formCopySubject); `copyCondition`
// what the copy may replace as it takes its name (PdfCopies::mayWrite).
int printForm(const std::string& code, const std::string& storedTitle, const std::optional<std::string>& pdfCopyDos,
              std::initializer_list<size_t> nameCells, const std::string& subject = {},
              const rt::TargetCondition& copyCondition = {});

// One page of the text template `code` (STR_DEKL with the amounts' picture
// "999 999 999 999") to the open device, and the page eject; a missing
// template prints the line that says so.
void printTemplatePage(const std::string& code, int page);
// The same page filled from `cells` in place of `dane` (a run that prints
// its cells in another numbering than it fills them).
void printTemplatePage(const std::string& code, int page, const rt::Array& cells);

// The taxpayer a PDF copy is named after (texts as the cells hold them).
struct CopyOwner {
    std::string surname, firstName, pesel, nip;
};
// The DOS path of the PDF copy of a declaration of `form` for the income
// year: `pl_edkat`\<year>\PDF\<long e-declaration name>.pdf; nullopt when
// the directory is not set or cannot be made (the failure is shown).
std::optional<std::string> pdfCopyPath(const declaration::DeclarationForm& form, int year, const CopyOwner& owner);

}  // namespace forms
