// The PIT-8C from edition 08 on end to end on the demo data set with
// algorithm rows of their own: the e-declarations of all persons and of
// one, compared whole with the documents expected; the official form; the
// walk's person test against edition 07; the payer's address checked by
// every edition; nothing written into DANE_WE.  What is not an older
// edition's own is run in the newest edition, what its e-declaration
// holds in the newest that writes one.

#include <tuple>

#include "forms/kit/editions.h"
#include "pit8c_fixture.h"
#include "rt/text.h"

namespace {

using formtest::FixtureTable;
using support::answer;

// Five components of position " 91  ": Kowalski has four non-zero ones,
// the third and the fourth (K4, K5) together in the third row.
const char* const kItems[] = {"K1", "K2", "K3", "K4", "K5"};
const char* const kNames[] = {"Prawa autorskie", "Pusty", "Najem & dzierzawa", "Stypendium", "Inne"};

// MAIN's number of the employee of a surname (as stored).
std::string numberOf(const char* surname) {
    EXPECT_TRUE(family::openSet("MAIN", "S"));
    db::Table* t = db::areas().find("main");
    std::string nr;
    for (t->goTop(); !t->eof(); t->skip(1))
        if (rt::trim(t->get("NAZWISKO").asText()) == surname) nr = t->get("NR_PRAC").asText();
    family::closeSet("MAIN");
    return nr;
}

void setStatus(const std::string& nr, int status) {
    ASSERT_TRUE(family::openSet("MAIN", "S"));
    db::Table* t = db::areas().find("main");
    ASSERT_TRUE(t->seek(rt::Value(nr), false));
    ASSERT_TRUE(t->rlock());
    t->put("STATUS", status);
    t->commit();
    t->unlock();
    family::closeSet("MAIN");
}

class Pit8cEditions : public formtest::Pit8cTest {
protected:
    static void SetUpTestSuite() {
        makeDataSet("pit8c89");
        nowak_ = numberOf("Nowak");
        muller_ = numberOf("M\x81ller");
        {
            FixtureTable alg("ALGORYTM", true);
            for (const char* kod : kItems) formtest::algorithmRow(alg, " 91    ", kod);
        }
        {
            FixtureTable items("DANEPLAC", false);
            for (size_t i = 0; i < 5; ++i) formtest::payrollItem(items, kItems[i], kNames[i]);
        }
        {
            FixtureTable arch("ARCHIW", false);
            const std::tuple<std::string, const char*, const char*> amounts[] = {
                {"    1", "K1", "1200.05"}, {"    1", "K3", "800.50"}, {"    1", "K4", "99.45"},
                {"    1", "K5", "10.00"},   {nowak_, "K3", "500.00"},  {muller_, "K1", "300.00"}};
            for (const auto& [nr, kod, amount] : amounts) formtest::archiveRow(arch, nr.c_str(), kod, amount);
        }
    }
    static void TearDownTestSuite() { removeDataSet(); }

    void SetUp() override {
        Pit8cTest::SetUp();
        followNewest("PIT-8C", newest().number);
    }

