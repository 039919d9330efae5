/*
 * Reads a template, a text of one directive per line, into an XmlTemplate and answers lookups on
 * it by element name or path. parse checks the form of a line as it comes and stores copies; what
 * depends on several lines (the root, the prefixes, the placeholder mark) waits until the last
 * line is read, so a prefix may be used above its declaration. The first fault ends the parse with
 * its line number, or 0 when no single line is to blame. The lookups compare a name or path with
 * the stored patterns and change nothing.
 */
#include "document/xml_template.h"

#include "document/data_file.h"
#include "rt/codepage.h"
#include "rt/text.h"

#include <charconv>

#include "document/xml_names.h"

namespace document {

namespace {

// Splits off the first blank-separated word.
std::string_view word(std::string_view& rest) {
    // An empty rest gives an empty word, which the name checks refuse, so a missing name needs no
    // test of its own.
    rest = rt::trimLineView(rest);
    size_t end = rest.find_first_of(" \t");
    std::string_view w = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rt::trimLineView(rest.substr(end));
    return w;
}

bool validName(std::string_view n) { return isXmlName(n); }
bool validNCName(std::string_view n) { return isXmlNCName(n); }
// A name that goes into the document as an element's or an attribute's.
bool validQName(std::string_view n) { return isXmlQName(n); }
// A namespace name: written in quotes as it stands, so no quote, blank,
// markup or entity reference, and XML's characters only.
bool validNamespaceName(std::string_view n) {
    return !n.empty() && n.find_first_of(" \t\"<>&") == std::string_view::npos && isXmlText(n);
}

// Folds ASCII letters only and does not depend on the locale: UTF-8, utf-8 and Utf-8 are equal.
bool lowerEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The prolog must be an XML declaration (version, then an encoding and a
// standalone declaration where given) that leaves the document in UTF-8,
// since that is what the exporter writes.
bool validProlog(std::string_view p) {
    // The size is tested before the subtractions that rely on it, which would wrap on a shorter
    // text.
    if (p.substr(0, 5) != "<?xml" || p.size() < 8 || p.substr(p.size() - 2) != "?>") return false;
    // Drops five characters in front and two behind. A declaration of 21 characters that gives
    // just version 1.0 leaves 14, starting with the blank that attribute requires.
    std::string_view rest = p.substr(5, p.size() - 7);
    // One pseudo-attribute: blanks before it (required), its name, "=" with
    // optional blanks, a quoted value; false when the next one is not `name`.
    auto attribute = [&](std::string_view name, std::string_view& value) {
        size_t i = 0;
        while (i < rest.size() && rt::isWhitespace(rest[i])) ++i;
        if (i == 0 || rest.substr(i, name.size()) != name) return false;
        i += name.size();
        while (i < rest.size() && rt::isWhitespace(rest[i])) ++i;
        if (i >= rest.size() || rest[i] != '=') return false;
        ++i;
        while (i < rest.size() && rt::isWhitespace(rest[i])) ++i;
        if (i >= rest.size() || (rest[i] != '"' && rest[i] != '\'')) return false;
        size_t close = rest.find(rest[i], i + 1);
        if (close == std::string_view::npos) return false;
        value = rest.substr(i + 1, close - i - 1);
        // rest is cut only once the whole attribute has been read. A failed try leaves it as it
        // was, so the next name can be tried on the same text.
        rest.remove_prefix(close + 1);
        return true;
    };
    std::string_view v;
    if (!attribute("version", v) || v.size() < 3 || v.substr(0, 2) != "1." ||
        v.substr(2).find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    // An absent encoding passes, as XML then assumes UTF-8. A malformed or misplaced attribute is
    // not caught here but stays in rest, where the last loop refuses it; an encoding after
    // standalone ends that way.
    if (attribute("encoding", v) && !lowerEquals(v, "utf-8")) return false;
    if (attribute("standalone", v) && v != "yes" && v != "no") return false;
    for (char c : rest)
        if (!rt::isWhitespace(c)) return false;
    return true;
}

// A path of element names separated by "/"; "*" for any one name when
// `wildcards`.  Empty when the text is not one.
XmlTemplate::Path parsePath(std::string_view text, bool wildcards) {
    XmlTemplate::Path path;
    while (true) {
        size_t slash = text.find('/');
        std::string_view step = text.substr(0, slash);
        // An empty step is not a valid name, so a doubled slash, a trailing slash and an empty
        // text all give the empty path that parse reports as a fault.
        if (!(wildcards && step == "*") && !validName(step)) return {};
        path.emplace_back(step);
        if (slash == std::string_view::npos) break;
        text.remove_prefix(slash + 1);
    }
    return path;
}

// The host under which the templates' placeholders are made: a name that
// can never be a real one.
constexpr std::string_view kPlaceholderHost = "placeholder.invalid";

}  // namespace

namespace {

// A range pattern "P_142-165": the prefix, then two numbers; false when the
// pattern is not one.
bool splitRange(std::string_view pattern, std::string_view& prefix, long& lo, long& hi) {
    // In P_142-165 the last dash is at index 5 and start walks back to 2, which gives the prefix
    // P_, lo 142 and hi 165. A-B has no digits before its dash, so it is no range and is compared
    // as a plain name.
    size_t dash = pattern.rfind('-');
    if (dash == std::string_view::npos || dash + 1 >= pattern.size()) return false;
    size_t start = dash;
    while (start > 0 && pattern[start - 1] >= '0' && pattern[start - 1] <= '9') --start;
    if (start == dash) return false;
    std::string_view a = pattern.substr(start, dash - start), b = pattern.substr(dash + 1);
    // Both numbers must be used up to their last character and fit a long, or the text is not a
    // range. lo and hi may already be overwritten by then, so they mean something only after true.
    auto ra = std::from_chars(a.data(), a.data() + a.size(), lo);
    auto rb = std::from_chars(b.data(), b.data() + b.size(), hi);
    if (ra.ec != std::errc() || ra.ptr != a.data() + a.size() || rb.ec != std::errc() ||
        rb.ptr != b.data() + b.size() || lo > hi)
        return false;
    prefix = pattern.substr(0, start);
    return !prefix.empty();
}

bool matches(std::string_view pattern, std::string_view element) {
    // A trailing star compares just what stands before it: P_* takes P_1 and P_abc, and a star
    // alone takes every element.
    if (!pattern.empty() && pattern.back() == '*')
        return element.substr(0, pattern.size() - 1) == pattern.substr(0, pattern.size() - 1);
    std::string_view prefix;
    long lo = 0, hi = 0;
    if (splitRange(pattern, prefix, lo, hi)) {
        if (element.substr(0, prefix.size()) != prefix) return false;
        std::string_view num = element.substr(prefix.size());
        long n = 0;
        auto r = std::from_chars(num.data(), num.data() + num.size(), n);
        // The number must be spelled plainly and end the name: with P_142-165, P_150 matches,
        // while P_0150, P_150A and P_166 do not.
        return !num.empty() && num[0] != '0' && r.ec == std::errc() && r.ptr == num.data() + num.size() && n >= lo &&
               n <= hi;
    }
    return element == pattern;
}

}  // namespace

// The first match in template order wins, so a narrow pattern must stand above a broader one that
// covers it. -1 asks for the plain rule of formatXmlNumber.
int XmlTemplate::placesFor(std::string_view element) const {
    for (const auto& d : decimals)
        for (const auto& n : d.names)
            if (matches(n, element)) return d.places;
    return -1;
}

// A star stands for exactly one level: the pattern a, star, c matches a/b/c but neither a/c nor
// a/b/b/c.
bool XmlTemplate::pathMatches(const Path& pattern, const Path& path) {
    if (pattern.size() != path.size()) return false;
    for (size_t i = 0; i < path.size(); ++i)
        if (pattern[i] != "*" && pattern[i] != path[i]) return false;
    return true;
}

// Gives all matching rules in template order, whatever their kind. The pointers lead into rules,
// so they hold only while this template lives and its rules are not changed.
std::vector<const XmlTemplate::PathRule*> XmlTemplate::rulesFor(const Path& path) const {
    std::vector<const PathRule*> found;
    for (const auto& r : rules)
        if (pathMatches(r.path, path)) found.push_back(&r);
    return found;
}

// Compares whole names; the stars and ranges of decimals have no meaning here, and parse refuses a
// star in these names.
bool XmlTemplate::valueCarriesAttributes(std::string_view element) const {
    for (const auto& n : attrValueElements)
        if (n == element) return true;
    return false;
}

rt::Result<XmlTemplate> XmlTemplate::parse(std::string_view text) {
    XmlTemplate t;
    int lineNo = 0;
    // Reads lineNo by reference, so a message carries its value at the moment of the call.
    auto fail = [&](const std::string& why) {
        return rt::Status::fail(rt::fromBackquote("wiersz ") + std::to_string(lineNo) + ": " + why);
    };
    // A UTF-8 byte-order mark is tolerated at the very start.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    while (!text.empty()) {
        // Counted before blank lines and comments are skipped, so the number agrees with the line
        // in the file.
        ++lineNo;
        size_t nl = text.find('\n');
        std::string_view line = rt::trimLineView(text.substr(0, nl));
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        // A hash starts a comment only at the beginning of a line; further on it belongs to the
        // value, as a namespace name may hold one.
        if (line.empty() || line[0] == '#') continue;
        std::string_view rest = line;
        std::string_view key = word(rest);
        if (key == "header") {
            // Kept without a check. A second header, prolog, root or xmlns line replaces the
            // first, unlike the directives that add to a list.
            t.header = std::string(rest);
        } else if (key == "prolog") {
            if (!validProlog(rest)) return fail(rt::fromBackquote("prolog musi byc` deklaracja` XML w UTF-8"));
            t.prolog = std::string(rest);
        } else if (key == "root") {
            std::string_view n = word(rest);
            if (!validQName(n) || !rest.empty())
                return fail(rt::fromBackquote("\"root\" wymaga jednej nazwy elementu"));
            t.root = std::string(n);
        } else if (key == "xmlns") {
            if (!validNamespaceName(rest))
                return fail(rt::fromBackquote("\"xmlns\" wymaga jednej nazwy przestrzeni nazw"));
            t.defaultNamespace = std::string(rest);
        } else if (key.substr(0, 6) == "xmlns:") {
            std::string_view prefix = key.substr(6);
            // XML reserves the prefixes that begin with xml. A key of just xmlns and a colon
            // leaves an empty prefix, which validNCName refuses.
            if (!validNCName(prefix) || prefix.substr(0, 3) == "xml")
                return fail(rt::fromBackquote("bl`e`dny prefiks przestrzeni nazw"));
            if (!validNamespaceName(rest))
                return fail("xmlns:" + std::string(prefix) +
                            rt::fromBackquote(" wymaga jednej nazwy przestrzeni nazw"));
            // One prefix declared twice on an element would be a duplicate attribute, which XML
            // does not allow.
            for (const auto& ns : t.namespaces)
                if (ns.prefix == prefix) return fail(rt::fromBackquote("prefiks zadeklarowany dwa razy"));
            t.namespaces.push_back({std::string(prefix), std::string(rest)});
        } else if (key == "attr") {
            std::string_view n = word(rest);
            if (!validQName(n) || !isXmlText(rest)) return fail(rt::fromBackquote("\"attr\" wymaga nazwy i wartos`ci"));
            t.attrs.push_back({std::string(n), std::string(rest)});
        } else if (key == "decimals") {
            std::string_view p = word(rest);
            if (p != "0" && p != "2") return fail(rt::fromBackquote("\"decimals\" musi wynosic` 0 albo 2"));
            Decimals d;
            d.places = p[0] - '0';
            while (!rest.empty()) {
                std::string_view n = word(rest);
                std::string_view bare = n.back() == '*' ? n.substr(0, n.size() - 1) : n;
                std::string_view prefix;
                long lo = 0, hi = 0;
                if (splitRange(n, prefix, lo, hi)) bare = prefix;
                // Checks only the fixed part, P_ for both P_* and P_142-165. A star alone leaves
                // nothing to check and passes.
                if (!bare.empty() && !validName(bare))
                    return fail(rt::fromBackquote("bl`e`dna nazwa elementu w \"decimals\""));
                // The pattern is stored whole, since matches takes it apart again at each lookup.
                d.names.emplace_back(n);
            }
            if (d.names.empty()) return fail(rt::fromBackquote("\"decimals\" nie podaje x`adnego elementu"));
            t.decimals.push_back(std::move(d));
        } else if (key == "attrvalue") {
            if (rest.empty()) return fail(rt::fromBackquote("\"attrvalue\" nie podaje x`adnego elementu"));
            while (!rest.empty()) {
                std::string_view n = word(rest);
                if (!validName(n)) return fail(rt::fromBackquote("bl`e`dna nazwa elementu w \"attrvalue\""));
                t.attrValueElements.emplace_back(n);
            }
        } else if (key == "placeholder") {
            if (!rest.empty()) return fail(rt::fromBackquote("\"placeholder\" nie przyjmuje argumento`w"));
            // Only noted here and compared with the namespace after the last line, so it may stand
            // above or below xmlns.
            t.placeholderNamespace = true;
        } else if (key == "ns") {
            std::string_view prefix = word(rest);
            if (!validNCName(prefix) || rest.empty())
                return fail(rt::fromBackquote("\"ns\" wymaga prefiksu i s`ciex`ek"));
            while (!rest.empty()) {
                Path path = parsePath(word(rest), true);
                if (path.empty()) return fail(rt::fromBackquote("bl`e`dna s`ciex`ka w \"ns\""));
                // Each path becomes a rule of its own with the same prefix. The last three members
                // are prefix, name and value, and a kind leaves empty those it does not use.
                t.rules.push_back({PathRule::Kind::Namespace, std::move(path), std::string(prefix), {}, {}});
            }
        } else if (key == "elemattr") {
            // The path must be taken before the name, as each call of word shortens rest. What
            // then remains is the value, with the blanks inside it.
            Path path = parsePath(word(rest), true);
            std::string_view n = word(rest);
            if (path.empty() || !validQName(n) || !isXmlText(rest))
                return fail(rt::fromBackquote("\"elemattr\" wymaga s`ciex`ki, nazwy i wartos`ci"));
            t.rules.push_back({PathRule::Kind::Attribute, std::move(path), {}, std::string(n), std::string(rest)});
        } else if (key == "rename") {
            Path path = parsePath(word(rest), true);
            std::string_view n = word(rest);
            if (path.empty() || !validQName(n) || !rest.empty())
                return fail(rt::fromBackquote("\"rename\" wymaga s`ciex`ki i nazwy"));
            t.rules.push_back({PathRule::Kind::Rename, std::move(path), {}, std::string(n), {}});
        } else if (key == "append") {
            // No wildcards: the steps name one place, and the last is the name of the element to
            // add. a/b/c gives the name c and the parent a/b. Only that last step has to be a
            // QName.
            Path path = parsePath(word(rest), false);
            if (path.empty() || !validQName(path.back()) || !isXmlText(rest))
                return fail(rt::fromBackquote("\"append\" wymaga s`ciex`ki i wartos`ci"));
            Appended a;
            a.name = path.back();
            path.pop_back();
            a.parent = std::move(path);
            a.value = std::string(rest);
            t.appended.push_back(std::move(a));
        } else {
            // Refusing an unknown word keeps a misspelt directive from silently losing its effect.
            return fail(rt::fromBackquote("nieznana dyrektywa '") + std::string(key) + "'");
        }
    }
    if (t.root.empty()) {
        lineNo = 0;
        return fail(rt::fromBackquote("wzorzec nie podaje elementu gl`o`wnego"));
    }
    // From here on a fault lies between lines, so the message gives 0 instead of the last line
    // read.
    lineNo = 0;
    auto declared = [&t](std::string_view prefix) {
        for (const auto& ns : t.namespaces)
            if (ns.prefix == prefix) return true;
        return false;
    };
    // validQName has let through at most one colon, so the text before it is the whole prefix. A
    // name without a colon gives an empty prefix, which the checks below pass over.
    auto prefixOf = [](const std::string& name) {
        size_t colon = name.find(':');
        return colon == std::string::npos ? std::string() : name.substr(0, colon);
    };
    for (const auto& a : t.attrs) {
        std::string prefix = prefixOf(a.name);
        // The prefix xml is bound without a declaration, and an xmlns line for it is refused
        // above, so it has to be let through here.
        if (!prefix.empty() && prefix != "xml" && !declared(prefix))
            return fail("atrybut " + a.name + rt::fromBackquote(" ma niezadeklarowany prefiks"));
    }
    for (const auto& r : t.rules) {
        // A Namespace rule holds its prefix directly; the other kinds carry one, if at all, within
        // name.
        std::string prefix = r.kind == PathRule::Kind::Namespace ? r.prefix : prefixOf(r.name);
        if (!prefix.empty() && !declared(prefix))
            return fail("prefiks " + prefix + rt::fromBackquote(" nie jest zadeklarowany"));
    }
    for (const auto& a : t.appended) {
        std::string prefix = prefixOf(a.name);
        if (!prefix.empty() && !declared(prefix))
            return fail("prefiks " + prefix + rt::fromBackquote(" nie jest zadeklarowany"));
    }
    // A placeholder namespace is written only where the template says it
    // is one: an official template cannot lose its namespace unnoticed.
    bool placeholder = t.defaultNamespace.find(kPlaceholderHost) != std::string::npos;
    // Fails both ways, for the host without the mark and for the mark without the host. Only the
    // default namespace is looked at; prefixed ones do not count.
    if (placeholder != t.placeholderNamespace)
        return fail(placeholder ? rt::fromBackquote("przestrzen` nazw zaste`pcza nie jest oznaczona jako zaste`pcza")
                                : rt::fromBackquote("oznaczona jako zaste`pcza, ale przestrzen` nazw nia` nie jest"));
    return t;
}

rt::Result<XmlTemplate> XmlTemplate::load(const std::filesystem::path& file) {
    return loadDataFile<XmlTemplate>(file, "template");
}

}  // namespace document
