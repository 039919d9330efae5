#pragma once
// The template of one form edition's electronic declaration
// (data/xml/<NAME>.txt): what stands around the tree the builder made.
//
// A template is a text file of directive lines (docs/XML_TEMPLATES.md):
//   header   PIT-11 (25) /wer. 1-0E
//   prolog   <?xml version="1.0" encoding="UTF-8"?>
//   root     Deklaracja
//   xmlns    http://...            default namespace of the whole document
//   xmlns:p  http://...            a further namespace declared on the root
//   attr     name value            an attribute of the root element
//   decimals 2 P_29 P_3* P_142-165 how numbers of these elements are written
//   attrvalue KodFormularza        elements whose value carries attributes
// Blank lines and lines beginning with "#" are comments.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace out {

struct XmlTemplate {
    std::string header;  // the family's header text (kavheader), may be empty
    std::string prolog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    std::string root;    // name of the root element
    std::string defaultNamespace;
    struct Namespace {
        std::string prefix, uri;
    };
    std::vector<Namespace> namespaces;
    struct Attr {
        std::string name, value;  // UTF-8
    };
    std::vector<Attr> attrs;
    struct Decimals {
        int places = 0;
        std::vector<std::string> names;  // exact names, prefixes ending in "*", ranges "P_142-165"
    };
    std::vector<Decimals> decimals;
    // Elements whose text value begins with the attributes of their start
    // tag, closed by ">" (the form code).
    std::vector<std::string> attrValueElements;

    bool valueCarriesAttributes(std::string_view element) const;

    // The places for numbers of an element: the first decimals line that
    // names it; -1 when none does.
    int placesFor(std::string_view element) const;

    // Reads a template; nullopt with error set when it cannot be read or is
    // not well formed.
    static std::optional<XmlTemplate> parse(std::string_view text, std::string* error = nullptr);
    static std::optional<XmlTemplate> load(const std::filesystem::path& file, std::string* error = nullptr);
};

}  // namespace out
