#pragma once
// The rules of XML 1.0 (fifth edition) and of its namespaces for what a
// declaration is written from: names, and texts.  What the templates and
// the builders' trees hold is checked by these as it comes in, so that a
// document written from them is well-formed by construction and needs no
// parse of its own (the tests parse every one they write all the same).

#include <string_view>

namespace document {

// A Name: a NameStartChar (a letter, "_" or ":") and NameChars (those, the
// digits, "-", "." and the combining marks); UTF-8.
bool isXmlName(std::string_view utf8);
// A Name without a colon (a namespace prefix, a local name).
bool isXmlNCName(std::string_view utf8);
// A name as namespaces allow it: an NCName, or two joined by one colon.
bool isXmlQName(std::string_view utf8);
// Valid UTF-8 of XML's characters only: no control character but tab, line
// feed and carriage return, no surrogate, no U+FFFE or U+FFFF.
bool isXmlText(std::string_view utf8);

}  // namespace document
