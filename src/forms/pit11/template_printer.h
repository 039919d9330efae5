#pragma once
// The official form as this run prints it: the family's printer
// (family::screen::printDeclaration, DRUKUJ_DEKLARACJE by name) fed from the
// run's `dane`, with the payer's name cells as the form shows them.

#include <optional>
#include <string>

namespace forms::pit11 {

// Prints the form; 0 when printed (out::OfficialFormResult otherwise).
// `pdfCopyDos` is the DOS path of the PDF copy; nullopt for none.
int printForm(const std::string& code, const std::string& storedTitle, const std::optional<std::string>& pdfCopyDos);

}  // namespace forms::pit11
