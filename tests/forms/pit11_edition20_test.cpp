// The PIT-11 of editions 19 to 21 on the fixture: 20 and 21 one layout
// under two names (124 cells without residence), 19 the same without row
// 12 and with the payer's seat; the declarations box by box with the
// address as a Polish one, two text pages, the zero-forms question only in
// a run that prints, and originals without PDF copies.

#include "pit11_fixture.h"

#include <algorithm>

namespace pit11test {
namespace {

// Kowalski's positions worked out by hand from the fixture (as for edition
// 22, four places lower): cost option 1; row 1 4 000,50, 250,00, 3 750,50,
// a zero exempt income, advance 300; row 7 600,00 income and income less
// costs, advance 50; row 12 written as zero beside row 9's 500,00; row 9
// 1 000,00 and 500,00 costs; contributions 548,47 and 310,66; no PIT-R.
TEST_F(Pit11Test, Editions20And21DeclarationBoxByBox) {
    rt::vars().get("pl_edekl") = 3;
    for (int edition : {20, 21}) {
        SCOPED_TRACE(edition);
        fs::remove_all(out("EDEKLAR"));
        // Year, no dismissed, e-declarations only (no zero-forms question
        // then), filing; "N" to the grosze warning; edition 20 then says
        // once that its file cannot be filed (a placeholder namespace).
        keys(std::string("\"2022\" ENTER ENTER ENTER \"N\"") + (edition == 20 ? " ENTER" : ""));
        Seen s = run(edition, false, true);
        ASSERT_EQ(s.employees.size(), 1u);
        EXPECT_EQ(keysLeft(), 0u);
        ASSERT_EQ(s.dane[0].size(), 125u);  // 124 cells and the long name
        auto files = filesBelow("EDEKLAR");
        ASSERT_EQ(files.size(), 1u);
        const std::string doc = readFile(out("EDEKLAR") / files[0]);
        struct Box {
            const char* element;
            const char* value;
        } boxes[] = {
            {"P_24", "1"},       {"P_25", "4000.50"}, {"P_26", "250.00"},  {"P_27", "3750.50"},
            {"P_28", "0.00"},    {"P_29", "300"},     {"P_45", "600.00"},  {"P_47", "600.00"},
            {"P_48", "50"},      {"P_53", "0.00"},    {"P_54", "500.00"},  {"P_56", "1000.00"},
            {"P_57", "500.00"},  {"P_66", "548.47"},  {"P_68", "310.66"},  {"P_72", "2"},
        };
        for (const auto& b : boxes)
            EXPECT_TRUE(has(doc, std::string("<") + b.element + ">" + b.value + "</" + b.element + ">")) << b.element;
        EXPECT_FALSE(has(doc, "<P_10>"));
        EXPECT_FALSE(has(doc, "<P_30>"));
        // The address inside the Polish-address element (with the types'
        // prefix where the edition's namespace is known).
        EXPECT_TRUE(has(doc, "AdresPol>\n        <")) << doc;
        EXPECT_TRUE(has(doc, "KodKraju>PL</")) << doc;
        EXPECT_TRUE(has(doc, "kodSystemowy=\"PIT-11 (" + std::to_string(edition) + ")\""));
        EXPECT_TRUE(formtest::wellFormed(doc));
        if (edition == 21) EXPECT_EQ(doc, expected("kowalski_21.xml"));
    }
}

// Edition 19: the amounts of 20 from P_35 (row 9 in the order income,
// costs, income less costs, advance; no row 12), the payer's seat.
TEST_F(Pit11Test, Edition19DeclarationBoxByBox) {
    rt::vars().get("pl_edekl") = 3;
    // As for edition 20, with the message about the placeholder namespace.
    keys("\"2022\" ENTER ENTER ENTER \"N\" ENTER");
    Seen s = run(19, false, true);
    ASSERT_EQ(s.employees.size(), 1u);
    EXPECT_EQ(keysLeft(), 0u);
    ASSERT_EQ(s.dane[0].size(), 123u);  // 122 cells and the long name
    auto files = filesBelow("EDEKLAR");
    ASSERT_EQ(files.size(), 1u);
    const std::string doc = readFile(out("EDEKLAR") / files[0]);
    struct Box {
        const char* element;
        const char* value;
    } boxes[] = {
        {"P_34", "1"},       {"P_35", "4000.50"}, {"P_36", "250.00"},  {"P_37", "3750.50"},
        {"P_38", "0.00"},    {"P_39", "300"},     {"P_55", "600.00"},  {"P_57", "600.00"},
        {"P_58", "50"},      {"P_63", "1000.00"}, {"P_64", "500.00"},  {"P_65", "500.00"},
        {"P_75", "548.47"},  {"P_77", "310.66"},  {"P_81", "2"},
    };
    for (const auto& b : boxes)
        EXPECT_TRUE(has(doc, std::string("<") + b.element + ">" + b.value + "</" + b.element + ">")) << b.element;
    EXPECT_FALSE(has(doc, "<P_40>"));
    EXPECT_TRUE(has(doc, "<AdresZamieszkaniaSiedziby>\n      <AdresPol>\n        <KodKraju>PL</KodKraju>")) << doc;
    EXPECT_TRUE(formtest::wellFormed(doc));
    EXPECT_EQ(doc, expected("kowalski_19.xml"));
}

// The text print has two pages; a correction's justification follows
// them on a page of its own.
TEST_F(Pit11Test, Edition20TextPrintOfTwoPagesAndTheJustification) {
    rt::vars().get("pl_edekl") = 1;
    // Year, no dismissed, no zero forms, a correction with one line of
    // justification (Ctrl-W keeps it), the device: a disk file; "N" to the
    // grosze warning.
    keys("\"2022\" ENTER ENTER DOWN ENTER \"Zla kwota\" CTRL-W DOWN ENTER \"N\"");
    Seen s = run(20, false, true);
    EXPECT_EQ(keysLeft(), 0u);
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

// An original of edition 21 with `pl_org_pdf` set: no question about
// PDF files and no copy (the edition has none), the form printed from
// its layout.
TEST_F(Pit11Test, Edition21OriginalWithoutPdfCopy) {
    rt::vars().get("pl_org_pdf") = true;
    // Year, no dismissed, no zero forms, filing; "N" to the grosze warning;
    // the message where the form was kept.
    keys("\"2022\" ENTER ENTER ENTER \"N\" ENTER");
    Seen s = run(21, true, true);
    EXPECT_EQ(keysLeft(), 0u);
    auto printed = filesBelow("WYDRUKI");
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].substr(0, 4), "M21-");
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());
}

}  // namespace
}  // namespace pit11test
