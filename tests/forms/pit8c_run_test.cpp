// The PIT-8C information end to end on the demo data set with algorithm
// rows of its own: the electronic declaration of one person, compared
// whole with the document expected, and DANE_WE left untouched.

#include <optional>

#include "declaration/dispatch_table.h"
#include "forms/pit8c/pit8c_xml_builder.h"
#include "pit8c_fixture.h"
#include "rt/text.h"

namespace {

using formtest::FixtureTable;
using support::answer;

struct Item {
    const char* kod;
    const char* name;
};
// Three components of position " 91  "; the second is 0 in the archive
// and is passed over.
const Item kItems[] = {{"K1", "Prawa autorskie"}, {"K2", "Pusty"}, {"K3", "Najem & dzierzawa"}};

class Pit8cRun : public formtest::Pit8cTest {
protected:
    static void SetUpTestSuite() {
        makeDataSet("pit8c");
        {
            FixtureTable alg("ALGORYTM", true);
            for (const auto& it : kItems) formtest::algorithmRow(alg, " 91    ", it.kod);
        }
        {
            FixtureTable items("DANEPLAC", false);
            for (const auto& it : kItems) formtest::payrollItem(items, it.kod, it.name);
        }
        {
            FixtureTable arch("ARCHIW", false);
            const std::pair<const char*, const char*> amounts[] = {{"K1", "1200.05"}, {"K3", "800.50"}};
            for (const auto& [kod, amount] : amounts) formtest::archiveRow(arch, "    1", kod, amount);
        }
    }
    static void TearDownTestSuite() { removeDataSet(); }
};

TEST_F(Pit8cRun, OnePersonGetsTheDeclarationAndNoDifference) {
    // The year (four digits end the field), dismissed employees no, filing;
    // the notice that the edition's declarations cannot be filed.
    const auto screen = out("notice.txt");
    headless_->setScreenFile(screen.string());
    keys(opening() + answer("Tego pliku nie można złożyć elektronicznie", "SNAP ENTER") + summary());
    rt::functions().call("PIT8C_07", {rt::Value(false)});
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_NE(formtest::readFile(screen).find("Tego pliku nie można złożyć elektronicznie"), std::string::npos)
        << formtest::readFile(screen);
    // The edition named as the menu names it.
    EXPECT_NE(formtest::readFile(screen).find("E-deklaracja: PIT-8C (wzór 07)"), std::string::npos)
        << formtest::readFile(screen);
    ASSERT_EQ(filesBelow("EDEKLAR"), std::vector<std::string>{"2022/Kowalski_Jan_75031401078_PIT-8C.xml"});
    std::string xml = formtest::readFile(out("EDEKLAR/2022/Kowalski_Jan_75031401078_PIT-8C.xml"));
    EXPECT_TRUE(formtest::wellFormed(xml));
    EXPECT_EQ(xml, formtest::readFile(std::string(TORVELA_SOURCE_DIR) + "/tests/forms/data/pit8c/Kowalski_PIT-8C.xml"));
    // The chain on no income is no annual difference: DANE_WE stays as it was.
    EXPECT_EQ(rowsOfItem("R9"), 0u);
}

TEST_F(Pit8cRun, ThePersonsRecordIsLockedWhileHisInformationIsMade) {
    // Another user tries the person's MAIN record while the declaration is
    // built: the run holds it.
    const declaration::DeclarationEdition registered = *declaration::registeredDeclaration("PIT-8C", 7);
    std::optional<bool> otherGotIt;
    declaration::DeclarationEdition probing = registered;
    probing.build = [&](const std::string& type) {
        db::AreaGuard keep;
        auto& wa = db::areas();
        const uint32_t rec = wa.find("main")->recNo();
        if (wa.use(family::tablePath(*family::findTable("MAIN")), "other", db::OpenMode::Shared, -1)) {
            const int area = wa.current();
            otherGotIt = wa.cur().lockRecord(rec);
            if (*otherGotIt) wa.cur().unlockRecord(rec);
            wa.close(area);
        }
        return registered.build(type);
    };
    declaration::registerDeclaration(probing);
    keys(opening() + formtest::placeholderNoticeOf(editionRow(7)) + summary());
    rt::functions().call("PIT8C_07", {rt::Value(false)});
    declaration::registerDeclaration(registered);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(filesBelow("EDEKLAR").size(), 1u);
    ASSERT_TRUE(otherGotIt.has_value());
    EXPECT_FALSE(*otherGotIt);
}

// A correction asks its justification in the window titled for it, and
// the declaration carries what was typed as its attachment.
TEST_F(Pit8cRun, ACorrectionsJustificationIsAskedUnderItsTitleAndAttached) {
    keys(support::answer("Rok uzyskania dochodów", "\"2022\"") +
         support::answer("Czy uwzględniać pracowników zwolnionych", "\"N\"") +
         answer("Cel złożenia formularza", "DOWN ENTER") +
         answer("Uzasadnienie przyczyn korekty", "\"Bledna kwota\" CTRL-W") +
         formtest::placeholderNoticeOf(editionRow(7)) + summary());
    rt::functions().call("PIT8C_07", {rt::Value(false)});
    EXPECT_EQ(notAsked(), kNone);
    const std::string xml = formtest::readFile(out("EDEKLAR/2022/Kowalski_Jan_75031401078_PIT-8C.xml"));
    EXPECT_NE(xml.find("<CelZlozenia>2</CelZlozenia>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<Zalaczniki>\n    <P_13>Bledna kwota"), std::string::npos) << xml;
}

// The official form: one PDF of layout C07 and no declaration. The person
// window shows a long name with Polish letters cut at the border, the
// number in its column at the right.
TEST_F(Pit8cRun, OfficialFormAndThePersonWindowRow) {
    formtest::renameEmployee("X`o`l`kiewska-S`cibor", "Grax`yna");
    // The year, dismissed no, filing; the end.
    keys(opening() + summary());
    rt::functions().call("PIT8C_07", {rt::Value(true)});
    EXPECT_EQ(notAsked(), kNone);
    std::vector<std::string> files = filesBelow("WYDRUKI");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].substr(0, 4), "C07-") << files[0];
    EXPECT_EQ(formtest::readFile(out("WYDRUKI/" + files[0])).substr(0, 5), "%PDF-");
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());

    // The window under the message of a failed check (on row 12, below
    // it): the person's tax office taken away for one run.
    ASSERT_TRUE(family::openSet("MAIN_2", "S"));
    db::Table* m2 = db::areas().find("main_2");
    ASSERT_TRUE(m2->seek(rt::Value("    1"), false));
    const rt::Value office = m2->get(static_cast<size_t>(m2->fieldIndexOrThrow("NR_SKARB")));
    family::closeSet("MAIN_2");
    formtest::setTaxData("    1", "NR_SKARB", rt::Value("   "));
    const auto screen = out("window.txt");
    headless_->setScreenFile(screen.string());
    keys(opening() + answer("Nie przypisano urzędu skarbowego", "SNAP ENTER") + summary());
    rt::functions().call("PIT8C_07", {rt::Value(true)});
    formtest::setTaxData("    1", "NR_SKARB", office);
    formtest::renameEmployee("Kowalski", "Jan");
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(filesBelow("WYDRUKI").size(), 1u);

    // Row 8 of each snap that shows the person, as characters.
    std::istringstream in(formtest::readFile(screen));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    int seen = 0;
    for (size_t i = 0; i + 9 < lines.size(); ++i) {
        if (lines[i].rfind("=== SNAP", 0) != 0 || lines[i + 9].find("Graży") == std::string::npos) continue;
        ++seen;
        const std::string& row = lines[i + 9];
        std::vector<std::string> chars = formtest::screenChars(row);
        ASSERT_GT(chars.size(), 65u) << row;
        std::string shown;
        for (size_t c = 18; c < 65; ++c) shown += chars[c];
        EXPECT_EQ(shown, "Grażyna Żółkiewska-Ścibor" + std::string(21, ' ') + "1") << row;
        EXPECT_EQ(chars[65], "│") << row;
    }
    EXPECT_GT(seen, 0) << formtest::readFile(screen);
}

