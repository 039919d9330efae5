#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include "document/xml_export.h"
#include "document/xml_names.h"
#include "document/xml_template.h"
#include "document/xml_tree.h"
#include "rt/codepage.h"
#include "support/files.h"
#include "support/official_shapes.h"

namespace fs = std::filesystem;

namespace {

using support::readFile;

fs::path dataDir() { return fs::path(TORVELA_SOURCE_DIR) / "tests" / "document" / "data"; }

// The parse the writer no longer makes: a document must read back as XML
// with well-formed namespaces, checked by libxml2's parser.
bool readsBack(const std::string& text) {
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) return false;
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, text.data(), static_cast<int>(text.size()), nullptr, "UTF-8",
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    const bool ok = doc && ctxt->wellFormed && ctxt->nsWellFormed;
    if (doc) xmlFreeDoc(doc);
    xmlFreeParserCtxt(ctxt);
    return ok;
}

using support::TempDir;

document::XmlTemplate testTemplate() {
    auto t = document::XmlTemplate::load(dataDir() / "decl_template.txt");
    EXPECT_TRUE(t) << t.message();
    return t ? *t : document::XmlTemplate{};
}

// The way the builders drive the tree: an element in a block of its own is a
// node of its name, the element, and back out.
bool blockElem(document::XmlTree& t, const std::string& name, const rt::Value& v, int len) {
    return t.addNode(name) && t.childNode() && t.addElement(name, v, len) && t.parentNode();
}

// A small declaration with everything the writer must get right.
void buildSample(document::XmlTree& t) {
    ASSERT_TRUE(t.addNode("Deklaracja") && t.childNode());
    ASSERT_TRUE(t.addNode("Naglowek") && t.childNode());
    ASSERT_TRUE(t.addElement("KodFormularza",
                             "kodSystemowy=\"PIT-11 (25)\" kodPodatku=\"PIT\" rodzajZobowiazania=\"Z\" "
                             "wersjaSchemy=\"1-0E\">PIT-11",
                             95));
    ASSERT_TRUE(t.addElement("WariantFormularza", 25, 3));
    ASSERT_TRUE(t.addElement("Rok", "2024", 4));
    ASSERT_TRUE(t.parentNode());
    ASSERT_TRUE(t.addNode("Podmiot1") && t.childNode());
    ASSERT_TRUE(t.addNode("OsobaNiefizyczna") && t.childNode());
    ASSERT_TRUE(t.addElement("PelnaNazwa", rt::fromBackquote("X`ak & Syn <Spo`l`ka> \"S`WIT\""), 240));
    ASSERT_TRUE(t.parentNode() && t.parentNode());
    ASSERT_TRUE(t.addNode("Podmiot2") && t.childNode());
    ASSERT_TRUE(t.addElement("NrId poz=\"P_12\"", "AB 123", 20));
    ASSERT_TRUE(blockElem(t, "PESEL", "80010112345", 11));
    ASSERT_TRUE(t.addElement("etd:Miejscowosc", rt::fromBackquote("L`o`dz`"), 23));
    ASSERT_TRUE(t.parentNode());
    ASSERT_TRUE(t.addNode("PozycjeSzczegolowe") && t.childNode());
    ASSERT_TRUE(blockElem(t, "P_5", " 7", 2));
    ASSERT_TRUE(blockElem(t, "P_11", 2, 1));
    ASSERT_TRUE(blockElem(t, "P_29", 1234.05, 10));
    ASSERT_TRUE(blockElem(t, "P_33", 1234, 10));
    ASSERT_TRUE(blockElem(t, "P_34", 100, 10));
    ASSERT_TRUE(blockElem(t, "P_35", 0.0, 10));
    ASSERT_TRUE(blockElem(t, "P_36", 0.07, 10));
    ASSERT_TRUE(blockElem(t, "P_37", "1.50", 10));
    ASSERT_TRUE(t.addElement("P_89", 1, 1));
    ASSERT_TRUE(t.parentNode() && t.parentNode());
    EXPECT_TRUE(t.atTop());
}

}  // namespace

TEST(XmlExport, SampleMatchesExpectedDocument) {
    document::XmlTree t;
    buildSample(t);
    auto tmpl = testTemplate();
    auto doc = document::renderXml(t, tmpl);
    ASSERT_TRUE(doc) << doc.message();
    EXPECT_EQ(*doc, readFile(dataDir() / "decl_expected.xml"));
    EXPECT_TRUE(readsBack(*doc));
}

// A tree emptied for the next declaration makes its nodes again: nothing of
// the earlier declaration (attributes, numbers, maximum lengths, children)
// shows in the next, nor in a failed addition.
TEST(XmlTree, ATreeEmptiedAndFilledAgainGivesTheSameDocument) {
    auto tmpl = testTemplate();
    document::XmlTree fresh;
    buildSample(fresh);
    document::XmlTree reused;
    ASSERT_TRUE(reused.addNode("Inny a=\"1\" b=\"2\"") && reused.childNode());
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(reused.addElement("E x=\"y\"", 1e6 + i, 1));
    EXPECT_FALSE(reused.addElement("Zly nazwa", "t"));  // refused: no trace below
    reused.clear();
    EXPECT_TRUE(reused.atTop());
    EXPECT_TRUE(reused.top().children.empty());
    buildSample(reused);
    auto a = document::renderXml(fresh, tmpl);
    auto b = document::renderXml(reused, tmpl);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*b, *a);
}

