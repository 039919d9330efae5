// The run's country dictionary of the annual forms with a residence part,
// and the residence part itself as each form fills it.

#include <gtest/gtest.h>

#include "db/work_areas.h"
#include "family/box_vector.h"
#include "family/table_sets.h"
#include "form_fixture.h"
#include "forms/kit/editions.h"
#include "forms/kit/taxpayer_residence.h"
#include "forms/pit11/employee_routine.h"
#include "forms/pit11/pit11_edition_table.h"
#include "forms/pit40/pit40_edition_table.h"
#include "forms/pit40/pit40_run.h"

namespace {

class CountryDictionary : public formtest::FormRunTest {
protected:
    static void SetUpTestSuite() { makeDataSet("countries"); }
    static void TearDownTestSuite() { removeDataSet(); }
};

// The dictionary the run's tables lack is opened for the run and closed
// with it; a code names its country once found, and a code the dictionary
// does not carry as given (unknown, or with blanks around it, as a
// register field padded to its width) names none, however often asked.
TEST_F(CountryDictionary, NamesTheCodesItCarriesAndClosesWhatItOpened) {
    ASSERT_EQ(db::areas().find("sl_kraj"), nullptr);
    {
        forms::annual::Countries countries("s");
        ASSERT_TRUE(countries.open());
        ASSERT_NE(db::areas().find("sl_kraj"), nullptr);
        struct Case {
            const char* code;
            const char* name;  // nullptr: none
        };
        const Case cases[] = {{"DE", "Niemcy"}, {"CZ", "Czechy"}, {"XX", nullptr}, {"DE ", nullptr},
                              {" CZ", nullptr}, {"", nullptr},    {"DE", "Niemcy"}};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("code \"") + c.code + "\"");
            const std::optional<std::string>& name = countries.name(c.code);
            if (c.name) {
                ASSERT_TRUE(name.has_value());
                EXPECT_EQ(*name, c.name);
            } else {
                EXPECT_FALSE(name.has_value());
            }
        }
    }
    EXPECT_EQ(db::areas().find("sl_kraj"), nullptr);
}

using forms::annual::Residence;
using forms::annual::ResidenceRules;

// The residence part of the forms that have one, filled for the demo's
// first employee with his MAIN_2 set as each case says.
class ResidencePart : public formtest::FormRunTest {
protected:
    static void SetUpTestSuite() { makeDataSet("residence"); }
    static void TearDownTestSuite() { removeDataSet(); }
    void SetUp() override {
        FormRunTest::SetUp();
        auto& v = rt::vars();
        v.declarePrivate("dane", rt::Value::array());
        v.declarePrivate("oryginal", false);
        v.declarePrivate("same_xml", false);
    }
    // What the part settles for the declaration goes to a run of its own.
    formtest::RunInProgress run_;

    struct TaxData {
        int rezydent = 1;
        const char* krajKod = "PL";
        const char* zagrnrid = "";
        const char* krajnrid = "";
        int rodznrid = 0;
    };
    // The cells 1 to 130 all "x", then the part over the employee.
    static forms::annual::ResidenceFound fill(const TaxData& t, const ResidenceRules& rules, bool original = false) {
        for (auto [field, value] : {std::pair<const char*, rt::Value>{"REZYDENT", t.rezydent},
                                    {"KRAJ_KOD", t.krajKod},
                                    {"KRAJ", "NIEMCY"},
                                    {"ZAGRNRID", t.zagrnrid},
                                    {"KRAJNRID", t.krajnrid},
                                    {"RODZNRID", t.rodznrid}})
            formtest::setTaxData("    1", field, value);
        rt::Array& d = family::dane();
        d.assign(130, rt::Value("x"));
        EXPECT_TRUE(family::openSet("MAIN_2", "S"));
        EXPECT_TRUE(db::areas().find("main_2")->seek(rt::Value("    1"), false));
        forms::annual::Countries countries("S");
        EXPECT_TRUE(countries.open());
        const forms::annual::ResidenceFound found = forms::annual::fillResidenceCells(rules, countries, original);
        countries.close();
        family::closeSet("MAIN_2");
        return found;
    }
    static std::string text(size_t i) {
        const rt::Value& v = family::dane()[i - 1];
        return v.isText() ? v.asText() : "(not a text)";
    }