// The builder on cells set by hand: the payer's kinds, the kinds of
// income, the attachment and the checks that refuse the file.
class Pit8cBuilder : public formtest::FormRunTest {
protected:
    static void SetUpTestSuite() { makeDataSet("pit8cb"); }
    static void TearDownTestSuite() { removeDataSet(); }

    void SetUp() override {
        FormRunTest::SetUp();
        fillCells();
    }
    formtest::RunInProgress run_;
    // A filing of a legal payer for one person with one kind of income.
    void fillCells() {
        auto& v = rt::vars();
        v.declarePrivate("dane", rt::Value::array(std::vector<rt::Value>(137, rt::Value(std::string()))));
        run_.context.officeCode = "1471";
        run_.context.taxpayerCountry = "PL";
        const std::pair<size_t, std::string> texts[] = {
            {1, "526-025-02-74"}, {2, "2022"},      {4, "@1"},          {5, "@1"},
            {18, "Nowak"},        {19, "Anna"},     {20, "05.03.1961"}, {21, "61030512349"},
            {23, "MAZOWIECKIE"},  {24, "Warszawa"}, {25, "Warszawa"},   {27, "1"},
            {29, "Warszawa"},     {30, "00-001"},   {31, "Warszawa"},   {125, "Nowak, Syn i Wnuk, 012345675"},
            {126, "Najem"},       {129, ""},        {132, ""}};
        for (const auto& [i, t] : texts) cell(i) = t;
        for (size_t i : {127, 128, 130, 131, 133, 134, 135, 136}) cell(i) = 0.0;
        cell(127) = 127.0;
        cell(128) = 5.0;
        cell(135) = 127.0;
        cell(136) = 5.0;
    }
    static rt::Value& cell(size_t i) { return rt::vars().get("dane").asArray()[i - 1]; }

