#pragma once
// The subject of an official form's PDF read back from its document
// information: a later run reads there whose copy a file is (file_payer.h).
// It sits beside the two writers of the forms' PDFs, as it reads only what
// they write: a form put together from its blank (form_template.cpp) holds
// the subject as UTF-16 in a hex string, a form drawn whole
// (form_renderer.cpp) as cairo writes it, a literal string for printable
// ASCII without a parenthesis or backslash and UTF-16 in a hex string for
// any other text.
// Both end with a plain cross-reference table and a trailer naming the
// information dictionary, whose values are all strings.

#include <optional>
#include <string>
#include <string_view>

namespace document {

// The subject (UTF-8) of a PDF as those writers write it; nothing for a
// file that is not such a PDF or whose information holds no subject.
std::optional<std::string> readFormPdfSubject(std::string_view pdf);

}  // namespace document