    static ResidenceRules pit11() {
        return forms::pit11::residenceRulesOf(*forms::findEdition(forms::pit11::kEditions, 22));
    }
    static ResidenceRules pit40(int number) {
        return forms::pit40::residenceRulesOf(*forms::findEdition(forms::pit40::kEditions, number));
    }
};

// The country, the residence tick and the foreign identification as each
// form shows them: resident in Poland, abroad with a foreign number (its
// kind and issuing country known or not), abroad without one.
TEST_F(ResidencePart, ResidenceAndForeignIdentificationByTheFormsRules) {
    const std::string line = std::string(49, ' ') + ".";
    struct Case {
        const char* what;
        ResidenceRules rules;
        TaxData data;
        const char* country;  // cell 22
        const char* tick;     // 125
        const char* number;   // 126
        std::string kind;     // 127
        std::string issuer;   // 128
        bool polishIdShown;   // 120 to 122 kept
    };
    const Case cases[] = {
        // PIT-11: the dictionary alone names the country; no identification
        // to show is a blank line; a kind outside the list or an issuer the
        // dictionary lacks shows none; abroad no Polish number is printed.
        {"PIT-11 resident in Poland", pit11(), {.rezydent = 0}, "Polska", "@1", "", line, line, true},
        {"PIT-11 abroad, passport",
         pit11(),
         {2, "DE", "P123", "UA", 4},
         "Niemcy",
         "@2",
         "P123",
         "paszport",
         "Ukraina",
         false},
        {"PIT-11 abroad, no kind",
         pit11(),
         {2, "DE", "P123", "UA", 0},
         "Niemcy",
         "@2",
         "P123",
         "brak",
         "Ukraina",
         false},
        {"PIT-11 abroad, kind outside the list",
         pit11(),
         {2, "DE", "P123", "UA", 9},
         "Niemcy",
         "@2",
         "P123",
         line,
         line,
         false},
        {"PIT-11 abroad, unknown issuer",
         pit11(),
         {2, "DE", "P123", "XX", 4},
         "Niemcy",
         "@2",
         "P123",
         line,
         line,
         false},
        {"PIT-11 abroad, no number", pit11(), {2, "DE", "", "UA", 4}, "Niemcy", "@2", "", line, line, false},
        {"PIT-11 unknown country code", pit11(), {1, "XX"}, "", "@1", "", line, line, true},
        // PIT-40 21: the register names the country; the kind as its digit,
        // a resident's too; nothing to show is empty; an unknown kind is
        // the first, an unknown issuer has an empty name.
        {"PIT-40 21 resident", pit40(21), {1, "DE", "", "", 4}, "NIEMCY", "@1", "", "3", "", true},
        {"PIT-40 21 abroad, kind outside the list",
         pit40(21),
         {2, "DE", "P123", "UA", 9},
         "NIEMCY",
         "@2",
         "P123",
         "0",
         "Ukraina",
         true},
        {"PIT-40 21 abroad, unknown issuer",
         pit40(21),
         {2, "DE", "P123", "XX", 4},
         "NIEMCY",
         "@2",
         "P123",
         "3",
         "",
         true},
        {"PIT-40 21 abroad, no number", pit40(21), {2, "DE", "", "UA", 4}, "NIEMCY", "@2", "", "", "", true},
        // PIT-40 22: the dictionary's name over the register's, the kind's
        // description, and no Polish number abroad.
        {"PIT-40 22 resident", pit40(22), {1, "PL", "", "", 4}, "Polska", "@1", "", "", "", true},
        {"PIT-40 22 abroad, passport",
         pit40(22),
         {2, "CZ", "P123", "UA", 4},
         "Czechy",
         "@2",
         "P123",
         "paszport",
         "Ukraina",
         false},
        {"PIT-40 22 unknown country code",
         pit40(22),
         {2, "XX", "P123", "UA", 4},
         "NIEMCY",
         "@2",
         "P123",
         "paszport",
         "Ukraina",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const forms::annual::ResidenceFound found = fill(c.data, c.rules);
        EXPECT_EQ(found.residence, c.data.rezydent == 2 ? Residence::Limited : Residence::Unlimited);
        EXPECT_EQ(found.polishResident(), c.data.rezydent != 2 && std::string(c.data.krajKod) == "PL");
        EXPECT_EQ(rt::fromBackquote(text(22)), c.country);
        EXPECT_EQ(text(125), c.tick);
        EXPECT_EQ(text(126), c.number);
        EXPECT_EQ(rt::fromBackquote(text(127)), c.kind);
        EXPECT_EQ(rt::fromBackquote(text(128)), c.issuer);
        for (size_t i = 120; i <= 122; ++i) EXPECT_EQ(text(i), c.polishIdShown ? "x" : "") << "cell " << i;
    }
}

// An undetermined residence is told with the output that is not made; the
// PIT-11 leaves the residence cells as they were, the PIT-40 empties them.
TEST_F(ResidencePart, UndeterminedResidenceIsToldAndNoCellSaysAResidence) {
    watchScreen();
    struct Case {
        const char* what;
        ResidenceRules rules;
        bool original, sameXml;
        const char* notMade;
        const char* cells;  // 125 to 128
    };
    const Case cases[] = {
        {"PIT-11 print", pit11(), false, false, "Wydruk nie zostanie wykonany!", "x"},
        {"PIT-11 file alone", pit11(), false, true, "Plik nie zostanie zapisany!", "x"},
        {"PIT-11 official form", pit11(), true, true, "Wydruk nie zostanie wykonany!", "x"},
        {"PIT-40 print and file", pit40(22), false, false, "Wydruk nie zostanie wykonany, plik nie zostanie zapisany!",
         ""},
        {"PIT-40 official form", pit40(22), true, false, "Wydruk nie zostanie wykonany!", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt::vars().assign("oryginal", c.original);
        rt::vars().assign("same_xml", c.sameXml);
        const size_t seen = screens().size();
        keys(support::answer("Nie określono czy jest rezydentem", "SNAP ENTER", 1));
        const forms::annual::ResidenceFound found = fill({.rezydent = 3, .krajKod = "DE"}, c.rules, c.original);
        EXPECT_EQ(notAsked(), kNone);
        EXPECT_EQ(found.residence, Residence::Undetermined);
        EXPECT_FALSE(found.polishResident());
        const std::string screen = screens().substr(seen);
        EXPECT_NE(screen.find("Podatnik. Nie określono czy jest rezydentem!"), std::string::npos) << screen;
        EXPECT_NE(screen.find(c.notMade), std::string::npos) << screen;
        if (std::string(c.notMade) == "Wydruk nie zostanie wykonany!") {
            EXPECT_EQ(screen.find("Wydruk nie zostanie wykonany, plik"), std::string::npos) << screen;
        }
        for (size_t i = 125; i <= 128; ++i) EXPECT_EQ(text(i), c.cells) << "cell " << i;
        EXPECT_EQ(rt::fromBackquote(text(22)), "Niemcy");  // the country and address are still filled
    }
}

// Before a declaration: the kind as its digit (a kind outside the list as
// none) and the issuing country as its code.
TEST_F(ResidencePart, DeclarationTakesTheKindsDigitAndTheCountrysCode) {
    for (int rodznrid : {0, 4, 9}) {
        SCOPED_TRACE(rodznrid);
        fill({2, "DE", "P123", "UA", rodznrid}, pit11());
        EXPECT_TRUE(family::openSet("MAIN_2", "S"));
        EXPECT_TRUE(db::areas().find("main_2")->seek(rt::Value("    1"), false));
        forms::annual::fillDeclarationIdentification(pit11());
        family::closeSet("MAIN_2");
        EXPECT_EQ(text(127), rodznrid == 4 ? "3" : "0");
        EXPECT_EQ(text(128), "UA");
    }
}

}  // namespace