// The nodes are made when the tree is read, from the steps the builder
// took: a tree read between its steps, with a refused step among them,
// reads as one read only at the end.
TEST(XmlTree, ATreeReadBetweenItsStepsReadsAsOneReadAtTheEnd) {
    auto tmpl = testTemplate();
    auto steps = [](document::XmlTree& t, bool readBetween) {
        auto look = [&] {
            if (readBetween) (void)t.top();
        };
        ASSERT_TRUE(t.addNode("Deklaracja") && t.childNode());
        look();
        ASSERT_TRUE(t.addNode("Naglowek"));
        look();
        ASSERT_TRUE(t.childNode());
        ASSERT_TRUE(t.addElement("Rok", "2024", 4));
        EXPECT_FALSE(t.addText("Rok",
                               std::string("20\x01"
                                           "24"),
                               4));
        look();
        ASSERT_TRUE(t.parentNode());
        look();
        ASSERT_TRUE(t.addNode("PozycjeSzczegolowe") && t.childNode());
        ASSERT_TRUE(t.addNumber("P_29", 1234.05, 10));
        look();
        ASSERT_TRUE(t.parentNode() && t.parentNode());
    };
    document::XmlTree once, between;
    steps(once, false);
    steps(between, true);
    auto a = document::renderXml(once, tmpl);
    auto b = document::renderXml(between, tmpl);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*b, *a);
    const document::XmlNode& top = between.top();
    ASSERT_EQ(top.children.size(), 1u);
    ASSERT_EQ(top.children[0]->children.size(), 2u);
    EXPECT_EQ(top.children[0]->children[0]->children.size(), 1u);  // the refused text left nothing
}

