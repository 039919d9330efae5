// The PIT-4R builders on cells set by hand: the item maps of the editions,
// the payer's two forms, the REGON cut from the name, the explanations and
// the attachment, and the refusal of a blank office code.

#include "pit4r_fixture.h"

#include <functional>

#include "forms/kit/editions.h"
#include "forms/pit4r/pit4r_xml_builder.h"
#include "forms/register_vevevez.h"
#include "rt/functions.h"

namespace pit4rtest {
namespace {

class Pit4rBuilderTest : public Pit4rTest {
protected:
    void SetUp() override {
        Pit4rTest::SetUp();
        run_.context.officeCode = "1471";
    }
    formtest::RunInProgress run_;
    // The box vector of an edition: cell i of the monthly part holds i, so
    // that an item names the cell it was taken from.
    static void fill(int cells) {
        std::vector<rt::Value> d(static_cast<size_t>(cells) + 1, rt::Value(std::string()));
        for (size_t i = 17; i <= 176; ++i) d[i - 1] = rt::Value(static_cast<double>(i));
        for (size_t i = 177; i <= 179; ++i) d[i - 1] = rt::Value(std::string(60, ' '));
        d[0] = rt::Value("526-025-02-74");
        d[1] = rt::Value("2022");
        d[3] = rt::Value("@1");
        d[4] = rt::Value("@1");
        d[5] = rt::Value("Pl`atnik, Syn i Wspo`lnicy, 012345675");
        rt::vars().declarePrivate("dane", rt::Value::array(std::move(d)));
    }
    static rt::Value& cell(size_t i) { return rt::vars().get("dane").asArray()[i - 1]; }

