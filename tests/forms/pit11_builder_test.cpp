// The XML builder on cells set by hand: the choices of the subjects and the
// zero rules of the positions, without a run.

#include "pit11_fixture.h"

#include "forms/pit11/pit11_xml_builder.h"

namespace pit11test {
namespace {

class BuilderTest : public Pit11Test {
protected:
    formtest::RunInProgress run_;
    void SetUp() override {
        Pit11Test::SetUp();
        auto& v = rt::vars();
        v.declarePrivate("dane", rt::Value::array(std::vector<rt::Value>(199, rt::Value(std::string()))));
        run_.context.officeCode = "1471";
        run_.context.taxpayerCountry = "PL";
        const std::pair<size_t, std::string> texts[] = {{1, "526-025-02-74"},
                                                        {2, "2022"},
                                                        {4, "@1"},
                                                        {5, "@1"},
                                                        {6, "A &amp; B"},
                                                        {17, ""},
                                                        {18, "Nowak"},
                                                        {19, "Anna"},
                                                        {20, "05-03-1961"},
                                                        {21, "61030512349"},
                                                        {23, "MAZOWIECKIE"},
                                                        {24, "Warszawa"},
                                                        {25, "Warszawa"},
                                                        {27, "1"},
                                                        {29, "Warszawa"},
                                                        {30, "00-001"},
                                                        {32, "@"},
                                                        {33, "@"},
                                                        {116, "@2"},
                                                        {125, "@1"},
                                                        {130, "____________"},
                                                        {197, " 7"}};
        for (const auto& [i, t] : texts) cell(i) = t;
        for (size_t i :
             {34,  36,  38,  40,  42,  44,  46,  52,  54,  56,  58,  69,  71,  73,  75,  83,  85,  87,  89,  97,  99,
              101, 103, 104, 106, 108, 110, 112, 114, 123, 131, 134, 137, 140, 142, 144, 150, 152, 154, 156, 158, 160,
              162, 163, 165, 167, 169, 170, 172, 174, 176, 177, 179, 181, 183, 185, 187, 189, 191, 193, 195})
            cell(i) = 0.0;
        for (size_t i : {35,  37,  39,  41,  43,  45,  53,  55,  57,  70,  72,  74,  84,  86,  88,  98,  100, 102,
                         105, 107, 109, 111, 113, 115, 124, 132, 135, 138, 141, 143, 145, 151, 153, 155, 157, 159,
                         161, 164, 166, 168, 171, 173, 175, 178, 180, 182, 184, 186, 188, 190, 192, 194, 196})
            cell(i) = 0.0;
    }
    static rt::Value& cell(size_t i) { return rt::vars().get("dane").asArray()[i - 1]; }

