#pragma once
// Writing a declaration tree through its edition's template.
//
// The document is the template's prolog and root element (its namespaces
// and attributes) with the builder's tree inside.  When the tree's top holds
// one node named like the template's root (the builders start with their
// `Deklaracja`), that node is the root: its children go straight in.  Texts
// go from code page 852 to UTF-8 and are escaped once as the text is
// written.  The document is well-formed by construction (xml_names.h): what
// could make it otherwise is refused where it comes in, and it is not
// parsed again (the tests parse what they write).
// An element that a builder put into a block of its own (a node of the
// same name holding just that element) comes out once, as the element.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "document/xml_template.h"
#include "document/xml_tree.h"

namespace document {

// A number as an element's text: places 0 or 2, or -1 for the plain rule
// (no decimals for a whole number, two otherwise).  Rounded as money (to
// the grosz, half away from zero); nullopt beyond the range of amounts.
std::optional<std::string> formatXmlNumber(double v, int places);

// The same text as formatXmlNumber appended to out; false (nothing
// appended) where that gives nullopt.
bool appendXmlNumber(std::string& out, double v, int places);

// The whole document as UTF-8 text; a failure when the tree cannot be
// written (an undeclared prefix, a number out of range).
rt::Result<std::string> renderXml(const XmlTree& tree, const XmlTemplate& tmpl);
// The same with a template that is never changed (one read through the data
// file cache): how each of its elements is written is worked out once per
// thread and kept with it for the documents that follow.
rt::Result<std::string> renderXml(const XmlTree& tree, const std::shared_ptr<const XmlTemplate>& tmpl);

// Renders and writes the document to target atomically: on any failure no
// file is written and an existing target stays as it was.  `rendered`, when
// given, tells a document that could not be made (false) from one that
// could not be written (true).
rt::Status exportXml(const XmlTree& tree, const XmlTemplate& tmpl, const std::filesystem::path& target,
                     bool* rendered = nullptr);

}  // namespace document