    // Builds and exports; "" when the builder refused.  The namespace
    // prefixes the template gives the payer's elements are dropped: what is
    // tested here is the content.
    std::string build(int edition) {
        const auto* e = forms::findEdition(forms::pit4r::kEditions, edition);
        return build(edition, [e] { return forms::pit4r::buildDeclaration(*e, "PIT-4R"); });
    }
    // The same by `builder`, exported through the template of `edition`.
    std::string build(int edition, const std::function<bool()>& builder) {
        declaration::beginDeclarationTree(30);
        bool ok = builder();
        std::string doc;
        char name[16];
        std::snprintf(name, sizeof name, "PIT4R_%02d", edition);
        if (ok && declaration::exportDeclarationTree(std::string("xml\\") + name + ".txt", "E:\\doc.xml", "1-0E"))
            doc = readFile(out("doc.xml"));
        declaration::releaseDeclarationTree();
        for (size_t at; (at = doc.find("etd:")) != std::string::npos;) doc.erase(at, 4);
        return doc;
    }
    static bool has(const std::string& doc, const std::string& piece) { return doc.find(piece) != std::string::npos; }
    static size_t items(const std::string& doc) {
        size_t n = 0;
        for (size_t at = 0; (at = doc.find("<P_", at)) != std::string::npos; ++at) ++n;
        return n;
    }
};

TEST_F(Pit4rBuilderTest, ItemMapsOfTheEditions) {
    struct Case {
        int edition;
        size_t items;
        std::vector<std::string> pieces;
    } cases[] = {
        {5, 160, {"<P_9>17</P_9>", "<P_81>89</P_81>", "<P_85>93</P_85>", "<P_168>176</P_168>"}},
        {7, 144, {"<P_80>88</P_80>", "<P_81>105</P_81>", "<P_152>176</P_152>"}},
        {8,
         160,
         {"<P_44>52</P_44>", "<P_45>117</P_45>", "<P_68>140</P_68>", "<P_69>53</P_69>", "<P_132>116</P_132>",
          "<P_133>141</P_133>", "<P_168>176</P_168>"}},
        {9, 160, {"<P_10>17</P_10>", "<P_46>117</P_46>", "<P_70>53</P_70>", "<P_110>93</P_110>", "<P_169>176</P_169>"}},
        {11, 148, {"<P_109>92</P_109>", "<P_110>105</P_110>", "<P_122>141</P_122>", "<P_157>176</P_157>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edition);
        fill(forms::findEdition(forms::pit4r::kEditions, c.edition)->cells);
        std::string doc = build(c.edition);
        ASSERT_FALSE(doc.empty());
        EXPECT_EQ(items(doc), c.items);
        for (const auto& p : c.pieces) EXPECT_TRUE(has(doc, p)) << p;
        EXPECT_TRUE(has(doc, "<NIP>5260250274</NIP>"));
        EXPECT_TRUE(has(doc, "kodSystemowy=\"PIT-4R (" + std::to_string(c.edition) + ")\""));
    }
}

TEST_F(Pit4rBuilderTest, PayerNameRegonAndNaturalPerson) {
    // Editions 05 to 08: the REGON is what follows the last ", ".
    fill(181);
    std::string doc = build(6);
    EXPECT_TRUE(has(doc,
                    "<PelnaNazwa>P\xC5\x82"
                    "atnik, Syn i Wsp\xC3\xB3lnicy</PelnaNazwa>\n      <REGON>012345675</REGON>"));
    // Editions 09 to 11: the whole name, no REGON.
    fill(189);
    doc = build(11);
    EXPECT_TRUE(has(doc,
                    "<PelnaNazwa>P\xC5\x82"
                    "atnik, Syn i Wsp\xC3\xB3lnicy, 012345675</PelnaNazwa>"));
    EXPECT_FALSE(has(doc, "<REGON>"));
    // A natural person: surname, first name, birth date; an empty first name
    // is written empty.
    cell(5) = "@2";
    cell(6) = "Nowak, , 05.03.1961";
    doc = build(11);
    EXPECT_TRUE(has(doc,
                    "<OsobaFizyczna>\n      <NIP>5260250274</NIP>\n      <ImiePierwsze/>\n"
                    "      <Nazwisko>Nowak</Nazwisko>\n      <DataUrodzenia>1961-03-05</DataUrodzenia>"));
}

TEST_F(Pit4rBuilderTest, ExplanationsAttachmentAndOfficeCode) {
    fill(181);
    cell(177) = std::string("Wyjasnienie") + std::string(49, ' ');
    rt::Array& t = run_.context.justification.asArray();
    t[0] = rt::Value("  Pierwsza linia" + std::string(44, ' '));
    t[2] = rt::Value("Trzecia" + std::string(53, ' '));
    std::string doc = build(5);
    // The three lines joined as they are: 180 characters.
    EXPECT_TRUE(has(doc, "<P_169>Wyjasnienie" + std::string(169, ' ') + "</P_169>"));
    EXPECT_TRUE(has(doc, "<Zalaczniki>\n    <P_13>Pierwsza linia Trzecia </P_13>\n  </Zalaczniki>"));
    // Edition 06 has no attachment; edition 07 numbers the explanations 153.
    EXPECT_FALSE(has(build(6), "<Zalaczniki>"));
    EXPECT_TRUE(has(build(7), "<P_153>Wyjasnienie"));
    // A blank office code refuses the declaration (the message is answered).
    run_.context.officeCode = "    ";
    keys(support::answer("Nie wypełniony KOD urzędu skarbowego", "ENTER"));
    EXPECT_EQ(build(9), "");
    EXPECT_EQ(notAsked(), kNone);
}

// The builders reached by name build the edition they are asked for (the
// writer's second argument), whichever edition's name is called; an
// edition the form lacks, or none, builds nothing.
TEST_F(Pit4rBuilderTest, ABuilderByNameBuildsTheEditionItIsAskedFor) {
    rt::Functions f;
    forms::registerVevevez(f);
    auto byName = [&f](const char* name, rt::Args args) {
        return [&f, name, args]() mutable { return (*f.find(name))(args).asBool(); };
    };
    fill(forms::findEdition(forms::pit4r::kEditions, 7)->cells);
    std::string doc = build(7, byName("EDP4R_11", {rt::Value("PIT-4R"), rt::Value(7)}));
    EXPECT_TRUE(has(doc, "kodSystemowy=\"PIT-4R (7)\"")) << doc;
    EXPECT_EQ(items(doc), 144u);
    EXPECT_EQ(build(11, byName("EDP4R_11", {rt::Value("PIT-4R"), rt::Value(4)})), "");
    EXPECT_EQ(build(11, byName("EDP4R_11", {rt::Value("PIT-4R")})), "");
}

}  // namespace
}  // namespace pit4rtest
