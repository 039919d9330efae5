// The one rule that names a taxpayer on every form: by the identifier
// MAIN_2 `druk_nip` chooses, by the other one where that is blank, and
// nothing with both blank.  Each place a form takes it from: the
// declaration's Podmiot2 (PIT-11, PIT-40, PIT-8C, and PIT-40 21/22's
// resident without a foreign number), the official form's identifier box
// of the annual forms, the PIT-2 statement's identifier (with neither,
// its PESEL's label).

#include "pit11_fixture.h"

#include "declaration/declaration_tree.h"
#include "document/xml_tree.h"
#include "forms/kit/annual_cells.h"
#include "forms/kit/declaration_parts.h"
#include "forms/pit2/pit2_run.h"

namespace pit11test {
namespace {

using forms::TaxpayerPart;

struct Case {
    const char* what;
    const char* nip;
    const char* pesel;
    bool drukNip;
    const char* element;  // "NIP", "PESEL"; "" when refused
};

const Case kCases[] = {
    {"PESEL only", "", "61030512349", false, "PESEL"},
    {"PESEL only, NIP chosen", "", "61030512349", true, "PESEL"},
    {"NIP only", "526-126-70-41", "", false, "NIP"},
    {"NIP only, NIP chosen", "526-126-70-41", "", true, "NIP"},
    {"both", "526-126-70-41", "61030512349", false, "PESEL"},
    {"both, NIP chosen", "526-126-70-41", "61030512349", true, "NIP"},
    {"neither", "", "", false, ""},
    {"neither, NIP chosen", "", "", true, ""},
};

class TaxpayerIdentifierTest : public Pit11Test {
protected:
    formtest::RunInProgress run_;
    void SetUp() override {
        Pit11Test::SetUp();
        auto& v = rt::vars();
        v.declarePrivate("dane", rt::Value::array(std::vector<rt::Value>(199, rt::Value(std::string()))));
        run_.context.taxpayerCountry = "PL";
        const std::pair<size_t, std::string> texts[] = {{18, "Nowak"},       {19, "Anna"},     {20, "05-03-1961"},
                                                        {23, "MAZOWIECKIE"}, {24, "Warszawa"}, {25, "Warszawa"},
                                                        {27, "1"},           {29, "Warszawa"}, {30, "00-001"},
                                                        {31, "Warszawa"},    {125, "@1"}};
        for (const auto& [i, t] : texts) cell(i) = t;
    }
    static rt::Value& cell(size_t i) { return rt::vars().get("dane").asArray()[i - 1]; }

    // Employee 1's NIP, PESEL and `druk_nip` as the case has them (his own
    // data set), MAIN and MAIN_2 open on him.
    static void employee(const Case& c) {
        if (db::areas().find("main_2")) family::closeSet("MAIN_2");
        if (db::areas().find("main")) family::closeSet("MAIN");
        putEmployeeField("MAIN_2", "    1", "DRUK_NIP", rt::Value(c.drukNip));
        putEmployeeField("MAIN_2", "    1", "NR_NIP", rt::Value(std::string(c.nip)));
        putEmployeeField("MAIN_2", "    1", "NR_PESEL", rt::Value(std::string(c.pesel)));
        family::openSet("MAIN", "S");
        family::openSet("MAIN_2", "S");
        ASSERT_TRUE(db::areas().find("main")->seek(rt::Value("    1"), false));
        ASSERT_TRUE(db::areas().find("main_2")->seek(rt::Value("    1"), false));
    }
    void TearDown() override {
        if (db::areas().find("main_2")) family::closeSet("MAIN_2");
        if (db::areas().find("main")) family::closeSet("MAIN");
        Pit11Test::TearDown();
    }