// A node used again keeps its parsed name only for the very same name: a
// name with other attributes, or one after a refused name, is read anew.
TEST(XmlTree, ANodeNamedAgainTakesOnlyItsOwnName) {
    document::XmlTree t;
    auto only = [&t]() -> const document::XmlNode& { return *t.top().children.at(0); };
    struct Step {
        const char* name;
        bool ok;
        size_t attrs;
        const char* firstValue;
    } steps[] = {
        {"E a=\"1\"", true, 1, "1"}, {"E a=\"1\"", true, 1, "1"},
        {"E", true, 0, nullptr},     {"E a=\"2\" a=\"3\"", false, 0, nullptr},  // the same attribute twice
        {"E", true, 0, nullptr},                                                // read anew after the refusal
        {"E a=\"2\"", true, 1, "2"}, {"1E", false, 0, nullptr},
        {"E a=\"2\"", true, 1, "2"}, {"F a=\"2\"", true, 1, "2"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        t.clear();
        ASSERT_EQ(t.addElement(s.name, 1.0), s.ok);
        if (!s.ok) {
            EXPECT_TRUE(t.top().children.empty());
            continue;
        }
        EXPECT_EQ(only().tag(), std::string(s.name).substr(0, 1));
        ASSERT_EQ(only().attrs().size(), s.attrs);
        if (s.firstValue) {
            EXPECT_EQ(only().attrs()[0].value, s.firstValue);
        }
        // The same slot as a node.
        t.clear();
        ASSERT_TRUE(t.addNode(s.name));
        EXPECT_EQ(only().attrs().size(), s.attrs);
    }
}

// A builder skips the names it has nothing for, so a kept node is named
// anew with a name another node had: it takes that name's own tag and
// attributes, in one tree and in the next tree of the thread alike.
TEST(XmlTree, NamesMovedBetweenNodesKeepTheirOwnAttributes) {
    document::XmlTree first, second;
    const std::vector<std::vector<const char*>> rounds = {
        {"A x=\"1\"", "B", "C y=\"2\" z=\"3\""},
        {"C y=\"2\" z=\"3\"", "A x=\"1\""},
        {"B", "C y=\"2\" z=\"3\"", "A x=\"1\"", "A x=\"4\""},
    };
    for (document::XmlTree* t : {&first, &second}) {
        for (const auto& names : rounds) {
            t->clear();
            for (const char* n : names) {
                ASSERT_TRUE(t->addText(n, "t")) << n;
                ASSERT_FALSE(t->addText("A x=\"1\" x=\"2\"", "t"));  // refused, leaving no trace
            }
            ASSERT_EQ(t->top().children.size(), names.size());
            for (size_t i = 0; i < names.size(); ++i) {
                const document::ParsedName want = *document::parseXmlName(names[i]);
                EXPECT_EQ(t->top().children[i]->tag(), want.tag) << names[i];
                EXPECT_EQ(t->top().children[i]->attrs(), want.attrs) << names[i];
            }
        }
    }
}

// Every byte at every place of a text, in the words read whole and in the
// tail: only the control characters other than tab, line feed and
// carriage return make it unwritable.
TEST(XmlTree, WritableTextsByEveryByteAtEveryPlace) {
    for (int b = 0; b < 256; ++b) {
        const bool control = b < 0x20 && b != '\t' && b != '\n' && b != '\r';
        for (size_t len : {1u, 7u, 8u, 9u, 17u}) {
            for (size_t at = 0; at < len; ++at) {
                std::string text(len, static_cast<char>(0xA5));  // a letter of 852
                text[at] = static_cast<char>(b);
                ASSERT_EQ(document::xmlWritable(text), !control) << "byte " << b << " at " << at << " of " << len;
            }
        }
    }
    EXPECT_TRUE(document::xmlWritable(""));
}

// Names are kept for the process up to a limit; a builder that makes its
// names out of data (thousands of them) still gets every node named as
// given, past the limit too, and a name kept before stays as it was.
TEST(XmlTree, NamesPastTheKeptOnesAreNamedAsGiven) {
    document::XmlTree t;
    for (int round = 0; round < 10; ++round) {
        t.clear();
        for (int i = 0; i < 1000; ++i) {
            const std::string n = "E" + std::to_string(round * 1000 + i) + " a=\"" + std::to_string(i) + "\"";
            ASSERT_TRUE(t.addText(n, "t")) << n;
        }
        ASSERT_TRUE(t.addText("A x=\"1\"", "t"));
        ASSERT_FALSE(t.addText("A x=\"1\" x=\"2\"", "t"));
        const auto& children = t.top().children;
        ASSERT_EQ(children.size(), 1001u);
        for (int i = 0; i < 1000; i += 97) {
            EXPECT_EQ(children[i]->tag(), "E" + std::to_string(round * 1000 + i));
            ASSERT_EQ(children[i]->attrs().size(), 1u);
            EXPECT_EQ(children[i]->attrs()[0].value, std::to_string(i));
        }
        EXPECT_EQ(children[1000]->tag(), "A");
        EXPECT_EQ(children[1000]->attrs(), document::parseXmlName("A x=\"1\"")->attrs);
        // A text refused after its name was taken leaves neither.
        ASSERT_FALSE(t.addText("N" + std::to_string(round) + " a=\"1\"", std::string("a\x01")));
        ASSERT_TRUE(t.addText("M" + std::to_string(round), "t"));
        ASSERT_EQ(t.top().children.size(), 1002u);
        EXPECT_EQ(t.top().children[1001]->tag(), "M" + std::to_string(round));
    }
    // A node named past the limit, named again by a kept name and back.
    for (const char* n : {"E9999 a=\"9\"", "A x=\"1\"", "E9999 a=\"9\""}) {
        t.clear();
        ASSERT_TRUE(t.addNode(n));
        EXPECT_EQ(t.top().children[0]->attrs(), document::parseXmlName(n)->attrs) << n;
    }
}

// A text taken as it stands is the element a text value makes, and is
// refused where that is.
TEST(XmlTree, ATextIsTheElementOfATextValue) {
    for (const std::string& text : {std::string("Zak\x88"
                                                "ad & syn"),
                                    std::string(),
                                    std::string("a\x01"
                                                "b")}) {
        document::XmlTree byText, byValue;
        const bool ok = byText.addText("E", text, 5);
        ASSERT_EQ(ok, byValue.addElement("E", rt::Value(text), 5));
        if (!ok) {
            EXPECT_TRUE(byText.top().children.empty());
            continue;
        }
        const document::XmlNode& a = *byText.top().children.at(0);
        const document::XmlNode& b = *byValue.top().children.at(0);
        EXPECT_EQ(a.content.text, b.content.text);
        EXPECT_EQ(a.maxLength, b.maxLength);
        EXPECT_TRUE(a.isElement);
    }
}

TEST(XmlExport, WritesTheFileAndReplacesAnOldOne) {
    TempDir dir;
    fs::path target = dir.path / "KowJaP11.xml";
    { std::ofstream(target) << "old"; }
    document::XmlTree t;
    buildSample(t);
    rt::Status s = document::exportXml(t, testTemplate(), target);
    ASSERT_TRUE(s) << s.message();
    EXPECT_EQ(readFile(target), readFile(dataDir() / "decl_expected.xml"));
    EXPECT_EQ(dir.entries(), 1u);  // no temporary file left beside it
}

TEST(XmlExport, FailureWritesNoFile) {
    TempDir dir;
    auto tmpl = testTemplate();

    // A number no amount can be: nothing written, the old file untouched.
    {
        fs::path target = dir.path / "a.xml";
        { std::ofstream(target) << "old"; }
        document::XmlTree t;
        ASSERT_TRUE(t.addNode("Deklaracja") && t.childNode());
        ASSERT_TRUE(t.addElement("P_29", 1e300, 10));
        EXPECT_FALSE(document::exportXml(t, tmpl, target));
        EXPECT_EQ(readFile(target), "old");
    }
    // An element in a namespace the template does not declare.
    {
        fs::path target = dir.path / "b.xml";
        document::XmlTree t;
        ASSERT_TRUE(t.addElement("zzz:Rok", "2024", 4));
        EXPECT_FALSE(document::exportXml(t, tmpl, target));
        EXPECT_FALSE(fs::exists(target));
    }
    // An attribute given twice through two prefixes of one namespace.
    {
        fs::path target = dir.path / "d.xml";
        auto bad =
            document::XmlTemplate::parse("root Deklaracja\nxmlns:a urn:t\nxmlns:b urn:t\nattr a:v 1\nattr b:v 2\n");
        ASSERT_TRUE(bad) << bad.message();
        document::XmlTree t;
        buildSample(t);
        rt::Status s = document::exportXml(t, *bad, target);
        EXPECT_FALSE(s);
        EXPECT_EQ(s.message(), "atrybut b:v podany dwa razy");
        EXPECT_FALSE(fs::exists(target));
    }
    // A directory that does not exist.
    {
        document::XmlTree t;
        buildSample(t);
        EXPECT_FALSE(document::exportXml(t, tmpl, dir.path / "missing" / "c.xml"));
        EXPECT_FALSE(fs::exists(dir.path / "missing"));
    }
    EXPECT_EQ(dir.entries(), 1u);  // only a.xml, no temporary files
}

// What would make a document that does not read back as XML with
// well-formed namespaces is refused where it comes in: in the template
// (a name with two prefixes, a local name that is no name, a text that is
// no UTF-8, a prolog that is no XML declaration) or as the document is
// written (an attribute given twice); the documents written read back.
TEST(XmlExport, WhatWouldNotReadBackIsRefusedWhereItComesIn) {
    const std::string base =
        "root Deklaracja\nxmlns urn:t\nxmlns:etd urn:t2\n"
        "prolog <?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    struct {
        const char* line;
        bool templateReads, documentWritten;
    } cases[] = {
        {"append etd:Kod:Urzedu 1", false, false},
        {"attr etd:1 x", false, false},
        {"attr etd:v \xC3\x28", false, false},  // not UTF-8
        {"attr etd:v a\x01b", false, false},    // a control character
        {"xmlns:zz urn:a&b", false, false},     // an entity reference in a namespace name
        {"prolog <?xml version=\"1.0\" standalone=\"maybe\"?>", false, false},
        {"prolog <?xml encoding=\"UTF-8\"?>", false, false},
        {"prolog <?xml version=\"1.0\" standalone=\"no\" ?>", true, true},
        {"attr etd:wersja 1\nattr etd:wersja 2", true, false},
        {"attr etd:v \xC5\xBC\xC3\xB3\xC5\x82w", true, true},  // UTF-8 letters
        {"", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto tmpl = document::XmlTemplate::parse(base + c.line + "\n");
        ASSERT_EQ(static_cast<bool>(tmpl), c.templateReads) << tmpl.message();
        if (!tmpl) continue;
        document::XmlTree t;
        ASSERT_TRUE(t.addNode("Deklaracja") && t.childNode() && t.addElement("Rok", "2024", 4));
        auto doc = document::renderXml(t, *tmpl);
        ASSERT_EQ(static_cast<bool>(doc), c.documentWritten) << (doc ? *doc : doc.message());
        if (doc) {
            EXPECT_TRUE(readsBack(*doc)) << *doc;
        }
    }
}

// The names the templates and the trees are checked with are XML's and
// its namespaces', as libxml2 has them.
TEST(XmlNames, AgreeWithTheParser) {
    const char* names[] = {"Deklaracja",
                           "etd:NIP",
                           "_a",
                           "a-b.c",
                           "a1",
                           "1a",
                           "-a",
                           ".a",
                           "a:b:c",
                           ":a",
                           "a:",
                           "a b",
                           "",
                           "P_142",
                           "xml:lang",
                           "\xC5\xBCona",
                           "a\xC2\xB7"
                           "b",
                           "\xC2\xB7"
                           "a",
                           "a\x01"};
    for (const char* n : names) {
        SCOPED_TRACE(n);
        const std::string s(n);
        auto x = reinterpret_cast<const xmlChar*>(s.c_str());
        EXPECT_EQ(document::isXmlName(s), !s.empty() && xmlValidateName(x, 0) == 0);
        EXPECT_EQ(document::isXmlNCName(s), !s.empty() && xmlValidateNCName(x, 0) == 0);
        EXPECT_EQ(document::isXmlQName(s), !s.empty() && xmlValidateQName(x, 0) == 0);
    }
    EXPECT_TRUE(document::isXmlText("a\tb\r\nc \xC5\xBC"));
    for (const char* bad : {"a\x01", "\xC5", "\xC0\x80", "\xED\xA0\x80", "\xEF\xBF\xBE", "\xF4\x90\x80\x80"})
        EXPECT_FALSE(document::isXmlText(bad)) << bad;
}

// The escapes: an element's text keeps quotes, tabs and line feeds; an
// attribute value escapes them too, so that a reader gets them back as
// they were; a carriage return is a reference in both.
TEST(XmlExport, TextsAndAttributeValuesAreEscapedOnce) {
    auto tmpl = document::XmlTemplate::parse("root D\nattr a x\"y<z>&1\tt\n");
    ASSERT_TRUE(tmpl) << tmpl.message();
    document::XmlTree t;
    ASSERT_TRUE(t.addElement("E", std::string("q\"u'o\tt\r\nx<y>&amp;"), 50));
    ASSERT_TRUE(t.addElement("F", std::string(), 5));
    auto doc = document::renderXml(t, *tmpl);
    ASSERT_TRUE(doc) << doc.message();
    EXPECT_EQ(*doc,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<D a=\"x&quot;y&lt;z&gt;&amp;1&#9;t\">\n"
              "  <E>q\"u'o\tt&#13;\nx&lt;y&gt;&amp;amp;</E>\n"
              "  <F/>\n"
              "</D>\n");
}

TEST(XmlTree, PositionAndRefusals) {
    document::XmlTree t;
    EXPECT_FALSE(t.childNode());   // nothing added yet
    EXPECT_FALSE(t.parentNode());  // already at the top
    EXPECT_EQ(t.currentName(), "");
    ASSERT_TRUE(t.addNode("Deklaracja"));
    EXPECT_EQ(t.currentName(), "");  // adding does not move
    ASSERT_TRUE(t.childNode());
    EXPECT_EQ(t.currentName(), "Deklaracja");
    ASSERT_TRUE(t.addElement("Rok", "2024", 4));
    EXPECT_FALSE(t.childNode());  // an element cannot be entered

    // Names that are no XML names, and values no XML document can hold.
    EXPECT_FALSE(t.addNode(""));
    EXPECT_FALSE(t.addNode("1abc"));
    EXPECT_FALSE(t.addNode("A<B"));
    EXPECT_FALSE(t.addNode("NrId poz=P_12"));
    EXPECT_FALSE(t.addNode("a:b:c"));
    EXPECT_FALSE(t.addNode("a:"));
    EXPECT_FALSE(t.addElement("X",
                              std::string("a\x01"
                                          "b"),
                              5));
    EXPECT_FALSE(t.addElement("X", rt::Value::array(1), 5));
    EXPECT_FALSE(t.addNode("NrId poz=\"1\" poz=\"2\""));  // attribute twice
    ASSERT_TRUE(t.parentNode());
    EXPECT_TRUE(t.atTop());
}

// Only the elements the template names take attributes from their value; a
// user's text that looks like attributes stays text.
TEST(XmlExport, AttributesFromValuesOnlyWhereTheTemplateSaysSo) {
    auto tmpl = *document::XmlTemplate::parse("root Deklaracja\nattrvalue KodFormularza\n");
    struct Case {
        const char* name;
        const char* value;
        const char* want;  // nullptr: the export fails
    } cases[] = {
        {"KodFormularza", "a=\"1\" b=\"x&y\">PIT-11", "<KodFormularza a=\"1\" b=\"x&amp;y\">PIT-11</KodFormularza>"},
        {"KodFormularza", "a > b", "<KodFormularza>a &gt; b</KodFormularza>"},
        {"KodFormularza", "a=\"1\"  b=\"2\">t", "<KodFormularza>a=\"1\"  b=\"2\"&gt;t</KodFormularza>"},
        {"PelnaNazwa", "a=\"1\">Firma", "<PelnaNazwa>a=\"1\"&gt;Firma</PelnaNazwa>"},
        {"KodFormularza a=\"1\"", "a=\"2\">t", nullptr},  // the same attribute twice
    };
    for (const auto& c : cases) {
        document::XmlTree t;
        ASSERT_TRUE(t.addElement(c.name, c.value, 95));
        auto doc = document::renderXml(t, tmpl);
        if (!c.want) {
            EXPECT_FALSE(doc) << c.value;
            continue;
        }
        ASSERT_TRUE(doc) << doc.message();
        EXPECT_NE(doc->find(c.want), std::string::npos) << *doc;
    }
}

TEST(XmlExport, NumberForms) {
    struct Case {
        double v;
        int places;
        const char* want;
    } cases[] = {
        {1234.05, -1, "1234.05"}, {1234, -1, "1234"},  {0, -1, "0"},           {0.07, -1, "0.07"},
        {100, 2, "100.00"},       {0, 2, "0.00"},      {25, 0, "25"},          {1234.5, 0, "1235"},
        {-1.5, 0, "-2"},          {-0.05, 2, "-0.05"}, {0.1 + 0.2, 2, "0.30"}, {0.1 + 0.2, -1, "0.30"},
        {1.005, 2, "1.01"},       {99.995, -1, "100"}, {-0.004, 2, "0.00"},    {1e17, -1, nullptr},
    };
    for (const auto& c : cases) {
        auto got = document::formatXmlNumber(c.v, c.places);
        if (!c.want) {
            EXPECT_FALSE(got) << c.v;
            continue;
        }
        ASSERT_TRUE(got) << c.v;
        EXPECT_EQ(*got, c.want) << c.v << " places " << c.places;
    }
}

// The numbers written without a Money's text are the ones formatXmlNumber
// writes: every grosz of a range, amounts at the edge of the short way, and
// doubles of every size, in each form of places.
TEST(XmlExport, NumbersAppendedAsFormatted) {
    std::vector<double> values = {0.0,           -0.0,  0.1 + 0.2,    1.005,         99.995,  -0.004,       0.125,
                                  -1.5,          2.675, 999999999.99, -999999999.99, 1e9,     1e9 - 0.005,  1e9 + 0.01,
                                  123456789.125, 1e17,  -1e17,        9e16,          1.0 / 3, std::nan(""), HUGE_VAL};
    for (int64_t g = -250000; g <= 250000; g += 3) values.push_back(static_cast<double>(g) / 100.0);
    // Large amounts, where neighbouring doubles lie a grosz and more apart.
    for (int e = 20; e <= 57; ++e)
        for (int step = -3; step <= 3; ++step)
            for (double sign : {1.0, -1.0}) {
                const double at = std::ldexp(1.0, e);
                values.push_back(sign * (at + step * std::ldexp(1.0, e - 52)));
                values.push_back(sign * (at * 1.37 + step * 0.01));
            }
    std::mt19937_64 random(51);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-12, 57);
    for (int i = 0; i < 20000; ++i) values.push_back(std::ldexp(mantissa(random), exponent(random)));
    for (double v : values) {
        for (int places : {-1, 0, 2}) {
            std::string appended = "x";
            const bool ok = document::appendXmlNumber(appended, v, places);
            const auto formatted = document::formatXmlNumber(v, places);
            ASSERT_EQ(ok, formatted.has_value()) << v << " places " << places;
            ASSERT_EQ(appended, ok ? "x" + *formatted : "x") << v << " places " << places;
        }
    }
}

