// The PIT-11 of edition 22 end to end on the fixture: the cells and keys of
// edition 23 under the walks of the older runs, its declaration (checked
// box by box for Kowalski), a taxpayer abroad, a correction with its
// justification, and the all-zero skip that says so.

#include "pit11_fixture.h"

#include <algorithm>

namespace pit11test {
namespace {

class Pit11Edition22Test : public Pit11Test {};

using formtest::kDiskFile;

// Every position of Kowalski's declaration worked out by hand from the
// fixture's December amounts: row 1 4 000,50 income, 250,00 costs,
// 300,40 advance; row 7 600,00 income and 50,00 advance from two of its
// five keys; row 9 1 000,00 and 500,00 costs; contributions 548,47 and
// 310,66; cost option 1; resident; no PIT-R.
TEST_F(Pit11Edition22Test, DeclarationOfOneEmployeeBoxByBox) {
    rt::vars().get("pl_edekl") = 3;
    // E-declarations only, no zero forms; "N" to the grosze warning.
    keys(opening({.infoNumber = false, .xmlOnly = true}) + kGoOnWithGrosze + summary());
    Seen s = run(22, false, true);
    ASSERT_EQ(s.employees.size(), 1u);
    EXPECT_EQ(notAsked(), kNone);
    ASSERT_EQ(s.dane[0].size(), 130u);  // 129 cells and the long name
    const std::string doc = onlyDeclaration();
    ASSERT_FALSE(doc.empty());
    expectPositions(doc, {
                             {"P_10", "1"},
                             {"P_28", "1"},
                             {"P_29", "4000.50"},
                             {"P_30", "250.00"},
                             {"P_31", "3750.50"},
                             {"P_32", "0.00"},
                             {"P_33", "300"},
                             {"P_49", "600.00"},
                             {"P_51", "600.00"},
                             {"P_52", "50"},
                             {"P_57", "0.00"},
                             {"P_58", "500.00"},
                             {"P_60", "1000.00"},
                             {"P_61", "500.00"},
                             {"P_70", "548.47"},
                             {"P_72", "310.66"},
                             {"P_76", "2"},
                         });
    // Nothing else: the zero amounts stay out (P_35 and P_61 have no zero
    // fill in this edition).
    EXPECT_FALSE(has(doc, "<P_35>"));
    EXPECT_EQ(doc, expected("kowalski_22.xml"));
    EXPECT_TRUE(formtest::wellFormed(doc));
    EXPECT_TRUE(has(doc, "kodSystemowy=\"PIT-11 (22)\""));
    EXPECT_TRUE(has(doc, "wersjaSchemy=\"1-1E\""));
    EXPECT_FALSE(has(doc, "Zalaczniki"));
}

// All employees: everybody with tax data gets a declaration; the taxpayer
// of limited tax obligation is named by his foreign number, with no NIP
// or PESEL line on his forms.
TEST_F(Pit11Edition22Test, AllEmployeesAndATaxpayerAbroad) {
    rt::vars().get("pl_edekl") = 3;
    rt::vars().get("ky_zakres") = 1;
    // E-declarations only, zero forms too; on past every warning.
    keys(opening({.infoNumber = false, .zeroForms = true, .xmlOnly = true}) + kPastEveryWarning + summary());
    Seen s = run(22, false, true);
    auto files = filesBelow("EDEKLAR");
    EXPECT_EQ(files.size() + 1, s.employees.size());  // not the one without tax data
    auto at = std::find(s.employees.begin(), s.employees.end(), "   18");
    ASSERT_NE(at, s.employees.end());
    const rt::Array& d = s.dane[static_cast<size_t>(at - s.employees.begin())];
    EXPECT_EQ(d[125 - 1].asText(), "@2");
    EXPECT_EQ(d[126 - 1].asText(), "12345678901");
    // The identification line of his text print is its caption alone.
    EXPECT_EQ(d[120 - 1].asText().find_first_of("0123456789"), std::string::npos) << d[120 - 1].asText();
    for (size_t c : {121, 122}) EXPECT_EQ(d[c - 1].asText(), "") << c;
    auto muller = std::find_if(files.begin(), files.end(), [](const std::string& f) { return has(f, "_Hans_"); });
    ASSERT_NE(muller, files.end());
    const std::string doc = readFile(out("EDEKLAR") / *muller);
    EXPECT_TRUE(has(doc, "<etd:NIP>9999999999</etd:NIP>")) << doc;
    EXPECT_TRUE(has(doc, "<NrId>12345678901</NrId>")) << doc;
    EXPECT_TRUE(has(doc, "<KodKraju poz=\"P_18A\">DE</KodKraju>")) << doc;
    EXPECT_TRUE(has(doc, "<P_10>2</P_10>")) << doc;
    EXPECT_FALSE(has(doc, "<Wojewodztwo>")) << doc;
    for (const std::string& f : files) EXPECT_TRUE(formtest::wellFormed(readFile(out("EDEKLAR") / f))) << f;
}

// A correction: the justification typed after the purpose is printed on
// its own page after the three pages and goes into the declaration.
TEST_F(Pit11Edition22Test, CorrectionWithItsJustification) {
    rt::vars().get("pl_edekl") = 3;
    // Not e-declarations only, no zero forms, a correction and two lines of
    // justification (Ctrl-W keeps them), the device: a disk file; "N" to
    // the grosze warning.
    keys(opening({.infoNumber = false, .xmlOnly = false, .purpose = "DOWN ENTER"}) +
         answer("Uzasadnienie przyczyn korekty", "\"Bledna kwota\" ENTER \"w grudniu\" CTRL-W") + kDiskFile +
         kGoOnWithGrosze + summary());
    Seen s = run(22, false, true);
    EXPECT_EQ(notAsked(), kNone);
    ASSERT_EQ(s.dane.size(), 1u);
    EXPECT_EQ(s.dane[0][4 - 1].asText(), "@2");
    auto p = pages(readFile(out("WYDRUKI/PIT11.prn")));
    ASSERT_EQ(p.size(), 4u);
    EXPECT_TRUE(has(p[0], "Wz\xA2r nr (22)"));  // code page 852
    EXPECT_TRUE(has(p[2], "PIT-11(22)"));
    EXPECT_TRUE(has(p[3], "ORD-ZU (2)"));
    EXPECT_TRUE(has(p[3], "Bledna kwota"));
    auto files = filesBelow("EDEKLAR");
    ASSERT_EQ(files.size(), 1u);
    const std::string doc = readFile(out("EDEKLAR") / files[0]);
    EXPECT_TRUE(has(doc, "<CelZlozenia poz=\"P_6\">2</CelZlozenia>"));
    EXPECT_TRUE(has(doc, "<Zalaczniki>\n    <P_13>Bledna kwota w grudniu </P_13>\n  </Zalaczniki>")) << doc;
    EXPECT_TRUE(formtest::wellFormed(doc));
}

// The older walks take an employee whose status is not 0, and the
// all-zero skip tells the clerk (not in a run that only files).
TEST_F(Pit11Edition22Test, NegativeStatusAndTheAllZeroMessage) {
    rt::vars().get("pl_edekl") = 1;
    const rt::Value status = putEmployeeField("MAIN", "    2", "STATUS", rt::Value(-1));
    const fs::path screen = out("screen.txt");
    headless_->setScreenFile(screen.string());
    rt::vars().get("ky_zakres") = 1;
    for (int edition : {22, newest().number}) {
        SCOPED_TRACE(edition);
        headless_->clear();
        // Edition 22 prints (the device: a disk file); the newest, which
        // only files, walks with its e-declarations on.
        rt::vars().get("pl_edekl") = edition == 22 ? 1 : 3;
        keys((edition == 22 ? opening({.infoNumber = false}) + kDiskFile : opening()) + summary());
        Seen s = run(edition, false, false);
        EXPECT_EQ(notAsked(), kNone);
        const bool seen = std::find(s.employees.begin(), s.employees.end(), "    2") != s.employees.end();
        EXPECT_EQ(seen, edition == 22);
    }
    // Employee 3's amounts are all of row F, which edition 22 has not:
    // with no zero forms he is passed over with the message.
    rt::vars().get("ky_zakres") = 3;
    rt::vars().get("ky_tab") = "    3";
    headless_->clear();  // what the walks above did not need
    // The walks above printed nothing (their stand-in routine prints no
    // page): no print of theirs is there to be replaced.
    rt::vars().get("pl_edekl") = 1;
    keys(opening({.infoNumber = false}) + kDiskFile + answer("Wszystkie kwoty zerowe!", "SNAP ENTER") + summary());
    run(22, false, true);
    putEmployeeField("MAIN", "    2", "STATUS", status);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(has(readFile(screen), "Wszystkie kwoty zerowe!")) << readFile(screen);
}

// An undetermined residence stops the run at its employee: the failed
// check of his tax office asks no stop question a "Nie" could not undo,
// and the employee the key list did not reach is named in the run's end.
TEST_F(Pit11Edition22Test, AResidenceThatStopsTheRunAsksNoStopQuestion) {
    rt::vars().get("ky_zakres") = 2;
    rt::vars().declarePrivate("lista", rt::Value::array({rt::Value("    2"), rt::Value("    3")}));
    rt::vars().get("ky_tab") = "lista";
    rt::vars().get("ky_index") = "NR_PRAC";
    // Her data as it was, whatever the run does.
    struct Kept {
        rt::Value residence = putEmployeeField("MAIN_2", "    2", "REZYDENT", rt::Value(9));
        rt::Value office = putEmployeeField("MAIN_2", "    2", "NR_SKARB", rt::Value("   "));
        ~Kept() {
            putEmployeeField("MAIN_2", "    2", "REZYDENT", residence);
            putEmployeeField("MAIN_2", "    2", "NR_SKARB", office);
        }
    } kept;
    watchScreen();
    // E-declarations only, zero forms too; Nowak's residence and office
    // messages (a stop question after them would find no answer); the end.
    keys(opening({.infoNumber = false, .zeroForms = true, .xmlOnly = true}) +
         answer("Nie określono czy jest rezydentem", "SNAP ENTER") +
         answer("Nie przypisano urzędu skarbowego podatnika", "ENTER") + summary("SNAP ENTER"));
    Seen s = run(22, false, true);
    EXPECT_EQ(s.employees, std::vector<std::string>{"    2"});
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());
    const std::string shown = screens();
    EXPECT_TRUE(has(shown, "Podatnik. Nie określono czy jest rezydentem!")) << shown;
    EXPECT_FALSE(has(shown, "Czy przerwać")) << shown;
    EXPECT_TRUE(has(shown, "Wykonanie przerwano.")) << shown;
    EXPECT_TRUE(has(shown, "  3 Wiśniewska Magdalena - wykonanie przerwano, zanim do niego doszło")) << shown;
}

}  // namespace
}  // namespace pit11test