    // Podmiot2's identifier element and its text ("" when refused).
    static std::pair<std::string, std::string> podmiot2(TaxpayerPart::Id id) {
        declaration::beginDeclarationTree(30);
        forms::XmlSteps s;
        TaxpayerPart t;
        t.id = id;
        forms::taxpayerPart(s, t);
        std::pair<std::string, std::string> got;
        if (s.ok) {
            const document::XmlNode& person = *declaration::openXmlTree()->top().children.at(0)->children.at(0);
            const document::XmlNode& first = *person.children.at(0);
            // An element of its own node: the node, and the element in it.
            const document::XmlNode& leaf = first.children.empty() ? first : *first.children.at(0);
            got = {first.tag(), leaf.content.text};
        }
        declaration::releaseDeclarationTree();
        return got;
    }
};

TEST_F(TaxpayerIdentifierTest, EveryFormNamesTheTaxpayerByTheOneRule) {
    // Each refused declaration's message waits for a key: two cases of
    // neither, two declarations each.
    keys(support::answer("Niewypełniony ani PESEL, ani NIP", "ENTER", 4));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        employee(c);
        cell(17) = std::string(c.nip);
        cell(21) = std::string(c.pesel);
        cell(20) = std::string("05-03-1961");  // the PIT-2's cells of the case before took its place
        const std::string element = c.element;
        const std::string value = element == "NIP" ? "5261267041" : element == "PESEL" ? c.pesel : "";

        // The declarations: the kit's own identifier (PIT-11, PIT-40 19/20,
        // PIT-8C) and PIT-40 21/22's, which a foreign number would replace.
        for (auto id : {TaxpayerPart::Id::Own, TaxpayerPart::Id::ForeignNumber}) {
            SCOPED_TRACE(static_cast<int>(id));
            auto [tag, text] = podmiot2(id);
            EXPECT_EQ(tag, element);
            EXPECT_EQ(text, value);
        }
        EXPECT_EQ(forms::taxpayerWithoutIdentifier(), element.empty());

        // The official forms of PIT-40 and PIT-8C: box 120 and the line
        // struck through.
        forms::annual::fillIdentificationCells(false);
        const bool byNip = element == "NIP" || (element.empty() && c.drukNip);
        EXPECT_EQ(cell(120).asText(), byNip ? std::string(c.nip) : std::string(c.pesel));
        EXPECT_EQ(cell(121).asText(), byNip ? "" : std::string(24, '_'));

        // The PIT-2 statement (cell 1 the NIP, cell 5 the PESEL; box 18).
        cell(1) = std::string(c.nip);
        cell(5) = std::string(c.pesel);
        forms::pit2::fillIdentifierCells();
        const bool statementByNip = element == "NIP";
        EXPECT_EQ(cell(18).asText(), statementByNip ? std::string(c.nip) : std::string(c.pesel));
        EXPECT_EQ(cell(17).asText().rfind(statementByNip ? "Identyfikator podatkowy NIP" : "Numer PESEL", 0), 0u);
    }
    EXPECT_EQ(notAsked(), kNone);
}

// A foreign number (cell 126) beside the register's identifiers: the
// PIT-11's and the PIT-40's declarations (ForeignNumber) name the person by
// his PESEL or NIP by the one rule wherever he has either, and by the
// placeholder NIP only with neither, which the run's end names under
// "Numery do sprawdzenia" once the file is written; the PIT-8C (Own) has
// no foreign number and refuses a person with neither.
TEST_F(TaxpayerIdentifierTest, AForeignNumberStandsInOnlyWhereThePayrollHoldsNeitherPeselNorNip) {
    struct Row {
        Case person;
        const char* placeholderForms;  // what ForeignNumber writes, "" as for Own
    };
    const Row rows[] = {
        {{"PESEL and foreign number", "", "61030512349", false, "PESEL"}, ""},
        {{"PESEL and foreign number, NIP chosen", "", "61030512349", true, "PESEL"}, ""},
        {{"NIP and foreign number", "526-126-70-41", "", false, "NIP"}, ""},
        {{"all three", "526-126-70-41", "61030512349", false, "PESEL"}, ""},
        {{"all three, NIP chosen", "526-126-70-41", "61030512349", true, "NIP"}, ""},
        {{"foreign number alone", "", "", false, ""}, "9999999999"},
    };
    keys(support::answer("Niewypełniony ani PESEL, ani NIP", "ENTER"));  // the PIT-8C of the last
    cell(126) = std::string("12345678901");
    for (const Row& r : rows) {
        const Case& c = r.person;
        SCOPED_TRACE(c.what);
        employee(c);
        cell(17) = std::string(c.nip);
        cell(21) = std::string(c.pesel);
        const std::string own = std::string(c.element) == "NIP" ? "5261267041" : c.pesel;
        const auto [tag, text] = podmiot2(TaxpayerPart::Id::ForeignNumber);
        EXPECT_EQ(tag, *r.placeholderForms ? "NIP" : c.element);
        EXPECT_EQ(text, *r.placeholderForms ? std::string(r.placeholderForms) : own);
        run_.context.report().numbers().fileSettled(true);
        const auto toCheck = run_.context.report().numbers().entries(0xff);
        if (*r.placeholderForms) {
            ASSERT_EQ(toCheck.size(), 1u);
            EXPECT_EQ(toCheck[0].why,
                      "NIP 9999999999 w miejsce PESEL i NIP (jest tylko numer zagraniczny 12345678901); sprawdz` "
                      "numer przed wysl`aniem pliku");
        } else {
            EXPECT_TRUE(toCheck.empty());
        }
        const auto [ownTag, ownText] = podmiot2(TaxpayerPart::Id::Own);
        EXPECT_EQ(ownTag, c.element);
        EXPECT_EQ(ownText, *c.element ? own : std::string());
    }
    EXPECT_EQ(notAsked(), kNone);
}

}  // namespace
}  // namespace pit11test