// A template's elements are worked out once and kept for the documents that
// follow: every document written with the kept plan is the one written
// without it, and so is every refusal, whatever the trees before it held
// (a name under another parent, an element that was a node, a form code
// with and without its attributes, names with other attributes).
TEST(XmlExport, DocumentsWrittenWithAKeptPlanAreWrittenAsAlone) {
    auto parsed = document::XmlTemplate::parse(
        "root D\nxmlns urn:f\nxmlns:etd urn:t\nattrvalue Kod\nns etd */Id\nelemattr A rola P\xc5\x82"
        "atnik\n"
        "elemattr */Kod a 1\nrename A/Old New\nappend A/Fixed 1\nappend Last 2\ndecimals 0 P_1\ndecimals 2 P_*\n");
    ASSERT_TRUE(parsed) << parsed.message();
    const auto tmpl = std::make_shared<const document::XmlTemplate>(*parsed);
    using Build = std::function<bool(document::XmlTree&)>;
    const std::vector<std::pair<const char*, Build>> trees = {
        {"A with its children",
         [](document::XmlTree& t) {
             return t.addNode("D") && t.childNode() && t.addNode("A") && t.childNode() && blockElem(t, "Id", "7", 1) &&
                    t.addElement("Old", "x", 1) && t.addElement("Kod", "b=\"2\">K", 20) && t.addElement("P_1", 12.5) &&
                    t.addElement("P_2", 3) && t.parentNode() && t.addNode("B") && t.childNode() &&
                    t.addElement("Old", "y", 1) && t.addElement("Id x=\"1\"", "8", 1);
         }},
        {"the same names elsewhere",
         [](document::XmlTree& t) {
             return t.addNode("D") && t.childNode() && t.addNode("B") && t.childNode() && t.addElement("Old", "x", 1) &&
                    t.addElement("Id x=\"2\"", "8", 1) && t.addElement("Kod", "K", 20) && t.parentNode() &&
                    t.addElement("A", "a", 1) && t.addNode("A") && t.childNode() && t.addElement("P_2", 3.07) &&
                    t.addElement("P_1", -7);
         }},
        {"an empty A and nothing of B",
         [](document::XmlTree& t) {
             return t.addNode("D") && t.childNode() && t.addNode("A") && t.addElement("Id", "", 1) && t.addNode("B");
         }},
        {"a form code naming a fixed attribute",
         [](document::XmlTree& t) {
             return t.addNode("D") && t.childNode() && t.addNode("A") && t.childNode() &&
                    t.addElement("Kod", "a=\"2\">K", 20);
         }},
        {"an amount out of range",
         [](document::XmlTree& t) {
             return t.addNode("D") && t.childNode() && t.addNode("A") && t.childNode() && t.addElement("P_2", 1e17);
         }},
        {"a text too long",
         [](document::XmlTree& t) { return t.addNode("B") && t.childNode() && t.addElement("Old", "xyz", 2); }},
    };
    document::XmlTree tree;
    for (int round = 0; round < 2; ++round) {
        for (const auto& [what, build] : trees) {
            tree.clear();
            ASSERT_TRUE(build(tree)) << what;
            const auto alone = document::renderXml(tree, *tmpl);
            const auto kept = document::renderXml(tree, tmpl);
            ASSERT_EQ(kept.isOk(), alone.isOk()) << what;
            if (alone) {
                EXPECT_EQ(*kept, *alone) << what;
                EXPECT_TRUE(readsBack(*kept)) << what;
            } else {
                EXPECT_EQ(kept.message(), alone.message()) << what;
            }
        }
    }
}

