// The PIT-11 of edition 23 end to end on the fixture: its own box keys and
// cells, its text print of three pages, its e-declaration, and the page
// chooser of a one-employee run.

#include "pit11_fixture.h"

#include <algorithm>
#include <fstream>

namespace pit11test {
namespace {

class Pit11Edition23Test : public Pit11Test {
protected:
    // These editions print; the tests ask for e-declarations where they
    // want them.
    void SetUp() override {
        Pit11Test::SetUp();
        rt::vars().get("pl_edekl") = 1;
    }
    // The opening of editions 23 and 24, which ask for no information
    // number: [e-declarations only, where it is asked], the purpose.
    static std::string opening23(std::optional<bool> xmlOnly = std::nullopt, const char* purpose = "ENTER") {
        return opening({.infoNumber = false, .xmlOnly = xmlOnly, .purpose = purpose});
    }
};

using formtest::kDiskFile;

// The page chooser of a run with pl_pytaj_nr, and the question whether to
// replace a print already in the print folder.
const std::string kPageChooser = "Wybierz stronę do wydruku";
const std::string kPrintThere = "W katalogu wydruków jest już plik";

TEST_F(Pit11Edition23Test, AmountsGoToTheCellsOfEdition23) {
    keys(opening23() + kDiskFile + kGoOnWithGrosze + summary());
    Seen s = run(23, false, true);
    ASSERT_EQ(s.employees.size(), 1u);
    const rt::Array& d = s.dane[0];
    ASSERT_EQ(d.size(), 130u);  // 129 cells and the long name
    auto num = [&](size_t c) { return d[c - 1].isNumber() ? d[c - 1].asNum() : -1; };
    struct Case {
        size_t cell;
        double value;
    } cases[] = {
        {34, 4000}, {35, 50},  {36, 250},  {37, 0},  // row 1 income and costs
        {42, 3750}, {43, 50},                        // row 1 income less costs
        {46, 300},                                   // the advance rounded
        {69, 600},  {73, 600}, {75, 50},             // row 7 from two of its five keys
        {83, 1000}, {85, 500}, {87, 500},  {89, 0},  // row 9
        {123, 0},   {124, 0},                        // row 12 never fed
        {104, 548}, {105, 47}, {108, 310}, {109, 66}, {112, 0}, {113, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(num(c.cell), c.value) << "cell " << c.cell;
    EXPECT_EQ(d[3].asText(), "@1");
    EXPECT_EQ(d[116].asText(), "Anna");  // the signatory by the run
    EXPECT_EQ(d[128].asText(), "");      // cell 129 is the taxpayer's, empty
    EXPECT_EQ(s.komunikat[0], 2);        // the grosze warning answered "N"
}

TEST_F(Pit11Edition23Test, DeclarationOfOneEmployee) {
    rt::vars().get("pl_edekl") = 3;
    keys(opening23(true, "DOWN ENTER") + kGoOnWithGrosze + summary());
    Seen s = run(23, false, true);
    ASSERT_EQ(s.employees.size(), 1u);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_FALSE(fs::exists(out("WYDRUKI/PIT11.prn")));  // e-declarations only: no device
    auto files = filesBelow("EDEKLAR");
    ASSERT_EQ(files.size(), 1u);
    std::string doc = readFile(out("EDEKLAR") / files[0]);
    EXPECT_TRUE(formtest::wellFormed(doc));
    EXPECT_EQ(doc, expected("kowalski_23.xml"));
}

TEST_F(Pit11Edition23Test, TextPrintOfThreePagesThenTheDeclaration) {
    rt::vars().get("pl_edekl") = 3;
    // "N" to the e-declarations-only question; the device: a disk file.
    keys(opening23(false) + kDiskFile + kGoOnWithGrosze + summary());
    Seen s = run(23, false, true);
    EXPECT_EQ(notAsked(), kNone);
    auto p = pages(readFile(out("WYDRUKI/PIT11.prn")));
    ASSERT_EQ(p.size(), 3u);
    EXPECT_TRUE(has(p[0], "Wz\xA2r nr (23)"));  // code page 852
    EXPECT_TRUE(has(p[0], "Numer PESEL"));      // the caption before the identification
    EXPECT_TRUE(has(p[0], "Kowalski"));
    EXPECT_TRUE(has(p[1], "4 000"));
    EXPECT_TRUE(has(p[2], "Strona 3/3"));
    EXPECT_EQ(filesBelow("EDEKLAR").size(), 1u);
}

TEST_F(Pit11Edition23Test, GivingUpThePageChoiceForOneEmployeeStillFiles) {
    rt::vars().get("pl_edekl") = 3;
    rt::vars().declarePrivate("pl_pytaj_nr", true);
    // Esc in the page chooser: one employee, so no stop question; his pages
    // are not printed, his e-declaration is still made, and the run ends,
    // telling so.
    keys(opening23(false) + kDiskFile + kGoOnWithGrosze + answer(kPageChooser, "ESC", 1) + summary());
    Seen s = run(23, false, true);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(pages(readFile(out("WYDRUKI/PIT11.prn"))).empty());
    EXPECT_EQ(filesBelow("EDEKLAR").size(), 1u);
}

// A print that will not be written (the clerk keeps the one there) asks
// for no page; the e-declaration is still made.
TEST_F(Pit11Edition23Test, APrintKeptAsItWasAsksForNoPage) {
    rt::vars().get("pl_edekl") = 3;
    rt::vars().declarePrivate("pl_pytaj_nr", true);
    fs::create_directories(out("WYDRUKI"));
    std::ofstream(out("WYDRUKI/PIT11.prn")) << "inny wydruk";
    // "N" to replacing the print there, "N" to the grosze warning; no page
    // chooser (it would find no answer).
    keys(opening23(false) + kDiskFile + answer(kPrintThere, "\"N\"") + kGoOnWithGrosze + summary());
    run(23, false, true);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(readFile(out("WYDRUKI/PIT11.prn")), "inny wydruk");
    EXPECT_EQ(filesBelow("EDEKLAR").size(), 1u);
}

// Under the family's picker each employee's print has a device of its
// own: a stop at his pages, after one of them is printed, leaves the print
// that was there as it was.
TEST_F(Pit11Edition23Test, UnderThePickerAStopAtThePagesLeavesThePrintThere) {
    rt::vars().get("pl_edekl") = 3;
    rt::vars().get("ky_zakres") = 4;
    rt::vars().declarePrivate("pl_pytaj_nr", true);
    fs::create_directories(out("WYDRUKI"));
    std::ofstream(out("WYDRUKI/PIT11.prn")) << "inny wydruk";
    // Two employees picked; the first: "N" to the grosze warning, the disk
    // file, "T" to replacing the print there, his first page, Esc at the
    // second page and "T" to stop them all.
    keys(opening23() + answer("Miejsce zamieszkania", "SPACE SPACE ENTER", 1) + kGoOnWithGrosze + kDiskFile +
         answer(kPrintThere, "\"T\"") + answer(kPageChooser, "ENTER", 1) + answer(kPageChooser, "ESC", 1) +
         answer(kStopAll, "\"T\"") + summary());
    run(23, false, true);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(readFile(out("WYDRUKI/PIT11.prn")), "inny wydruk");
    EXPECT_EQ(filesBelow("WYDRUKI"), std::vector<std::string>{"PIT11.prn"});
}

}  // namespace
}  // namespace pit11test

namespace pit11test {
namespace {

TEST_F(Pit11Edition23Test, Edition24DeclarationWithRowF) {
    rt::vars().get("pl_edekl") = 3;
    keys(opening23(true) + kGoOnWithGrosze + summary());
    Seen s = run(24, false, true);
    ASSERT_EQ(s.employees.size(), 1u);
    EXPECT_EQ(notAsked(), kNone);
    const rt::Array& d = s.dane[0];
    ASSERT_EQ(d.size(), 151u);
    EXPECT_EQ(d[128].asText(), "");              // a company: no PESEL filler
    EXPECT_EQ(d[129].asText(), "____________");  // ... and the NIP's
    auto files = filesBelow("EDEKLAR");
    ASSERT_EQ(files.size(), 1u);
    std::string doc = readFile(out("EDEKLAR") / files[0]);
    EXPECT_TRUE(formtest::wellFormed(doc));
    EXPECT_EQ(doc, expected("kowalski_24.xml"));
}

TEST_F(Pit11Edition23Test, Edition24TextPrintShowsRowFAndThePayerCaption) {
    keys(opening23() + kDiskFile + kGoOnWithGrosze + summary());
    Seen s = run(24, false, true);
    EXPECT_EQ(notAsked(), kNone);
    auto p = pages(readFile(out("WYDRUKI/PIT11.prn")));
    ASSERT_EQ(p.size(), 3u);
    EXPECT_TRUE(has(p[0], "Identyfikator podatkowy NIP 1)"));
    EXPECT_TRUE(has(p[2], "Nagroda 24"));
    EXPECT_TRUE(has(p[2], "100"));  // the total of row F
    EXPECT_TRUE(has(p[2], "Upowa\xBEniony"));
}

// The authorised person signs only forms with other incomes: the next
// employee's form does not keep the name.
TEST_F(Pit11Edition23Test, Edition24AuthorisedPersonOnlyWithRowF) {
    rt::vars().get("pl_edekl") = 3;
    rt::vars().get("ky_zakres") = 1;
    // E-declarations only, zero forms too; on past every warning.
    keys(opening({.infoNumber = false, .zeroForms = true, .xmlOnly = true}) + kPastEveryWarning + summary());
    Seen s = run(24, false, true);
    auto first = std::find(s.employees.begin(), s.employees.end(), "    1");
    ASSERT_NE(first, s.employees.end());
    ASSERT_NE(first + 1, s.employees.end());
    for (size_t i = 0; i < s.employees.size(); ++i) {
        SCOPED_TRACE(s.employees[i]);
        const bool one = s.employees[i] == "    1";
        EXPECT_EQ(s.dane[i][146].asText(), one ? "Jan" : "");
        EXPECT_EQ(s.dane[i][148].asText(), one ? "Kadrowy" : "");
    }
}

// Originals of both editions from their own layouts, one with its PDF
// copy; no text print and no declaration.
TEST_F(Pit11Edition23Test, OfficialFormsOfEditions23And24) {
    for (int edition : {23, 24}) {
        SCOPED_TRACE(edition);
        rt::vars().get("pl_org_pdf") = edition == 24;
        // [the continuous-PDF question: "Tak"], the opening, "N" to the
        // grosze warning, the end (which tells where the form was kept).
        keys((edition == 24 ? answer(kContinuousPdf, "ENTER") : "") + opening23() + kGoOnWithGrosze + summary());
        Seen s = run(edition, true, true);
        EXPECT_EQ(notAsked(), kNone);
        auto printed = filesBelow("WYDRUKI");
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].substr(0, 4), "M" + std::to_string(edition) + "-");
        EXPECT_EQ(readFile(out("WYDRUKI") / printed[0]).substr(0, 5), "%PDF-");
        fs::remove_all(out("WYDRUKI"));
    }
    auto copies = filesBelow("EDEKLAR");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].substr(0, 22), "2022/PDF/Kowalski_Jan_");
}