    // Builds and exports; "" when the builder refused.
    std::string build() {
        declaration::beginDeclarationTree(30);
        bool ok = forms::pit8c::buildPit8cDeclaration("PIT-8C", 7);
        std::string doc;
        if (ok && declaration::exportDeclarationTree("xml\\PIT8C_07.txt", "E:\\doc.xml", "1-0E"))
            doc = formtest::readFile(out("doc.xml"));
        declaration::releaseDeclarationTree();
        return doc;
    }
    static bool has(const std::string& doc, const std::string& piece) { return doc.find(piece) != std::string::npos; }
};

TEST_F(Pit8cBuilder, LegalPayerOneKindFiling) {
    std::string doc = build();
    ASSERT_FALSE(doc.empty());
    EXPECT_TRUE(has(doc, "<CelZlozenia>1</CelZlozenia>"));
    EXPECT_TRUE(has(doc, "<NIP>5260250274</NIP>"));
    // Commas inside the name stay in it; the REGON follows the last one.
    EXPECT_TRUE(has(doc, "<PelnaNazwa>Nowak, Syn i Wnuk</PelnaNazwa>"));
    EXPECT_TRUE(has(doc, "<REGON>012345675</REGON>"));
    EXPECT_TRUE(has(doc, "<PESEL>61030512349</PESEL>"));
    EXPECT_TRUE(has(doc, "<DataUrodzenia>1961-03-05</DataUrodzenia>"));
    EXPECT_TRUE(has(doc, "<P_24>Najem</P_24>"));
    EXPECT_TRUE(has(doc, "<P_25>127.05</P_25>"));
    EXPECT_TRUE(has(doc, "<P_30>127.05</P_30>"));
    for (const char* absent : {"<P_26>", "<P_27>", "<P_28>", "<P_29>", "<Ulica>", "<NrLokalu>", "<Zalaczniki>"})
        EXPECT_FALSE(has(doc, absent)) << absent;
}

TEST_F(Pit8cBuilder, NaturalPersonPayerCorrectionWithJustification) {
    cell(5) = "@2";
    cell(6) = "Kowal, Jan, 14.03.1975";
    cell(125) = "";
    cell(4) = "@2";
    // A kind without a name is left out whole, even with an amount.
    cell(126) = "  ";
    cell(129) = "Prawa autorskie";
    cell(130) = 0.0;
    cell(131) = 50.0;
    auto& justification = run_.context.justification.asArray();
    justification[0] = "  Blad w kwocie  ";
    justification[2] = " drugi wiersz ";
    std::string doc = build();
    ASSERT_FALSE(doc.empty());
    EXPECT_TRUE(has(doc, "<CelZlozenia>2</CelZlozenia>"));
    EXPECT_TRUE(has(doc,
                    "<OsobaFizyczna>\n      <NIP>5260250274</NIP>\n      <ImiePierwsze>Jan</ImiePierwsze>\n"
                    "      <Nazwisko>Kowal</Nazwisko>\n      <DataUrodzenia>1975-03-14</DataUrodzenia>"));
    EXPECT_FALSE(has(doc, "<P_24>"));
    EXPECT_FALSE(has(doc, "<P_25>"));
    EXPECT_TRUE(has(doc, "<P_26>Prawa autorskie</P_26>"));
    EXPECT_TRUE(has(doc, "<P_27>0.50</P_27>"));
    EXPECT_TRUE(has(doc, "<P_30>127.05</P_30>"));
    EXPECT_TRUE(has(doc, "<Zalaczniki>\n    <P_13>Blad w kwocie drugi wiersz </P_13>"));
}

TEST_F(Pit8cBuilder, ATaxpayerWithoutAPeselIsIdentifiedByTheNip) {
    cell(21) = "";
    cell(17) = "526-126-70-41";
    std::string doc = build();
    ASSERT_FALSE(doc.empty());
    EXPECT_TRUE(has(doc, "<OsobaFizyczna>\n      <NIP>5261267041</NIP>\n      <ImiePierwsze>Anna</ImiePierwsze>"));
    EXPECT_FALSE(has(doc, "<PESEL>"));
}

TEST_F(Pit8cBuilder, MissingDataRefusesTheFile) {
    const struct {
        size_t cell;  // 0: the tax office code
        const char* why;
        const char* told;
    } cases[] = {{0, "tax office", "Nie wypełniony KOD urzędu skarbowego pracownika!"},
                 {21, "PESEL (and no NIP)", "Niewypełniony ani PESEL, ani NIP!"},
                 {23, "province", "Nie wypełnione województwo!"},
                 {27, "house number", "Nie wypełniony nr domu!"},
                 {31, "post office", "Nie wypełniona poczta!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.cell == 0) run_.context.officeCode = "    ";
        else cell(c.cell) = " ";
        keys(answer(c.told, "ENTER"));  // the message
        EXPECT_EQ(build(), "");
        EXPECT_EQ(notAsked(), kNone);
        fillCells();
    }
}

}  // namespace