TEST(XmlTemplate, RefusesMalformedTemplates) {
    const char* bad[] = {
        "prolog <?xml version=\"1.0\"?>\n",                                           // no root
        "root Deklaracja\nprolog <?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\n",  // not UTF-8
        "root Deklaracja\nattr p:x 1\n",                                              // undeclared prefix
        "root Deklaracja\nbogus line\n",
        "root Deklaracja\ndecimals 3 P_1\n",
        "root 1bad\n",
    };
    for (const char* text : bad) EXPECT_FALSE(document::XmlTemplate::parse(text)) << text;
    auto ok = document::XmlTemplate::parse("root Deklaracja\r\ndecimals 0 P_1 P_2\r\ndecimals 2 P_142-165 Q_*\r\n");
    ASSERT_TRUE(ok);
    struct {
        const char* name;
        int places;
    } cases[] = {{"P_1", 0},    {"P_2", 0},     {"P_142", 2}, {"P_150", 2}, {"P_165", 2}, {"P_141", -1},
                 {"P_166", -1}, {"P_0150", -1}, {"P_15", -1}, {"Q_7", 2},   {"Rok", -1}};
    for (const auto& c : cases) EXPECT_EQ(ok->placesFor(c.name), c.places) << c.name;
}

namespace {

// The templates of the installation, one per edition with an
// e-declaration (the forms' rows name them; the forms' tests check each
// row has its own), in name order.
std::vector<fs::path> templateFiles() {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(fs::path(TORVELA_SOURCE_DIR) / "data" / "xml"))
        if (e.path().extension() == ".txt") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

// Every template of the installation reads, as the family's header and
// the form code the writer needs.
TEST(XmlTemplate, EveryEditionHasAWellFormedTemplate) {
    fs::path dir = fs::path(TORVELA_SOURCE_DIR) / "data" / "xml";
    const auto files = templateFiles();
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        const std::string n = file.stem().string();
        auto t = document::XmlTemplate::load(file);
        ASSERT_TRUE(t) << t.message();
        EXPECT_EQ(t->root, "Deklaracja") << n;
        EXPECT_NE(t->header.find("/wer. "), std::string::npos) << n;
        EXPECT_TRUE(t->valueCarriesAttributes("KodFormularza")) << n;
    }
    // Whole-złoty boxes and ticks stay whole; joined amounts keep their grosze.
    auto t = document::XmlTemplate::load(dir / "PIT11_25.txt");
    ASSERT_TRUE(t);
    EXPECT_EQ(*document::formatXmlNumber(100, t->placesFor("P_34")), "100.00");
    EXPECT_EQ(*document::formatXmlNumber(100, t->placesFor("P_33")), "100");
    EXPECT_EQ(*document::formatXmlNumber(25, t->placesFor("WariantFormularza")), "25");
}

