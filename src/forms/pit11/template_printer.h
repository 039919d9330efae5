#pragma once
// The family's template printer DRUKUJ_DEKLARACJE as this run uses it: the
// official form of a template code printed from the run's `dane`, with a
// PDF copy when a path is given.  A thin front over out::printOfficialForm;
// the layouts live in a folder of their own (data/forms by default).

#include <optional>
#include <string>

namespace forms::pit11 {

// The host folder of the official-form layouts.
void setFormLayoutDir(std::string hostDir);
const std::string& formLayoutDir();

// Prints the form; 0 when printed (out::OfficialFormResult otherwise).
// `pdfCopyDos` is the DOS path of the PDF copy; nullopt for none.  A
// failure is shown in a message box.
int printForm(const std::string& code, const std::string& storedTitle, const std::optional<std::string>& pdfCopyDos);

}  // namespace forms::pit11
