#include "forms/pit11/template_printer.h"

#include "family/screen/official_form_front.h"
#include "forms/pit11/run_support.h"

namespace forms::pit11 {

int printForm(const std::string& code, const std::string& storedTitle, const std::optional<std::string>& pdfCopyDos) {
    // The payer's name cells carry "&" as "&amp;" for the declaration; the
    // printed form shows the name itself.
    rt::Array cells = dane();
    for (size_t i : {size_t(6), size_t(199)})
        if (i <= cells.size() && cells[i - 1].isText()) cells[i - 1] = ampUnescape(cells[i - 1].asText());
    return family::screen::printDeclaration(code, storedTitle, cells, pdfCopyDos);
}

}  // namespace forms::pit11
