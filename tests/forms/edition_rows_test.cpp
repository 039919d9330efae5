// Every form's edition rows against what a row must not share with
// another: a new edition is its row copied from the one before and its
// data files copied from that edition's, and whatever the copy keeps of
// the older edition (a name, its years, its namespace, its edition's mark
// on the form) fails here, naming the edition and what it kept.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "document/xml_template.h"
#include "edition_rows.h"
#include "expected_files.h"
#include "support/official_shapes.h"

namespace {

namespace fs = std::filesystem;
using formtest::EditionRow;
using formtest::everyEditionRow;
using formtest::trailingNumber;

fs::path dataDir() { return fs::path(TORVELA_SOURCE_DIR) / "data"; }

// The layouts the family's template printer knows by a code of another
// number than their edition's.
const std::map<std::string, int> kLayoutsNamedOtherwise = {
    {"M10", 17},  // the PIT-11 of edition 17
    {"U6", 17},   // the PIT-4 of edition 17
};

// The editions a text marks: "PIT-4R(11)", "PIT-4R (11)", "PT-8AR (3)",
// "PIT-4 DW(1)", "Wzór nr (10)".
std::vector<int> editionMarks(const std::string& text) {
    static const std::regex mark(R"((PI?T-[0-9A-Z]+( DW)?|Wzór nr) ?\((\d+)\))");
    std::vector<int> marks;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), mark); it != std::sregex_iterator(); ++it)
        marks.push_back(std::stoi((*it)[3].str()));
    return marks;
}

// The numbers a title shows besides the forms' names ("Deklaracja PIT-4R
// (wzo`r 05)": 5).
std::vector<int> numbersShown(const std::string& title) {
    static const std::regex formName(R"(PI?T-[0-9A-Z]+)");
    static const std::regex number(R"(\d+)");
    const std::string rest = std::regex_replace(title, formName, " ");
    std::vector<int> numbers;
    for (auto it = std::sregex_iterator(rest.begin(), rest.end(), number); it != std::sregex_iterator(); ++it)
        numbers.push_back(std::stoi(it->str()));
    return numbers;
}

std::string yearsText(const forms::IncomeYears& y) {
    return std::to_string(y.first) + "-" + (y.last == 0 ? std::string() : std::to_string(y.last));
}

TEST(EditionRows, EachFormsNumbersAscend) {
    std::map<std::string, const EditionRow*> last;
    for (const EditionRow& r : everyEditionRow()) {
        const EditionRow*& before = last[r.form];
        if (before) {
            EXPECT_LT(before->number, r.number) << r.name() << " comes after " << before->name() << " in its table";
        }
        before = &r;
    }
}

// The run, the builder, the template and the layout are named after the
// row's edition: a name kept from the row copied would run, build or
// print the older edition in its place.
TEST(EditionRows, EveryNameCarriesItsEditionsNumber) {
    for (const EditionRow& r : everyEditionRow()) {
        struct Name {
            const char* what;
            std::string name;
        };
        std::vector<Name> names = {{"run", r.runName}};
        if (r.builderName) names.push_back({"builder", r.builderName});
        if (r.templateName) names.push_back({"template", r.templateName});
        for (const std::string& code : r.layoutCodes) names.push_back({"layout", code});
        for (const Name& n : names) {
            const auto other = kLayoutsNamedOtherwise.find(n.name);
            if (std::string(n.what) == "layout" && other != kLayoutsNamedOtherwise.end() && other->second == r.number)
                continue;
            EXPECT_EQ(trailingNumber(n.name), r.number)
                << r.name() << ": its " << n.what << "'s name " << n.name << " does not carry its edition's number";
        }
    }
}

// The official form's layout, its text template and the row's titles
// mark the row's edition, and only it: the footer "PIT-4R(11)" on the
// form of edition 12 would be printed on every page.
TEST(EditionRows, EveryTitleAndLayoutMarksItsOwnEdition) {
    std::set<std::string> named;
    for (const EditionRow& r : everyEditionRow()) {
        for (const std::string& title : r.titles)
            for (int n : numbersShown(title))
                EXPECT_EQ(n, r.number) << r.name() << ": its title \"" << title << "\" names edition " << n;
        for (const std::string& code : r.layoutCodes) {
            named.insert(code);
            for (const char* kind : {"forms", "text"}) {
                const fs::path file = dataDir() / kind / (code + ".txt");
                if (std::string(kind) == "text" && !fs::exists(file)) continue;  // no text print
                std::ifstream in(file);
                ASSERT_TRUE(in) << r.name() << ": no layout " << file;
                int lineNumber = 0, marks = 0;
                for (std::string line; std::getline(in, line);) {
                    ++lineNumber;
                    for (int n : editionMarks(line)) {
                        ++marks;
                        EXPECT_EQ(n, r.number) << r.name() << ": data/" << kind << "/" << code << ".txt:" << lineNumber
                                               << " marks edition " << n << ": " << line;
                    }
                }
                if (std::string(kind) == "forms") {
                    EXPECT_GT(marks, 0) << r.name() << ": " << file << " marks no edition";
                }
            }
        }
    }
    // A layout no row names is a form nobody prints.
    for (const auto& e : fs::directory_iterator(dataDir() / "forms")) {
        if (e.path().extension() == ".txt") {
            EXPECT_TRUE(named.count(e.path().stem().string())) << "no edition row names the layout " << e.path();
        }
    }
}