    static std::string expected(const std::string& name) { return formtest::expectedFile("pit8c", name); }
    // The newest edition that writes an e-declaration (a row may have
    // none, its `templateName` nullptr): the tests of what the file holds
    // run it.
    static const forms::pit8c::Pit8cEdition& newestDeclaring() {
        const forms::pit8c::Pit8cEdition* found = nullptr;
        for (const auto& e : forms::pit8c::kEditions)
            if (e.templateName && (!found || found->number < e.number)) found = &e;
        if (!found) throw std::logic_error("no PIT-8C edition writes an e-declaration");
        return *found;
    }
    static inline std::string nowak_, muller_;
};

TEST_F(Pit8cEditions, OnePersonWithFourKindsFromEdition08On) {
    // Kowalski's four non-zero components (the empty K2 passed over):
    // 1200.05 and 800.50 in rows of their own, 99.45 + 10.00 = 109.45 in
    // the third ("inne"), 2110.00 in all.  Before the file the clerk is
    // told that the edition's files cannot be filed.
    const std::string file = "EDEKLAR/2022/Kowalski_Jan_75031401078_PIT-8C.xml";
    // The file of an edition's run; a row without an e-declaration
    // (`templateName` nullptr) writes none.
    const auto declarationOf = [&](const forms::pit8c::Pit8cEdition& e) {
        std::filesystem::remove(out(file));
        keys(opening() + formtest::placeholderNoticeOf(e) + summary());
        answered([&] { rt::functions().call(e.runName, {rt::Value(false)}); });
        EXPECT_EQ(notAsked(), kNone);
        const std::vector<std::string> written =
            e.templateName ? std::vector<std::string>{"2022/Kowalski_Jan_75031401078_PIT-8C.xml"}
                           : std::vector<std::string>{};
        EXPECT_EQ(filesBelow("EDEKLAR"), written)
            << e.runName << (e.templateName ? " writes the person's e-declaration" : " has no e-declaration");
        return formtest::readFile(out(file));
    };
    const std::string edition08 = declarationOf(*forms::findEdition(forms::pit8c::kEditions, 8));
    EXPECT_TRUE(formtest::wellFormed(edition08));
    EXPECT_TRUE(support::sameText("PIT8C_08's e-declaration", edition08, expected("Kowalski_PIT-8C_08.xml"),
                                  "tests/forms/data/pit8c/Kowalski_PIT-8C_08.xml"));

    // Every later edition's file of the same person differs in the system
    // code, the variant and the namespace only.
    for (const auto& e : forms::pit8c::kEditions) {
        if (e.number <= 8) continue;
        SCOPED_TRACE(e.runName);
        std::string later = declarationOf(e);
        if (!e.templateName) continue;
        const std::string number = std::to_string(e.number);
        const std::pair<std::string, std::string> marks[] = {
            {"PIT-8C (" + number + ")", "PIT-8C (8)"},
            {e.templateName, "PIT8C_08"},
            {"<WariantFormularza>" + number + "<", "<WariantFormularza>8<"}};
        for (const auto& [from, to] : marks) {
            const size_t at = later.find(from);
            ASSERT_NE(at, std::string::npos) << e.runName << "'s e-declaration has no " << from;
            later.replace(at, from.size(), to);
        }
        EXPECT_TRUE(support::sameText(std::string(e.runName) + "'s e-declaration, 08's marks in place of its own",
                                      later, edition08, "PIT8C_08's"));
    }
    // The chain on no income is no annual difference: DANE_WE stays as it was.
    EXPECT_EQ(rowsOfItem("R9"), 0u);
}

TEST_F(Pit8cEditions, AllPersonsOfTheNewestEdition) {
    // Every person without other income is asked whether to stop (no);
    // Müller lives abroad: his Polish address is incomplete, he is told
    // (the address message) and asked whether to stop (no), and gets no
    // file.
    rt::vars().assign("ky_zakres", 1);
    const auto screen = out("all.txt");
    headless_->setScreenFile(screen.string());
    // Every question and notice snapped; before the first file the notice
    // that it cannot be filed, where the edition's shape is not published.
    keys(opening() + formtest::placeholderNoticeOf(newestDeclaring()) +
         answer("Wszystkie kwoty zerowe! Czy przerwać dla wszystkich?", "SNAP \"N\"") +
         answer("Czy przerwać wydruk deklaracji dla wszystkich pracowników", "SNAP \"N\"") +
         support::answerNotices("SNAP ENTER") + answer("- podsumowanie", "SNAP ENTER"));
    rt::functions().call(newestDeclaring().runName, {rt::Value(false)});
    const std::vector<std::string> files = filesBelow("EDEKLAR");
    ASSERT_EQ(files, (std::vector<std::string>{"2022/Kowalski_Jan_75031401078_PIT-8C.xml",
                                               "2022/Nowak_Anna_82110201142_PIT-8C.xml"}));
    const std::string nowak = formtest::readFile(out("EDEKLAR/" + files[1]));
    EXPECT_NE(nowak.find("<P_24>Najem &amp; dzierzawa</P_24>"), std::string::npos) << nowak;
    EXPECT_NE(nowak.find("<P_25>500.00</P_25>"), std::string::npos) << nowak;
    EXPECT_NE(nowak.find("<P_30>500.00</P_30>"), std::string::npos) << nowak;
    EXPECT_EQ(nowak.find("<P_26>"), std::string::npos) << nowak;
    const std::string shown = formtest::readFile(screen);
    EXPECT_NE(shown.find("Brak wymaganych danych adresowych podatnika"), std::string::npos);
    EXPECT_NE(shown.find("Wszystkie kwoty zerowe! Czy przerwać dla wszystkich?"), std::string::npos);
    EXPECT_EQ(rowsOfItem("R9"), 0u);
}

TEST_F(Pit8cEditions, OfficialFormOfTheNewestEdition) {
    keys(opening() + summary());
    rt::functions().call(newest().runName, {rt::Value(true)});
    std::vector<std::string> files = filesBelow("WYDRUKI");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], std::string(newest().formCode) + "-001.pdf");
    EXPECT_EQ(formtest::readFile(out("WYDRUKI/" + files[0])).substr(0, 5), "%PDF-");
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());
    // The form is printed on the blank, and the parameter keeps that.
    EXPECT_TRUE(rt::varBool("pl_wyd_org"));
}