namespace {

// The small declaration that every template is run with: both kinds of
// payer, and for the per-employee forms a taxpayer with a foreign number
// and a residence address, built as the builders build (conditional
// elements in blocks of their own).
void buildLayoutSample(document::XmlTree& t, bool perEmployee) {
    ASSERT_TRUE(t.addNode("Deklaracja") && t.childNode());
    ASSERT_TRUE(t.addNode("Naglowek") && t.childNode());
    ASSERT_TRUE(t.addElement("KodFormularza", "kodSystemowy=\"X (1)\" wersjaSchemy=\"1-0E\">X", 95));
    ASSERT_TRUE(t.addElement("CelZlozenia", "1", 1));
    ASSERT_TRUE(t.addElement("Rok", "2021", 4));
    ASSERT_TRUE(t.parentNode());
    ASSERT_TRUE(t.addNode("Podmiot1") && t.childNode());
    ASSERT_TRUE(t.addNode("OsobaNiefizyczna") && t.childNode());
    ASSERT_TRUE(t.addElement("NIP", "5260250274", 18) && t.addElement("PelnaNazwa", "Firma", 240));
    ASSERT_TRUE(t.addElement("REGON", "012345678", 14));
    ASSERT_TRUE(t.parentNode());
    ASSERT_TRUE(t.addNode("OsobaFizyczna") && t.childNode());
    ASSERT_TRUE(t.addElement("NIP", "5260250274", 18) && t.addElement("ImiePierwsze", "Jan", 35));
    ASSERT_TRUE(t.addElement("Nazwisko", "Nowak", 35) && t.addElement("DataUrodzenia", "1961-03-05", 10));
    ASSERT_TRUE(t.parentNode() && t.parentNode());
    if (perEmployee) {
        ASSERT_TRUE(t.addNode("Podmiot2") && t.childNode());
        ASSERT_TRUE(t.addNode("OsobaFizyczna") && t.childNode());
        ASSERT_TRUE(blockElem(t, "PESEL", "61030512345", 11));
        ASSERT_TRUE(t.addElement("ImiePierwsze", "Anna", 35) && t.addElement("Nazwisko", "Nowak", 35));
        ASSERT_TRUE(t.addElement("DataUrodzenia", "1961-03-05", 10));
        ASSERT_TRUE(blockElem(t, "NrId", "FE123", 20) && blockElem(t, "RodzajNrId", "3", 1));
        ASSERT_TRUE(blockElem(t, "KodKrajuWydania", "UA", 2));
        ASSERT_TRUE(t.parentNode());
        ASSERT_TRUE(t.addNode("AdresZamieszkania") && t.childNode());
        ASSERT_TRUE(t.addElement("KodKraju", "PL", 2) && blockElem(t, "Wojewodztwo", "MAZOWIECKIE", 20));
        ASSERT_TRUE(blockElem(t, "Ulica", "Polna", 23) && t.addElement("NrDomu", "1", 7));
        ASSERT_TRUE(blockElem(t, "NrLokalu", "2", 5) && t.addElement("Miejscowosc", "Warszawa", 23));
        ASSERT_TRUE(t.addElement("KodPocztowy", "00-001", 6));
        ASSERT_TRUE(t.parentNode() && t.parentNode());
    }
    ASSERT_TRUE(t.addNode("PozycjeSzczegolowe") && t.childNode());
    ASSERT_TRUE(blockElem(t, "P_999", 1234.05, 10));  // a number no edition writes whole
    ASSERT_TRUE(t.parentNode() && t.parentNode());
}

}  // namespace

