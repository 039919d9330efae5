/*
 * Builds small declarations in an out::XmlTree, renders them through a template and compares the
 * result with a stored document, a wanted fragment or a failure. The tree keeps a current
 * position: addNode() adds there, childNode() enters what was added, parentNode() climbs back.
 * renderXml() gives the document in memory and exportXml() puts the same bytes in a file; both are
 * held against one expected file, so a change to buildSample() needs a matching change there.
 * Tests that write files work in a TempDir and count its entries to catch leftovers. The last
 * tests read template texts and the shipped templates themselves.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "out/xml_export.h"
#include "out/xml_template.h"
#include "out/xml_tree.h"
#include "rt/codepage.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps CR-LF endings as they are, so comparisons are byte for byte. A path that
// cannot be opened gives an empty string, not an error.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

fs::path dataDir() { return fs::path(TORVELA_SOURCE_DIR) / "tests" / "out" / "data"; }

// Process id plus object address keep the names apart, both between test programs running at once
// and between two live objects in one program. The destructor also runs when a failed ASSERT
// returns from the test early.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("out_test_" + std::to_string(::getpid()) + "_" +
                                            std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    // Counts direct entries only, subdirectories included, without descending into them.
    size_t entries() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(path), fs::directory_iterator()));
    }
};

out::XmlTemplate testTemplate() {
    std::string err;
    auto t = out::XmlTemplate::load(dataDir() / "decl_template.txt", &err);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function must return
    // a template. After a failed load the caller goes on with an empty one.
    EXPECT_TRUE(t) << err;
    return t ? *t : out::XmlTemplate{};
}

// The way the builders drive the tree: an element in a block of its own is a
// node of its name, the element, and back out.
bool blockElem(out::XmlTree& t, const std::string& name, const rt::Value& v, int len) {
    // The && chain stops at the first refusal and leaves the position where it was then; on
    // success the position is back where the call began.
    return t.addNode(name) && t.childNode() && t.addElement(name, v, len) && t.parentNode();
}

// A small declaration with everything the writer must get right.
void buildSample(out::XmlTree& t) {
    // A failed ASSERT leaves only this helper; the calling test goes on with whatever part of the
    // tree was built.
    ASSERT_TRUE(t.addNode("Deklaracja") && t.childNode());
    ASSERT_TRUE(t.addNode("Naglowek") && t.childNode());
    // For names the template lists under attrvalue, the text before the closing ">" becomes
    // attributes and only "PIT-11" remains as content.
    ASSERT_TRUE(t.addElement("KodFormularza",
                             "kodSystemowy=\"PIT-11 (25)\" kodPodatku=\"PIT\" rodzajZobowiazania=\"Z\" "
                             "wersjaSchemy=\"1-0E\">PIT-11",
                             95));
    ASSERT_TRUE(t.addElement("WariantFormularza", 25, 3));
    ASSERT_TRUE(t.addElement("Rok", "2024", 4));
    ASSERT_TRUE(t.parentNode());
    ASSERT_TRUE(t.addNode("Podmiot1") && t.childNode());
    ASSERT_TRUE(t.addNode("OsobaNiefizyczna") && t.childNode());
    // Texts enter the tree in code page 852, which fromBackquote() produces. This one mixes Polish
    // letters with &, <, > and quotes, so it exercises both conversion and escaping.
    ASSERT_TRUE(t.addElement("PelnaNazwa", rt::fromBackquote("X`ak & Syn <Spo`l`ka> \"S`WIT\""), 240));
    ASSERT_TRUE(t.parentNode() && t.parentNode());
    ASSERT_TRUE(t.addNode("Podmiot2") && t.childNode());
    // Here the attribute travels in the name, not in the value, so it needs no attrvalue line in
    // the template.
    ASSERT_TRUE(t.addElement("NrId poz=\"P_12\"", "AB 123", 20));
    ASSERT_TRUE(blockElem(t, "PESEL", "80010112345", 11));
    // The prefix must be declared by the template, or the export fails as it does for "zzz:Rok"
    // below.
    ASSERT_TRUE(t.addElement("etd:Miejscowosc", rt::fromBackquote("L`o`dz`"), 23));
    ASSERT_TRUE(t.parentNode());
    ASSERT_TRUE(t.addNode("PozycjeSzczegolowe") && t.childNode());
    ASSERT_TRUE(blockElem(t, "P_5", " 7", 2));
    ASSERT_TRUE(blockElem(t, "P_11", 2, 1));
    // Fractions, whole numbers, zero and a number given as text take different routes to their
    // digits; the decimals written depend on what the template says for each name.
    ASSERT_TRUE(blockElem(t, "P_29", 1234.05, 10));
    ASSERT_TRUE(blockElem(t, "P_33", 1234, 10));
    ASSERT_TRUE(blockElem(t, "P_34", 100, 10));
    ASSERT_TRUE(blockElem(t, "P_35", 0.0, 10));
    ASSERT_TRUE(blockElem(t, "P_36", 0.07, 10));
    ASSERT_TRUE(blockElem(t, "P_37", "1.50", 10));
    ASSERT_TRUE(t.addElement("P_89", 1, 1));
    ASSERT_TRUE(t.parentNode() && t.parentNode());
    // Each childNode() above must have its parentNode(); one too few would leave the position
    // below the top.
    EXPECT_TRUE(t.atTop());
}

}  // namespace

TEST(XmlExport, SampleMatchesExpectedDocument) {
    out::XmlTree t;
    buildSample(t);
    auto tmpl = testTemplate();
    std::string err;
    auto doc = out::renderXml(t, tmpl, &err);
    ASSERT_TRUE(doc) << err;
    EXPECT_EQ(*doc, readFile(dataDir() / "decl_expected.xml"));
}

TEST(XmlExport, WritesTheFileAndReplacesAnOldOne) {
    TempDir dir;
    // The temporary stream in the next statement is destroyed at its end, so "old" is flushed and
    // the file closed before the export replaces it.
    fs::path target = dir.path / "KowJaP11.xml";
    { std::ofstream(target) << "old"; }
    out::XmlTree t;
    buildSample(t);
    std::string err;
    ASSERT_TRUE(out::exportXml(t, testTemplate(), target, &err)) << err;
    EXPECT_EQ(readFile(target), readFile(dataDir() / "decl_expected.xml"));
    EXPECT_EQ(dir.entries(), 1u);  // no temporary file left beside it
}

TEST(XmlExport, FailureWritesNoFile) {
    TempDir dir;
    auto tmpl = testTemplate();
    std::string err;

    // A number no amount can be: nothing written, the old file untouched.
    {
        fs::path target = dir.path / "a.xml";
        { std::ofstream(target) << "old"; }
        out::XmlTree t;
        ASSERT_TRUE(t.addNode("Deklaracja") && t.childNode());
        // The tree accepts this number; the refusal comes only when the document is exported.
        ASSERT_TRUE(t.addElement("P_29", 1e300, 10));
        EXPECT_FALSE(out::exportXml(t, tmpl, target, &err));
        EXPECT_EQ(readFile(target), "old");
    }
    // An element in a namespace the template does not declare.
    {
        fs::path target = dir.path / "b.xml";
        out::XmlTree t;
        // One prefix is a well-formed name, so the tree takes it. Whether the prefix is declared
        // is known only once a template is applied.
        ASSERT_TRUE(t.addElement("zzz:Rok", "2024", 4));
        EXPECT_FALSE(out::exportXml(t, tmpl, target, &err));
        EXPECT_FALSE(fs::exists(target));
    }
    // A directory that does not exist.
    {
        out::XmlTree t;
        buildSample(t);
        // The exporter must report the failure and not create the directory itself.
        EXPECT_FALSE(out::exportXml(t, tmpl, dir.path / "missing" / "c.xml", &err));
        EXPECT_FALSE(fs::exists(dir.path / "missing"));
    }
    EXPECT_EQ(dir.entries(), 1u);  // only a.xml, no temporary files
}

TEST(XmlTree, PositionAndRefusals) {
    out::XmlTree t;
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
    // Refused for the unquoted attribute value; with quotes the same form is accepted in
    // buildSample().
    EXPECT_FALSE(t.addNode("NrId poz=P_12"));
    EXPECT_FALSE(t.addNode("a:b:c"));
    EXPECT_FALSE(t.addNode("a:"));
    // XML 1.0 cannot hold the character 0x01 even when escaped. The literal is split because
    // "\x01b" would be read as the single character 0x1B.
    EXPECT_FALSE(t.addElement("X", std::string("a\x01" "b"), 5));
    EXPECT_FALSE(t.addElement("X", rt::Value::array(1), 5));
    EXPECT_FALSE(t.addNode("NrId poz=\"1\" poz=\"2\""));  // attribute twice
    // One step up reaches the top, which shows that the refused calls above did not move the
    // position.
    ASSERT_TRUE(t.parentNode());
    EXPECT_TRUE(t.atTop());
}

// Only the elements the template names take attributes from their value; a
// user's text that looks like attributes stays text.
TEST(XmlExport, AttributesFromValuesOnlyWhereTheTemplateSaysSo) {
    // Only KodFormularza may take attributes from its value. Even there, the part before ">" must
    // be well-formed attributes one space apart: "a > b" and the case with two spaces stay text
    // and are escaped whole.
    auto tmpl = *out::XmlTemplate::parse("root Deklaracja\nattrvalue KodFormularza\n");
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
        out::XmlTree t;
        ASSERT_TRUE(t.addElement(c.name, c.value, 95));
        std::string err;
        auto doc = out::renderXml(t, tmpl, &err);
        if (!c.want) {
            EXPECT_FALSE(doc) << c.value;
            continue;
        }
        ASSERT_TRUE(doc) << err;
        // Searches for a fragment, since the root and whatever else surrounds the element do not
        // matter here.
        EXPECT_NE(doc->find(c.want), std::string::npos) << *doc;
    }
}

TEST(XmlExport, NumberForms) {
    struct Case {
        double v;
        int places;
        const char* want;
    } cases[] = {
        {1234.05, -1, "1234.05"}, {1234, -1, "1234"},  {0, -1, "0"},       {0.07, -1, "0.07"},
        {100, 2, "100.00"},       {0, 2, "0.00"},      {25, 0, "25"},      {1234.5, 0, "1235"},
        {-1.5, 0, "-2"},          {-0.05, 2, "-0.05"}, {0.1 + 0.2, 2, "0.30"}, {0.1 + 0.2, -1, "0.30"},
        {1.005, 2, "1.01"},       {99.995, -1, "100"},  {-0.004, 2, "0.00"},  {1e17, -1, nullptr},
    };
    for (const auto& c : cases) {
        auto got = out::formatXmlNumber(c.v, c.places);
        if (!c.want) {
            EXPECT_FALSE(got) << c.v;
            continue;
        }
        ASSERT_TRUE(got) << c.v;
        EXPECT_EQ(*got, c.want) << c.v << " places " << c.places;
    }
}

TEST(XmlTemplate, RefusesMalformedTemplates) {
    const char* bad[] = {
        "prolog <?xml version=\"1.0\"?>\n",                                      // no root
        "root Deklaracja\nprolog <?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\n",  // not UTF-8
        "root Deklaracja\nattr p:x 1\n",                                          // undeclared prefix
        "root Deklaracja\nbogus line\n",
        "root Deklaracja\ndecimals 3 P_1\n",
        "root 1bad\n",
    };
    for (const char* text : bad) EXPECT_FALSE(out::XmlTemplate::parse(text)) << text;
    // CR-LF endings are accepted, and a decimals line may hold single names, number ranges and
    // prefixes ending in "*".
    auto ok = out::XmlTemplate::parse(
        "root Deklaracja\r\ndecimals 0 P_1 P_2\r\ndecimals 2 P_142-165 Q_*\r\n");
    ASSERT_TRUE(ok);
    struct {
        const char* name;
        int places;
    } cases[] = {{"P_1", 0},   {"P_2", 0},    {"P_142", 2}, {"P_150", 2}, {"P_165", 2},
                 {"P_141", -1}, {"P_166", -1}, {"P_0150", -1}, {"P_15", -1}, {"Q_7", 2}, {"Rok", -1}};
    // P_142-165 includes both ends and compares numbers, not prefixes: P_150 matches, P_15 does
    // not, and P_0150 fails for its leading zero. A name on no decimals line gives -1.
    for (const auto& c : cases) EXPECT_EQ(ok->placesFor(c.name), c.places) << c.name;
}

// Every edition that the declaration writer exports through has its template,
// and every template reads.
TEST(XmlTemplate, EveryEditionHasAWellFormedTemplate) {
    // Numbers are padded to two digits, so 5 gives PIT4R_05 and 10 gives PIT4R_10. The list is
    // kept by hand: a new edition is checked only after it is added here.
    std::vector<std::string> names;
    for (int n = 5; n <= 11; ++n) names.push_back("PIT4R_" + std::string(n < 10 ? "0" : "") + std::to_string(n));
    for (int n = 3; n <= 10; ++n) names.push_back("PIT8AR" + std::string(n < 10 ? "0" : "") + std::to_string(n));
    for (int n = 18; n <= 27; ++n) names.push_back("PIT11_" + std::to_string(n));
    for (const char* n : {"PIT40_20", "PIT40_22", "PIT8C_07", "PIT8C_08", "PIT8C_09"}) names.push_back(n);
    fs::path dir = fs::path(TORVELA_SOURCE_DIR) / "data" / "xml";
    for (const auto& n : names) {
        std::string err;
        auto t = out::XmlTemplate::load(dir / (n + ".txt"), &err);
        ASSERT_TRUE(t) << err;
        EXPECT_EQ(t->root, "Deklaracja") << n;
        EXPECT_NE(t->header.find("/wer. "), std::string::npos) << n;
        EXPECT_TRUE(t->valueCarriesAttributes("KodFormularza")) << n;
    }
    // Whole-złoty boxes and ticks stay whole; joined amounts keep their grosze.
    auto t = out::XmlTemplate::load(dir / "PIT11_25.txt");
    ASSERT_TRUE(t);
    // The same 100 gets its grosze or not purely by the box name, so this checks the template's
    // decimals lines together with the formatter.
    EXPECT_EQ(*out::formatXmlNumber(100, t->placesFor("P_34")), "100.00");
    EXPECT_EQ(*out::formatXmlNumber(100, t->placesFor("P_33")), "100");
    EXPECT_EQ(*out::formatXmlNumber(25, t->placesFor("WariantFormularza")), "25");
}