// Edition 24 names a natural-person payer by the owner's NIP, or by the
// PESEL when the owner has none; a declaration cannot carry a PESEL as the
// payer's NIP, so then none is written.
TEST_F(Pit11Edition23Test, Edition24NaturalPersonPayerWithAndWithoutNip) {
    family::WorkingContext ctx = family::currentContext();
    for (std::string* s : {&ctx.przeds, &ctx.enterpriseDir, &ctx.specDir}) s->replace(s->find("0001"), 4, "0002");
    family::applyContext(ctx);
    auto ownerNip = [](const char* nip) {
        ASSERT_TRUE(family::openSet("PODATNIK", "S"));
        db::Table& p = *db::areas().find("podatnik");
        p.goTop();
        ASSERT_TRUE(p.rlock());
        p.put("NIP", rt::Value(nip));
        p.commit();
        p.unlock();
        family::closeSet("PODATNIK");
    };
    rt::vars().get("pl_edekl") = 3;
    rt::vars().get("ky_zakres") = 1;
    struct Case {
        const char* nip;
        const char* cell1;
        const char* c129;
        const char* c130;
        bool files;
    } cases[] = {
        {"7770000005", "777-000-00-05", "", "____________", true},
        {"", "65042201235", "________________________", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nip);
        ownerNip(c.nip);
        // E-declarations only, zero forms too; the checks' notices closed.
        keys(opening({.infoNumber = false, .zeroForms = true, .xmlOnly = true}) + summary());
        Seen s = run(24, false, true);
        ASSERT_FALSE(s.dane.empty());
        EXPECT_EQ(s.dane[0][0].asText(), c.cell1);
        EXPECT_EQ(s.dane[0][4].asText(), "@2");
        EXPECT_EQ(s.dane[0][128].asText(), c.c129);
        EXPECT_EQ(s.dane[0][129].asText(), c.c130);
        auto files = filesBelow("EDEKLAR");
        EXPECT_EQ(!files.empty(), c.files);
        if (!files.empty()) {
            EXPECT_TRUE(
                has(readFile(out("EDEKLAR") / files[0]),
                    "<etd:OsobaFizyczna>\n      <etd:NIP>7770000005</etd:NIP>\n      <etd:ImiePierwsze>Ryszard"));
        }
        fs::remove_all(out("EDEKLAR"));
    }
    ownerNip("7770000005");
}

}  // namespace
}  // namespace pit11test