// Every template of the installation, run with one small tree, gives the
// document of its layout group with the namespaces of its edition, as
// they are published (official_shapes.txt); the editions whose namespace
// is not published keep a marked placeholder.
TEST(XmlTemplate, EveryTemplateWritesTheShapeOfItsEdition) {
    auto replaceAll = [](std::string s, const std::string& from, const std::string& to) {
        for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size()) s.replace(p, from.size(), to);
        return s;
    };
    const auto& published = support::officialShapes();
    std::set<std::string> installed;
    for (const fs::path& file : templateFiles()) {
        const std::string name = file.stem().string();
        SCOPED_TRACE(name);
        installed.insert(name);
        auto tmpl = document::XmlTemplate::load(file);
        ASSERT_TRUE(tmpl) << tmpl.message();
        const auto shape = published.find(name);
        const bool isPublished = shape != published.end();
        EXPECT_EQ(tmpl->placeholderNamespace, !isPublished)
            << (isPublished ? "a published edition's template keeps a placeholder"
                            : "no namespace is published for this edition: its template must keep a placeholder");
        bool perEmployee = name.rfind("PIT4R", 0) != 0 && name.rfind("PIT8AR", 0) != 0;
        document::XmlTree t;
        buildLayoutSample(t, perEmployee);
        auto doc = document::renderXml(t, *tmpl);
        ASSERT_TRUE(doc) << doc.message();
        std::string want;
        if (isPublished) {
            want = readFile(dataDir() / "layouts" / (shape->second.group + ".xml"));
            want = replaceAll(want, "{ns}", shape->second.formNamespace);
            want = replaceAll(want, "{etd}", shape->second.typesNamespace);
        } else {
            want = readFile(dataDir() / "layouts" / (perEmployee ? "placeholder.xml" : "placeholder_employer.xml"));
            want = replaceAll(want, "{name}", name);
        }
        EXPECT_EQ(*doc, want);
        EXPECT_TRUE(readsBack(*doc));
    }
    for (const auto& [name, shape] : published)
        EXPECT_TRUE(installed.count(name)) << "official_shapes.txt names " << name << ", which has no template";
}

