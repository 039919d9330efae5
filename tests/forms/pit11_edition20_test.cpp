// The PIT-11 of editions 19 to 21 on the fixture: 20 and 21 one layout
// under two names (124 cells without residence), 19 the same without row
// 12 and with the payer's seat; the declarations box by box with the
// address as a Polish one, two text pages, the zero-forms question only in
// a run that prints, and originals without PDF copies.

#include "pit11_fixture.h"

#include <algorithm>

namespace pit11test {
namespace {

using formtest::kDiskFile;
using formtest::kPlaceholderNotice;

// A correction with one line of justification (Ctrl-W keeps it).
const std::string kCorrection = answer("Uzasadnienie przyczyn korekty", "\"Zla kwota\" CTRL-W");

// Kowalski's positions worked out by hand from the fixture (as for edition
// 22, four places lower in 20 and 21, six higher in 19): cost option 1;
// row 1 4 000,50, 250,00, 3 750,50, a zero exempt income, advance 300;
// row 7 600,00 income and income less costs, advance 50; row 9 1 000,00
// and 500,00 costs (in 20 and 21 row 12 written as zero beside it); the
// contributions 548,47 and 310,66; no PIT-R.  Editions 19 and 20 say once
// that their file cannot be filed (a placeholder namespace).
TEST_F(Pit11Test, Editions19To21DeclarationBoxByBox) {
    rt::vars().get("pl_edekl") = 3;
    const std::initializer_list<Position> of20 = {
        {"P_24", "1"},      {"P_25", "4000.50"}, {"P_26", "250.00"}, {"P_27", "3750.50"},
        {"P_28", "0.00"},   {"P_29", "300"},     {"P_45", "600.00"}, {"P_47", "600.00"},
        {"P_48", "50"},     {"P_53", "0.00"},    {"P_54", "500.00"}, {"P_56", "1000.00"},
        {"P_57", "500.00"}, {"P_66", "548.47"},  {"P_68", "310.66"}, {"P_72", "2"},
    };
    const std::initializer_list<Position> of19 = {
        {"P_34", "1"},      {"P_35", "4000.50"}, {"P_36", "250.00"}, {"P_37", "3750.50"}, {"P_38", "0.00"},
        {"P_39", "300"},    {"P_55", "600.00"},  {"P_57", "600.00"}, {"P_58", "50"},      {"P_63", "1000.00"},
        {"P_64", "500.00"}, {"P_65", "500.00"},  {"P_75", "548.47"}, {"P_77", "310.66"},  {"P_81", "2"},
    };
    struct Case {
        int edition;
        size_t cells;  // with the long name
        std::initializer_list<Position> positions;
        const char* absent;  // a position the edition leaves out
        const char* expectedDoc;
    } cases[] = {
        {19, 123, of19, "<P_40>", "kowalski_19.xml"},
        {20, 125, of20, "<P_30>", nullptr},
        {21, 125, of20, "<P_30>", "kowalski_21.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition);
        fs::remove_all(out("EDEKLAR"));
        // E-declarations only (no zero-forms question then); "N" to the
        // grosze warning; the placeholder message; the end.
        keys(opening({.infoNumber = false, .zeroForms = std::nullopt, .xmlOnly = true}) + kGoOnWithGrosze +
             (c.edition == 21 ? "" : kPlaceholderNotice) + summary());
        Seen s = run(c.edition, false, true);
        ASSERT_EQ(s.employees.size(), 1u);
        EXPECT_EQ(notAsked(), kNone);
        EXPECT_EQ(s.dane[0].size(), c.cells);
        const std::string doc = onlyDeclaration();
        ASSERT_FALSE(doc.empty());
        expectPositions(doc, c.positions);
        EXPECT_FALSE(has(doc, c.absent));
        EXPECT_FALSE(has(doc, "<P_10>"));
        // The address inside the Polish-address element (with the types'
        // prefix where the edition's namespace is known).
        EXPECT_TRUE(has(doc, "AdresPol>\n        <")) << doc;
        EXPECT_TRUE(has(doc, "KodKraju>PL</")) << doc;
        EXPECT_TRUE(has(doc, "kodSystemowy=\"PIT-11 (" + std::to_string(c.edition) + ")\""));
        // Edition 19 also names the payer's seat.
        EXPECT_EQ(has(doc, "<AdresZamieszkaniaSiedziby>"), c.edition == 19);
        EXPECT_TRUE(formtest::wellFormed(doc));
        if (c.expectedDoc) {
            EXPECT_EQ(doc, expected(c.expectedDoc));
        }
    }
}

// All employees, zero forms too: a declaration for everybody with tax data
// and a Polish address (the editions have no other), each well-formed,
// Kowalski's as expected; nobody is named by a foreign number; the text
// print has two pages for each.
TEST_F(Pit11Test, Editions19To21ForAllEmployees) {
    rt::vars().get("pl_edekl") = 3;
    rt::vars().get("ky_zakres") = 1;
    for (int edition : {19, 20, 21}) {
        SCOPED_TRACE(edition);
        fs::remove_all(out("EDEKLAR"));
        headless_->clear();
        // Not e-declarations only (so that the zero forms are asked for:
        // yes), the device: a disk file; on past every warning.
        keys(opening({.infoNumber = false, .zeroForms = true, .xmlOnly = false}) + kDiskFile + kPastEveryWarning +
             summary());
        Seen s = run(edition, false, true);
        auto files = filesBelow("EDEKLAR");
        // Not the two living abroad, whose Polish address is empty, nor the
        // one without tax data.
        EXPECT_EQ(files.size() + 3, s.employees.size());
        for (const std::string& f : files) {
            SCOPED_TRACE(f);
            const std::string doc = readFile(out("EDEKLAR") / f);
            EXPECT_TRUE(formtest::wellFormed(doc));
            EXPECT_FALSE(has(doc, "9999999999"));
        }
        EXPECT_EQ(pages(readFile(out("WYDRUKI/PIT11.prn"))).size(), 2 * files.size());
        fs::remove_all(out("WYDRUKI"));
        if (edition != 20) {
            EXPECT_EQ(readFile(out("EDEKLAR/2022/Kowalski_Jan_75031401078_PIT-11.xml")),
                      expected(edition == 19 ? "kowalski_19.xml" : "kowalski_21.xml"));
        }
    }
}

// The text print has two pages; a correction's justification follows
// them on a page of its own.
TEST_F(Pit11Test, Edition20TextPrintOfTwoPagesAndTheJustification) {
    rt::vars().get("pl_edekl") = 1;
    // No zero forms, a correction with its justification, the device: a
    // disk file; "N" to the grosze warning; the end.
    keys(opening({.infoNumber = false, .purpose = "DOWN ENTER"}) + kCorrection + kDiskFile + kGoOnWithGrosze +
         summary());
    Seen s = run(20, false, true);
    EXPECT_EQ(notAsked(), kNone);
    auto p = pages(readFile(out("WYDRUKI/PIT11.prn")));
    ASSERT_EQ(p.size(), 3u);
    EXPECT_TRUE(has(p[0], "Wz\xA2r nr (20)"));
    EXPECT_TRUE(has(p[0], "Kowalski"));
    EXPECT_TRUE(has(p[0], "4 000"));
    EXPECT_FALSE(has(p[0], "Obowi"));  // no residence in this edition
    EXPECT_TRUE(has(p[1], "Strona 2/2"));
    EXPECT_TRUE(has(p[2], "ORD-ZU (2)"));
    EXPECT_TRUE(has(p[2], "Zla kwota"));
}

// The page chooser given up: a "no" to the stop question (or, for one
// employee, no question) leaves that employee's pages unprinted, and his
// justification and e-declaration still follow; the chooser does not come
// back for him.
TEST_F(Pit11Test, Edition20GivingUpThePageChooserPassesThePagesOver) {
    rt::vars().get("pl_edekl") = 3;
    rt::vars().declarePrivate("pl_pytaj_nr", true);
    rt::vars().declarePrivate("lista", rt::Value::array({rt::Value("    1")}));
    for (int range : {2, 3}) {
        SCOPED_TRACE(range);
        rt::vars().get("ky_zakres") = range;
        rt::vars().get("ky_tab") = range == 2 ? "lista" : "    1";
        rt::vars().get("ky_index") = "NR_PRAC";
        fs::remove_all(out("WYDRUKI"));
        fs::remove_all(out("EDEKLAR"));
        // Not e-declarations only, no zero forms, a correction with its
        // justification, the device: a disk file; "N" to the grosze
        // warning; Esc in the page chooser (once: it does not come back)
        // and, with a list, "N" to the stop question; the notice that the
        // edition's file cannot be filed; the run's end.
        keys(opening({.infoNumber = false, .xmlOnly = false, .purpose = "DOWN ENTER"}) + kCorrection + kDiskFile +
             kGoOnWithGrosze + answer("Wybierz stronę do wydruku", "ESC", 1) +
             (range == 2 ? answer(kStopAll, "\"N\"") : "") + kPlaceholderNotice + summary());
        Seen s = run(20, false, true);
        EXPECT_EQ(s.employees.size(), 1u);
        EXPECT_EQ(notAsked(), kNone);
        auto p = pages(readFile(out("WYDRUKI/PIT11.prn")));
        ASSERT_EQ(p.size(), 1u);
        EXPECT_TRUE(has(p[0], "Zla kwota"));
        EXPECT_EQ(filesBelow("EDEKLAR").size(), 1u);
    }
}

// An original of edition 21 with `pl_org_pdf` set: no question about
// PDF files and no copy (the edition has none), the form printed from
// its layout.
TEST_F(Pit11Test, Edition21OriginalWithoutPdfCopy) {
    rt::vars().get("pl_org_pdf") = true;
    // "N" to the grosze warning; the end, which tells where the form was
    // kept.
    keys(opening({.infoNumber = false}) + kGoOnWithGrosze + summary());
    Seen s = run(21, true, true);
    EXPECT_EQ(notAsked(), kNone);
    auto printed = filesBelow("WYDRUKI");
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].substr(0, 4), "M21-");
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());
}

}  // namespace
}  // namespace pit11test
