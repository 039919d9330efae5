/*
 * Hands the run's cells to the family's printers, as a whole official form or one template page,
 * and builds the path of the PDF copy. The result of pdfCopyPath fits printForm's `pdfCopyDos` as
 * it is, nullopt included.
 */
#include "forms/kit/form_output.h"

#include "declaration/declaration_file_names.h"
#include "family/screen/official_form_front.h"
#include "family/screen/print_front.h"
#include "family/screen/text_page_front.h"
#include "family/text_helpers.h"
#include "forms/kit/box_cells.h"
#include "forms/kit/run_variables.h"
#include "forms/kit/stored_texts.h"
#include "rt/text.h"

namespace forms {

int printForm(const std::string& code, const std::string& storedTitle, const std::optional<std::string>& pdfCopyDos,
              std::initializer_list<size_t> nameCells, const std::string& subject,
              const rt::TargetCondition& copyCondition) {
    rt::Array cells = dane();
    // Cell numbers count from 1, so cell 4 is cells[3]; the number 0, one past the end and a cell
    // that holds no text are passed over.
    for (size_t i : nameCells)
        if (i >= 1 && i <= cells.size() && cells[i - 1].isText()) cells[i - 1] = ampUnescape(cells[i - 1].asText());
    return family::screen::printDeclaration(code, storedTitle, cells, pdfCopyDos, subject, copyCondition);
}

void printTemplatePage(const std::string& code, int page) { printTemplatePage(code, page, dane()); }

void printTemplatePage(const std::string& code, int page, const rt::Array& cells) {
    family::screen::printDeclarationPage(code, page, cells, "999 999 999 999", true, 1);
    family::screen::deviceEject();
}

std::optional<std::string> pdfCopyPath(const declaration::DeclarationForm& form, int year, const CopyOwner& owner) {
    std::string dir;
    // The order matters: the year's directory is tried only once the base directory is there, and
    // that second call fills `dir`, which the file name is appended to.
    if (!family::ensureDirectory(runvar::pl_edkat().text()) ||
        !declaration::makeYearDirectory(static_cast<double>(year), dir, "PDF"))
        return std::nullopt;
    return dir + declaration::longFileName(form, owner.surname, rt::trim(owner.firstName),
                                           declaration::nameIdentifier(owner.pesel, owner.nip), ".pdf");
}

}  // namespace forms
