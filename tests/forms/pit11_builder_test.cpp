// The XML builder on cells set by hand: the choices of the subjects and the
// zero rules of the positions, without a run.

#include "pit11_fixture.h"

#include "forms/pit11/xml_builder.h"

namespace pit11test {
namespace {

class BuilderTest : public Pit11Test {
protected:
    void SetUp() override {
        Pit11Test::SetUp();
        auto& v = rt::vars();
        v.declarePrivate("dane", rt::Value::array(std::vector<rt::Value>(199, rt::Value(std::string()))));
        v.declarePrivate("_kod_us", "1471");
        v.declarePrivate("pod_kod_kraju", "PL");
        const std::pair<size_t, std::string> texts[] = {
            {1, "526-025-02-74"}, {2, "2022"}, {4, "@1"}, {5, "@1"}, {6, "A &amp; B"}, {17, ""},
            {18, "Nowak"}, {19, "Anna"}, {20, "05-03-1961"}, {21, "61030512345"}, {23, "MAZOWIECKIE"},
            {24, "Warszawa"}, {25, "Warszawa"}, {27, "1"}, {29, "Warszawa"}, {30, "00-001"},
            {32, "@"}, {33, "@"}, {116, "@2"}, {125, "@1"}, {197, " 7"}};
        for (const auto& [i, t] : texts) cell(i) = t;
        for (size_t i : {34, 36, 38, 40, 42, 44, 46, 52, 54, 56, 58, 69, 71, 73, 75, 83, 85, 87, 89, 97, 99, 101, 103,
                         104, 106, 108, 110, 112, 114, 123, 131, 134, 137, 140, 142, 144, 150, 152, 154, 156, 158,
                         160, 162, 163, 165, 167, 169, 170, 172, 174, 176, 177, 179, 181, 183, 185, 187, 189, 191,
                         193, 195})
            cell(i) = 0.0;
        for (size_t i : {35, 37, 39, 41, 43, 45, 53, 55, 57, 70, 72, 74, 84, 86, 88, 98, 100, 102, 105, 107, 109, 111,
                         113, 115, 124, 132, 135, 138, 141, 143, 145, 151, 153, 155, 157, 159, 161, 164, 166, 168,
                         171, 173, 175, 178, 180, 182, 184, 186, 188, 190, 192, 194, 196})
            cell(i) = 0.0;
    }
    static rt::Value& cell(size_t i) { return rt::vars().get("dane").asArray()[i - 1]; }

    // Builds and exports; "" when the builder refused.
    std::string build() {
        family::IE_INIT(30);
        bool ok = forms::pit11::buildDeclaration("PIT-11", 27);
        std::string doc;
        if (ok && family::IE_EXPORT("xml\\PIT11_27.txt", "E:\\doc.xml", "1-0E")) doc = readFile(out("doc.xml"));
        family::IE_DESTROY();
        return doc;
    }
    static bool has(const std::string& doc, const std::string& piece) { return doc.find(piece) != std::string::npos; }
};

TEST_F(BuilderTest, LegalPayerResidentByPesel) {
    std::string doc = build();
    ASSERT_FALSE(doc.empty());
    EXPECT_TRUE(has(doc, "<NIP>5260250274</NIP>"));
    EXPECT_TRUE(has(doc, "<PelnaNazwa>A &amp; B</PelnaNazwa>"));
    EXPECT_TRUE(has(doc, "<PESEL>61030512345</PESEL>"));
    EXPECT_TRUE(has(doc, "<DataUrodzenia>1961-03-05</DataUrodzenia>"));
    EXPECT_TRUE(has(doc, "<P_5> 7</P_5>"));
    EXPECT_FALSE(has(doc, "<P_28>"));
    EXPECT_FALSE(has(doc, "<P_29>"));  // no box 28: no zero fills
    EXPECT_TRUE(has(doc, "<P_51>0.00</P_51>"));
    EXPECT_TRUE(has(doc, "<P_54>0</P_54>"));
    EXPECT_TRUE(has(doc, "<P_68>0</P_68>"));
    EXPECT_FALSE(has(doc, "<P_69>"));
    EXPECT_TRUE(has(doc, "<P_89>2</P_89>"));
    EXPECT_FALSE(has(doc, "<NrId>"));
}

TEST_F(BuilderTest, ForeignIdentificationWithoutNip) {
    cell(125) = "@2";
    cell(126) = "FE123456";
    cell(127) = "3";
    cell(128) = "UA";
    std::string doc = build();
    ASSERT_FALSE(doc.empty());
    EXPECT_TRUE(has(doc, "<NIP>9999999999</NIP>"));
    EXPECT_FALSE(has(doc, "<PESEL>"));
    EXPECT_TRUE(has(doc, "<NrId>FE123456</NrId>"));
    EXPECT_TRUE(has(doc, "<RodzajNrId>3</RodzajNrId>"));
    EXPECT_TRUE(has(doc, "<KodKrajuWydania>UA</KodKrajuWydania>"));
    EXPECT_TRUE(has(doc, "<P_11>2</P_11>"));
}

TEST_F(BuilderTest, NaturalPayerAndBox28ZeroRules) {
    cell(5) = "@2";
    cell(119) = "Sl`owik , Ryszard, 05-03-1961";
    cell(33) = "@2";
    cell(38) = 100.0;
    std::string doc = build();
    ASSERT_FALSE(doc.empty());
    EXPECT_TRUE(has(doc, "<OsobaFizyczna>\n      <NIP>5260250274</NIP>\n      <ImiePierwsze>Ryszard</ImiePierwsze>\n"
                         "      <Nazwisko>Słowik</Nazwisko>\n      <DataUrodzenia>1961-03-05</DataUrodzenia>"));
    EXPECT_TRUE(has(doc, "<P_28>4</P_28>"));
    EXPECT_TRUE(has(doc, "<P_29>0.00</P_29>"));
    EXPECT_TRUE(has(doc, "<P_33>0</P_33>"));
    EXPECT_TRUE(has(doc, "<P_34>100.00</P_34>"));
    EXPECT_TRUE(has(doc, "<P_35>0.00</P_35>"));
    EXPECT_FALSE(has(doc, "<P_41>"));
}

TEST_F(BuilderTest, MissingRequiredDatumStopsWithItsMessage) {
    // The commune in Poland, and the PESEL of a taxpayer identified by it
    // (as stored: eleven blanks).
    for (auto [i, empty] : {std::pair<size_t, const char*>{25, "  "}, {21, "           "}}) {
        SCOPED_TRACE(i);
        const rt::Value kept = cell(i);
        cell(i) = empty;
        keys("ENTER");  // closes the message
        EXPECT_EQ(build(), "");
        EXPECT_EQ(keysLeft(), 0u);
        cell(i) = kept;
    }
    cell(25) = "  ";
    // Abroad the commune is not required.
    rt::vars().get("pod_kod_kraju") = "DE";
    EXPECT_TRUE(has(build(), "<KodPocztowy>00-001</KodPocztowy>"));
}

}  // namespace
}  // namespace pit11test