TEST_F(Pit8cEditions, ANegativeStatusCountsInEdition07OnlyWhenDismissedAreLeftOut) {
    setStatus(nowak_, -1);
    rt::vars().assign("ky_zakres", 3);
    rt::vars().assign("ky_tab", nowak_);
    keys(opening() + summary());
    rt::functions().call(newestDeclaring().runName, {rt::Value(false)});
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());
    keys(opening() + formtest::placeholderNoticeOf(editionRow(7)) + summary());  // the file's notice; the end
    rt::functions().call("PIT8C_07", {rt::Value(false)});
    setStatus(nowak_, 1);
    EXPECT_EQ(filesBelow("EDEKLAR").size(), 1u);
}

// Every edition checks the payer's address before its questions: without
// the post office the clerk is told that no file will be written, and
// nobody is walked.
TEST_F(Pit8cEditions, EveryEditionRefusesAPayerWithoutPostOffice) {
    formtest::setPlantField("POCZTA", "");
    for (const auto& e : forms::pit8c::kEditions) {
        SCOPED_TRACE(e.runName);
        const auto screen = out(std::string(e.runName) + ".txt");
        headless_->setScreenFile(screen.string());
        // The year; the message.
        keys(answer("Rok uzyskania dochodów", "\"2022\"") +
             answer("Brak wymaganych danych adresowych płatnika", "SNAP ENTER"));
        answered([&] { rt::functions().call(e.runName, {rt::Value(false)}); });
        EXPECT_EQ(notAsked(), kNone);
        EXPECT_TRUE(filesBelow("EDEKLAR").empty());
        const std::string shown = formtest::readFile(screen);
        EXPECT_NE(shown.find("Plik nie zostanie zapisany!"), std::string::npos) << shown;
        EXPECT_NE(shown.find("Brak wymaganych danych adresowych płatnika. Sprawdź:"), std::string::npos) << shown;
    }
    formtest::setPlantField("POCZTA", "Warszawa");
}

}  // namespace

namespace {

// A person is identified by the PESEL, or by the NIP where there is none:
// Nowak without a PESEL gets her file and her official form by her NIP;
// without either she gets neither, and is told why.
TEST_F(Pit8cEditions, APersonWithoutAPeselIsIdentifiedByTheNipAndWithNeitherGetsNoForm) {
    formtest::setTaxData(nowak_, "NR_PESEL", rt::Value(std::string()));
    formtest::setTaxData(nowak_, "NR_NIP", rt::Value("5261267041"));
    rt::vars().assign("ky_tab", nowak_);
    keys(opening() + formtest::placeholderNoticeOf(newestDeclaring()) + summary());  // the file's notice; the end
    rt::functions().call(newestDeclaring().runName, {rt::Value(false)});
    EXPECT_EQ(notAsked(), kNone);
    std::vector<std::string> files = filesBelow("EDEKLAR");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(files[0].find("5261267041"), std::string::npos) << files[0];
    const std::string xml = formtest::readFile(out("EDEKLAR/" + files[0]));
    EXPECT_NE(xml.find("<NIP>5261267041</NIP>\n      <ImiePierwsze>Anna"), std::string::npos) << xml;

    formtest::setTaxData(nowak_, "NR_NIP", rt::Value(std::string()));
    std::filesystem::remove_all(out("EDEKLAR"));
    const auto screen = out("neither.txt");
    headless_->setScreenFile(screen.string());
    // The answers, the identifier's message, the end.
    keys(opening() + answer("Brak identyfikatora podatkowego podatnika", "SNAP ENTER") + summary("SNAP ENTER"));
    rt::functions().call(newest().runName, {rt::Value(true)});
    formtest::setTaxData(nowak_, "NR_PESEL", rt::Value("82110201142"));
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(filesBelow("WYDRUKI").empty());
    const std::string shown = formtest::readFile(screen);
    EXPECT_NE(shown.find("Brak identyfikatora podatkowego podatnika."), std::string::npos) << shown;
    // A run of official forms was to print, not to write a file.
    EXPECT_NE(shown.find("Wydruk nie zostanie wykonany!"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Plik nie zostanie zapisany!"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Nowak Anna - brak identyfikatora podatkowego (PESEL, NIP)"), std::string::npos) << shown;
}

}  // namespace