TEST(XmlTemplate, ShapeDirectives) {
    // A placeholder namespace must be marked, and only a placeholder may be.
    EXPECT_FALSE(document::XmlTemplate::parse("root D\nxmlns http://placeholder.invalid/x/\n"));
    EXPECT_FALSE(document::XmlTemplate::parse("root D\nxmlns urn:x\nplaceholder\n"));
    EXPECT_TRUE(document::XmlTemplate::parse("root D\nxmlns http://placeholder.invalid/x/\nplaceholder\n"));
    // Prefixes of the rules must be declared; paths must be paths.
    EXPECT_FALSE(document::XmlTemplate::parse("root D\nns etd A/B\n"));
    EXPECT_FALSE(document::XmlTemplate::parse("root D\nxmlns:etd urn:t\nns etd A//B\n"));
    EXPECT_FALSE(document::XmlTemplate::parse("root D\nelemattr A/B\n"));
    EXPECT_FALSE(document::XmlTemplate::parse("root D\nappend A/*\n"));
    EXPECT_FALSE(document::XmlTemplate::parse("root D\nrename A etd:B\n"));

    auto tmpl = document::XmlTemplate::parse(
        "root D\nxmlns urn:f\nxmlns:etd urn:t\nns etd */Id\nelemattr A rola Płatnik\nrename A/Old New\n"
        "append A/Fixed Ł & 1\nappend Last 1\n");
    ASSERT_TRUE(tmpl);
    document::XmlTree t;
    ASSERT_TRUE(t.addNode("D") && t.childNode() && t.addNode("A") && t.childNode());
    ASSERT_TRUE(blockElem(t, "Id", "7", 1) && t.addElement("Old", "x", 1));
    ASSERT_TRUE(t.parentNode() && t.addNode("B") && t.childNode() && t.addElement("Id", "8", 1));
    auto doc = document::renderXml(t, *tmpl);
    ASSERT_TRUE(doc) << doc.message();
    EXPECT_EQ(*doc,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<D xmlns=\"urn:f\" xmlns:etd=\"urn:t\">\n"
              "  <A rola=\"Płatnik\">\n    <etd:Id>7</etd:Id>\n    <New>x</New>\n    <Fixed>Ł &amp; 1</Fixed>\n  </A>\n"
              "  <B>\n    <etd:Id>8</etd:Id>\n  </B>\n  <Last>1</Last>\n</D>\n");
}

// The prefix a rule gives an element is written as the template has it,
// at the opening and at the end of the element, however long it is.
TEST(XmlTemplate, PrefixOfANamespaceRuleIsWrittenWhole) {
    auto tmpl = document::XmlTemplate::parse(
        "root D\nxmlns urn:f\nxmlns:etdZdefiniowanyTypDanych urn:t\nns etdZdefiniowanyTypDanych */Id\n");
    ASSERT_TRUE(tmpl);
    document::XmlTree t;
    ASSERT_TRUE(t.addNode("D") && t.childNode() && t.addNode("A") && t.childNode());
    ASSERT_TRUE(blockElem(t, "Id", "7", 1) && t.addElement("Inny", "8", 1));
    auto doc = document::renderXml(t, *tmpl);
    ASSERT_TRUE(doc) << doc.message();
    EXPECT_EQ(*doc,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<D xmlns=\"urn:f\" xmlns:etdZdefiniowanyTypDanych=\"urn:t\">\n"
              "  <A>\n    <etdZdefiniowanyTypDanych:Id>7</etdZdefiniowanyTypDanych:Id>\n    <Inny>8</Inny>\n  </A>\n"
              "</D>\n");
}

// A text is never cut: one longer than its element allows writes nothing.
TEST(XmlExport, TextLongerThanItsElementWritesNothing) {
    auto tmpl = *document::XmlTemplate::parse("root D\n");
    for (auto [text, ok] : {std::pair<const char*, bool>{"Szczebrzeszyn", true}, {"Szczebrzeszynek", false}}) {
        document::XmlTree t;
        ASSERT_TRUE(t.addElement("Miejscowosc", rt::fromBackquote(text), 13));
        EXPECT_EQ(document::renderXml(t, tmpl).isOk(), ok) << text;
    }
    // Letters count once, whatever their length in UTF-8.
    document::XmlTree t;
    ASSERT_TRUE(t.addElement("Miejscowosc", rt::fromBackquote("L`o`dz`"), 4));
    EXPECT_TRUE(document::renderXml(t, tmpl));
}