    // Builds and exports; "" when the builder refused.
    std::string build(int edition = 27) {
        declaration::beginDeclarationTree(30);
        bool ok =
            forms::pit11::buildDeclaration(*forms::findEdition(forms::pit11::kEditions, edition), "PIT-11", edition);
        std::string doc;
        if (ok &&
            declaration::exportDeclarationTree("xml\\PIT11_" + std::to_string(edition) + ".txt", "E:\\doc.xml", "1-0E"))
            doc = readFile(out("doc.xml"));
        declaration::releaseDeclarationTree();
        return doc;
    }
    static bool has(const std::string& doc, const std::string& piece) { return doc.find(piece) != std::string::npos; }
};

TEST_F(BuilderTest, LegalPayerResidentByPesel) {
    std::string doc = build();
    ASSERT_FALSE(doc.empty());
    EXPECT_TRUE(has(doc, "<NIP>5260250274</NIP>"));
    EXPECT_TRUE(has(doc, "<PelnaNazwa>A &amp; B</PelnaNazwa>"));
    EXPECT_TRUE(has(doc, "<etd:PESEL>61030512349</etd:PESEL>"));
    EXPECT_TRUE(has(doc, "<etd:DataUrodzenia>1961-03-05</etd:DataUrodzenia>"));
    EXPECT_TRUE(has(doc, "<P_5>7</P_5>"));  // the number, not the blank of its width
    EXPECT_FALSE(has(doc, "<P_28>"));
    EXPECT_FALSE(has(doc, "<P_29>"));  // no box 28: no zero fills
    EXPECT_TRUE(has(doc, "<P_51>0.00</P_51>"));
    EXPECT_TRUE(has(doc, "<P_54>0</P_54>"));
    EXPECT_TRUE(has(doc, "<P_74>0</P_74>"));  // edition 27 numbers the run's 68 as 74
    EXPECT_FALSE(has(doc, "<P_75>"));
    EXPECT_TRUE(has(doc, "<P_96>2</P_96>"));
    EXPECT_FALSE(has(doc, "<NrId>"));
}

// A person with a foreign number is named by his PESEL where the payroll
// holds one, and by the placeholder NIP only with neither a PESEL nor a
// NIP; the foreign identification is written either way.
TEST_F(BuilderTest, ForeignIdentificationWithAndWithoutPesel) {
    cell(125) = "@2";
    cell(126) = "FE123456";
    cell(127) = "3";
    cell(128) = "UA";
    for (const char* pesel : {"61030512349", ""}) {
        SCOPED_TRACE(pesel);
        cell(21) = std::string(pesel);
        std::string doc = build();
        ASSERT_FALSE(doc.empty());
        if (*pesel) {
            EXPECT_TRUE(has(doc, "<etd:PESEL>61030512349</etd:PESEL>"));
            EXPECT_FALSE(has(doc, "9999999999"));
        } else {
            EXPECT_TRUE(has(doc, "<etd:NIP>9999999999</etd:NIP>"));
            EXPECT_FALSE(has(doc, "PESEL>"));
        }
        EXPECT_TRUE(has(doc, "<NrId poz=\"P_13\">FE123456</NrId>"));
        EXPECT_TRUE(has(doc, "<RodzajNrId poz=\"P_14\">3</RodzajNrId>"));
        EXPECT_TRUE(has(doc, "<KodKrajuWydania poz=\"P_15A\">UA</KodKrajuWydania>"));
        EXPECT_TRUE(has(doc, "<P_11>2</P_11>"));
    }
}

TEST_F(BuilderTest, NaturalPayerAndBox28ZeroRules) {
    cell(5) = "@2";
    cell(119) = "Sl`owik , Ryszard, 05-03-1961";
    cell(33) = "@2";
    cell(38) = 100.0;
    std::string doc = build();
    ASSERT_FALSE(doc.empty());
    EXPECT_TRUE(has(doc,
                    "<OsobaFizyczna>\n      <etd:NIP>5260250274</etd:NIP>\n"
                    "      <etd:ImiePierwsze>Ryszard</etd:ImiePierwsze>\n      <etd:Nazwisko>Słowik</etd:Nazwisko>\n"
                    "      <etd:DataUrodzenia>1961-03-05</etd:DataUrodzenia>"));
    EXPECT_TRUE(has(doc, "<P_28>4</P_28>"));
    EXPECT_TRUE(has(doc, "<P_29>0.00</P_29>"));
    EXPECT_TRUE(has(doc, "<P_33>0</P_33>"));
    EXPECT_TRUE(has(doc, "<P_34>100.00</P_34>"));
    EXPECT_TRUE(has(doc, "<P_35>0.00</P_35>"));
    EXPECT_FALSE(has(doc, "<P_41>"));
}

// Data without which no declaration is accepted stop the build with a
// message that names them; the file is not written.
TEST_F(BuilderTest, MissingOrTooLongDatumStopsWithItsMessage) {
    const fs::path screen = out("screen.txt");
    headless_->setScreenFile(screen.string());
    struct Case {
        size_t cell;
        rt::Value value;
        const char* shown;
    } cases[] = {
        // The commune in Poland; the PESEL (as stored: eleven blanks) of a
        // taxpayer without a NIP; a blank birth date.
        {25, rt::Value("  "), "Podatnik. Nie wypełniona gmina!"},
        {21, rt::Value("           "), "Podatnik. Niewypełniony ani PESEL, ani NIP!"},
        {20, rt::Value("  -  -    "), "Podatnik. Nie wypełniona data urodzenia!"},
        {20, rt::Value(rt::Date()), "Podatnik. Nie wypełniona data urodzenia!"},
        // A town longer than its element: refused, never cut.
        {29, rt::Value("Konstantynow Lodzki Poludniowy"), "Element Miejscowosc: tekst za długi (maks. 23 zn.)!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const rt::Value kept = cell(c.cell);
        cell(c.cell) = c.value;
        keys(answer(c.shown, "SNAP ENTER"));  // the message, closed
        EXPECT_EQ(build(), "");
        EXPECT_EQ(notAsked(), kNone);
        EXPECT_TRUE(has(readFile(screen), c.shown)) << readFile(screen);
        cell(c.cell) = kept;
    }
    // The longest town its element holds goes whole.
    cell(29) = "Konstantynow Lodzki Pol";
    EXPECT_TRUE(has(build(), ">Konstantynow Lodzki Pol</Miejscowosc>"));
    cell(25) = "  ";
    // Abroad the commune is not required.
    run_.context.taxpayerCountry = "DE";
    EXPECT_TRUE(has(build(), "<KodPocztowy poz=\"P_27\">00-001</KodPocztowy>"));
}

// A natural person pays under the owner's NIP: without one (the run then
// holds the PESEL in its place) or without the owner's birth date there is
// no file.
TEST_F(BuilderTest, NaturalPayerWithoutNipOrBirthDateIsRefused) {
    cell(5) = "@2";
    cell(119) = "Nowak, Jan, 05-03-1961";
    const fs::path screen = out("screen.txt");
    headless_->setScreenFile(screen.string());
    EXPECT_TRUE(has(build(), "<etd:NIP>5260250274</etd:NIP>"));
    struct Case {
        size_t cell;
        const char* value;
        const char* shown;
    } cases[] = {
        {130, "", "Płatnik. Nie wypełniony NIP właściciela!"},
        {119, "Nowak, Jan,   -  -    ", "Płatnik. Nie wypełniona data urodzenia właściciela!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const rt::Value kept = cell(c.cell);
        cell(c.cell) = c.value;
        if (c.cell == 130) cell(1) = "61030512349";  // the owner's PESEL in the NIP's place
        keys(answer(c.shown, "SNAP ENTER"));
        EXPECT_EQ(build(), "");
        EXPECT_EQ(notAsked(), kNone);
        EXPECT_TRUE(has(readFile(screen), c.shown));
        cell(c.cell) = kept;
        cell(1) = "526-025-02-74";
    }
}

// Editions 25 and 26 in their own shapes, compared whole: a natural-person
// payer and a resident in Poland (25); a company and a taxpayer abroad with
// only a foreign number (26).
TEST_F(BuilderTest, WholeDocumentsOfEditions25And26) {
    cell(2) = "2020";
    cell(5) = "@2";
    cell(119) = "Sl`owik, Ryszard, 05-03-1961";
    cell(26) = "Polna";
    cell(31) = "Warszawa";  // a post office: no place for it in these editions
    EXPECT_EQ(build(25), readFile(fs::path(TORVELA_SOURCE_DIR) / "tests/forms/data/pit11/builder_25.xml"));

    cell(5) = "@1";
    cell(125) = "@2";
    cell(126) = "FE123456";
    cell(127) = "3";
    cell(128) = "UA";
    cell(21) = "";
    for (size_t i : {23, 24, 25, 31}) cell(i) = "";
    cell(30) = "01-234";
    run_.context.taxpayerCountry = "UA";
    cell(34) = 1234.0;
    cell(35) = 5.0;
    EXPECT_EQ(build(26), readFile(fs::path(TORVELA_SOURCE_DIR) / "tests/forms/data/pit11/builder_26.xml"));
}

}  // namespace
}  // namespace pit11test

namespace pit11test {
namespace {

// Edition 18: a natural-person payer named in cell 6 with the PESEL after
// the birth date; the taxpayer by NIP and PESEL both; every position,
// the cells without a number as 0, the cost option 0 without a tick.
TEST_F(BuilderTest, Edition18NaturalPayerWithPeselAndEveryPosition) {
    for (size_t i = 119; i <= 199; ++i) cell(i) = std::string();
    cell(5) = "@2";
    cell(6) = "Sl`owik, Ryszard, 15-03-1970, 70031512340";
    for (size_t i : {8, 9, 10, 14, 16}) cell(i) = "Warszawa";
    cell(12) = "3";
    cell(15) = "00-001";
    cell(17) = "526-007-91-94";
    cell(31) = "Warszawa";
    cell(47) = std::string();  // row 3's income not filled: written as 0
    std::string doc = build(18);
    ASSERT_FALSE(doc.empty());
    EXPECT_TRUE(has(doc,
                    "<OsobaFizyczna>\n      <NIP>5260250274</NIP>\n"
                    "      <ImiePierwsze>Ryszard</ImiePierwsze>\n      <Nazwisko>Słowik</Nazwisko>\n"
                    "      <DataUrodzenia>1970-03-15</DataUrodzenia>\n      <PESEL>70031512340</PESEL>"))
        << doc;
    EXPECT_TRUE(has(doc, "<NIP>5260079194</NIP>\n      <ImiePierwsze>Anna</ImiePierwsze>"));
    EXPECT_TRUE(has(doc, "<PESEL>61030512349</PESEL>"));
    EXPECT_TRUE(has(doc, "<P_34>0</P_34>"));
    EXPECT_TRUE(has(doc, "<P_42>0.00</P_42>"));
    EXPECT_TRUE(has(doc, "<P_81>2</P_81>"));
    EXPECT_FALSE(has(doc, "Zalaczniki"));

    // Neither a NIP nor a PESEL: no file.
    cell(17) = std::string();
    cell(21) = std::string();
    keys(answer("Niewypełniony ani PESEL, ani NIP", "ENTER"));
    EXPECT_EQ(build(18), "");
    EXPECT_EQ(notAsked(), kNone);  // the message was shown
}

}  // namespace
}  // namespace pit11test