// A year belongs to one edition of a form: the year question offers and
// takes it for that edition alone.  Rows whose years are not known take
// any year and are left out.
TEST(EditionRows, NoTwoEditionsOfAFormServeOneYear) {
    // The PIT-11 of edition 25 stays filed for 2020 beside 26's: 26 came
    // out late in 2020, and what was filed on 25 before stays valid.
    const std::set<std::pair<std::string, std::string>> sharingAYear = {{"PIT-11 25", "PIT-11 26"}};
    const auto& rows = everyEditionRow();
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = i + 1; j < rows.size(); ++j) {
            const EditionRow &a = rows[i], &b = rows[j];
            if (a.form != b.form || !a.years.known() || !b.years.known()) continue;
            if (sharingAYear.count({a.name(), b.name()})) continue;
            const int from = std::max(a.years.first, b.years.first);
            if (a.years.serves(from) && b.years.serves(from))
                ADD_FAILURE() << a.name() << " (" << yearsText(a.years) << ") and " << b.name() << " ("
                              << yearsText(b.years) << ") are both filed for " << from;
        }
}

// A form whose years are known keeps knowing them: its newest row says
// from which year it is filed.  A row whose years are not known takes any
// year, so a new edition left so (copied from an older row) would take
// the years of the one before it too, and the test above, which leaves
// such rows out, would not see it.  The forms none of whose editions'
// years are established (the PIT-40, the PIT-8C) take any year in each.
TEST(EditionRows, TheNewestEditionKnowsItsYearsWhereItsFormsAreKnown) {
    std::map<std::string, const EditionRow*> newest, knowing;
    for (const EditionRow& r : everyEditionRow()) {
        const EditionRow*& n = newest[r.form];
        if (!n || n->number < r.number) n = &r;
        if (r.years.known()) knowing[r.form] = &r;
    }
    for (const auto& [form, known] : knowing) {
        const EditionRow& last = *newest[form];
        EXPECT_TRUE(last.years.known()) << last.name() << ": its years are not known, so it takes every year, "
                                        << known->name() << "'s (" << yearsText(known->years)
                                        << ") too: give its row the years it is filed for, and the edition before it"
                                        << " its last";
    }
}

// What a template holds of a published shape, its lines as it writes
// them ("xmlns:etd, elemattr Naglowek/CelZlozenia poz"): the further
// namespaces, the rules for the elements at a path, the elements
// appended.
std::string publishedParts(const document::XmlTemplate& tmpl) {
    const auto path = [](const document::XmlTemplate::Path& p) {
        std::string joined;
        for (const std::string& name : p) joined += (joined.empty() ? "" : "/") + name;
        return joined;
    };
    std::vector<std::string> parts;
    const auto add = [&parts](const std::string& part) {
        if (std::find(parts.begin(), parts.end(), part) == parts.end()) parts.push_back(part);
    };
    for (const auto& n : tmpl.namespaces) add("xmlns:" + n.prefix);
    for (const auto& rule : tmpl.rules) {
        using Kind = document::XmlTemplate::PathRule::Kind;
        switch (rule.kind) {
            case Kind::Namespace: add("ns " + rule.prefix); break;  // one for the paths of a line
            case Kind::Attribute: add("elemattr " + path(rule.path) + " " + rule.name); break;
            case Kind::Rename: add("rename " + path(rule.path)); break;
        }
    }
    for (const auto& a : tmpl.appended) add("append " + (a.parent.empty() ? "" : path(a.parent) + "/") + a.name);
    std::string joined;
    for (const std::string& part : parts) joined += (joined.empty() ? "" : ", ") + part;
    return joined;
}

