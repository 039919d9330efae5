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
//   placeholder                    the xmlns line is a marked placeholder
//   ns       etd Podmiot1/OsobaFizyczna/*   elements placed in a declared namespace
//   elemattr Podmiot1 rola Płatnik  an attribute of the elements at a path
//   rename   PozycjeSzczegolowe/P_89 P_96   another name for the elements at a path
//   append   Pouczenie 1            a fixed element added at the end of its parent
// Paths are element names from below the root, as the tree is written;
// "*" stands for any one name.  Blank lines and lines beginning with "#"
// are comments.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "rt/status.h"

namespace document {

struct XmlTemplate {
    std::string header;  // the family's header text (kavheader), may be empty
    std::string prolog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    std::string root;  // name of the root element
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
    // The xmlns line is a placeholder for a namespace that is not known;
    // the line says so, so that no official template loses its namespace
    // unnoticed.
    bool placeholderNamespace = false;

    // A path of the tree as written: element names from below the root
    // ("*" matches any one name).
    using Path = std::vector<std::string>;
    struct PathRule {
        enum class Kind { Namespace, Attribute, Rename } kind;
        Path path;
        std::string prefix;       // Namespace: the declared prefix
        std::string name, value;  // Attribute: name and UTF-8 value; Rename: the new name
    };
    std::vector<PathRule> rules;
    struct Appended {
        Path parent;              // empty: the root
        std::string name, value;  // value UTF-8
    };
    std::vector<Appended> appended;

    // The rules that apply to an element at `path` (builder's names), in
    // the template's order.
    std::vector<const PathRule*> rulesFor(const Path& path) const;
    static bool pathMatches(const Path& pattern, const Path& path);

    bool valueCarriesAttributes(std::string_view element) const;

    // The places for numbers of an element: the first decimals line that
    // names it; -1 when none does.
    int placesFor(std::string_view element) const;

    // Reads a template; nullopt with error set when it cannot be read or is
    // not well formed.
    static rt::Result<XmlTemplate> parse(std::string_view text);
    static rt::Result<XmlTemplate> load(const std::filesystem::path& file);
};

}  // namespace document