// Each edition's declaration is in a namespace of its own, the one
// published for it (official_shapes.txt), or a marked placeholder where
// none is, without the published shape's parts; its template's header
// names its edition.  A template copied
// from the edition before would file the new edition's declaration as the
// older one.
TEST(EditionRows, EveryDeclarationHasANamespaceOfItsOwn) {
    const auto& published = support::officialShapes();
    std::map<std::string, std::string> namespaces;  // namespace -> the edition whose it is
    std::set<std::string> named;
    for (const EditionRow& r : everyEditionRow()) {
        if (!r.templateName) continue;
        named.insert(r.templateName);
        const fs::path file = dataDir() / "xml" / (std::string(r.templateName) + ".txt");
        auto tmpl = document::XmlTemplate::load(file);
        ASSERT_TRUE(tmpl) << r.name() << ": " << tmpl.message();
        for (int n : editionMarks(tmpl->header))
            EXPECT_EQ(n, r.number) << r.name() << ": the header of " << file.filename() << " names edition " << n;
        const std::string& ns = tmpl->defaultNamespace;
        const auto [first, fresh] = namespaces.emplace(ns, r.name());
        EXPECT_TRUE(fresh) << r.name() << ": its declaration's namespace " << ns << " is " << first->second << "'s";
        const auto shape = published.find(r.templateName);
        if (shape == published.end()) {
            if (!tmpl->placeholderNamespace) {
                std::string whose;
                for (const auto& [name, s] : published)
                    if (s.formNamespace == ns) whose = name;
                ADD_FAILURE() << r.name() << ": no namespace is published for this edition"
                              << " (tests/document/data/official_shapes.txt), but its template's is " << ns
                              << (whose.empty() ? ", which is no marked placeholder"
                                                : ", the one published for " + whose)
                              << ": its template must keep a marked placeholder until one is";
            }
            // Nor does it keep what a copy of a published edition's
            // template brings of that shape.
            const std::string parts = publishedParts(*tmpl);
            EXPECT_EQ(parts, "") << r.name() << ": its template"
                                 << (tmpl->placeholderNamespace ? ", a marked placeholder," : "")
                                 << " keeps parts of a published shape, which a placeholder has none of"
                                 << " (data/xml/PIT4R_07.txt)";
            continue;
        }
        EXPECT_EQ(ns, shape->second.formNamespace) << r.name() << ": not the namespace published for it";
        std::string types;
        for (const auto& n : tmpl->namespaces)
            if (n.prefix == "etd") types = n.uri;
        EXPECT_EQ(types, shape->second.typesNamespace) << r.name() << ": not the types namespace published for it";
    }
    for (const auto& e : fs::directory_iterator(dataDir() / "xml"))
        EXPECT_TRUE(named.count(e.path().stem().string())) << "no edition row names the template " << e.path();
}

// README says which editions' e-declarations no tax office would accept
// (their templates' namespaces placeholders): the list names exactly the
// rows whose templates have no published shape, so that a new edition's
// placeholder, or a shape published at last, is not left out of it.
TEST(EditionRows, TheReadmeNamesEveryEditionWhoseFilesCannotBeFiled) {
    std::ifstream in(fs::path(TORVELA_SOURCE_DIR) / "README.md");
    const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string opening = "no file of theirs would be accepted:";
    const size_t from = readme.find(opening);
    ASSERT_NE(from, std::string::npos) << "README.md no longer says which editions' files cannot be filed";
    const size_t to = readme.find(". (", from);
    ASSERT_NE(to, std::string::npos);
    // "PIT-11 (18), (19), (20), PIT-4R (07)": a number belongs to the form
    // named before it.
    std::set<std::string> listed;
    const std::string list = readme.substr(from + opening.size(), to - from - opening.size());
    static const std::regex token(R"((PIT-[0-9A-Z]+)|\(([0-9]+)\))");
    std::string form;
    for (auto it = std::sregex_iterator(list.begin(), list.end(), token); it != std::sregex_iterator(); ++it) {
        if ((*it)[1].matched) form = (*it)[1];
        else listed.insert(form + " " + std::to_string(std::stoi((*it)[2])));
    }
    std::set<std::string> placeholders;
    for (const EditionRow& r : everyEditionRow())
        if (r.templateName && !support::officialShapes().count(r.templateName))
            placeholders.insert(r.form + " " + std::to_string(r.number));
    EXPECT_EQ(listed, placeholders) << "README.md's list of the editions whose e-declarations cannot be filed";
}

// Every file below tests/forms/data is one a test reads
// (expected_files.h): the expected file of a form's newest edition is
// named from its row, so that when an edition is added the file of the
// one before it, which its tests then no longer read, is named here to
// be deleted with the edition's change.
TEST(EditionRows, NoFileOfTheTestsDataIsLeftUnread) {
    const fs::path data = fs::path(TORVELA_SOURCE_DIR) / "tests/forms/data";
    for (const auto& e : fs::recursive_directory_iterator(data)) {
        if (!e.is_regular_file()) continue;
        const std::string file = fs::relative(e.path(), data).generic_string();
        if (formtest::filesTheTestsRead().count(file)) continue;
        const std::string folder = file.substr(0, file.find('/')), name = file.substr(file.find('/') + 1);
        if (const auto newer = formtest::newerExpectedFile(folder, name)) {
            ADD_FAILURE() << "tests/forms/data/" << file << " is read by no test: the tests of the newest "
                          << newer->form << ", " << newer->number << ", compare with " << newer->name
                          << "; delete it with the edition's change";
        } else {
            ADD_FAILURE() << "tests/forms/data/" << file << " is read by no test (tests/forms/expected_files.cpp names"
                          << " those that are): delete it, or name it there with the test that reads it";
        }
    }
}

}  // namespace
