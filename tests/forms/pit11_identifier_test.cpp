// The taxpayer's identifier: the PESEL, or the NIP where there is no
// PESEL, in the declaration, its file name and the official form's box;
// with neither nothing is made.

#include "pit11_fixture.h"

#include "forms/pit11/pit11_xml_builder.h"

namespace pit11test {
namespace {

// Employee 16 of the demo: a resident without a PESEL, with a NIP.
const char* kNoPesel = "   16";

TEST_F(Pit11Test, ResidentWithoutPeselIsNamedByHerNip) {
    rt::vars().get("pl_edekl") = 3;
    rt::vars().get("ky_tab") = kNoPesel;
    // Zero forms; editions 23 and 24 ask no information number and print,
    // so they ask whether to make the e-declarations only (yes).
    const struct {
        int edition;
        Opening opening;
    } cases[] = {
        {23, {.infoNumber = false, .zeroForms = true, .xmlOnly = true}},
        {24, {.infoNumber = false, .zeroForms = true, .xmlOnly = true}},
        {newest().number, {.zeroForms = true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edition);
        fs::remove_all(out("EDEKLAR"));
        keys(opening(c.opening) + summary());
        Seen s = run(c.edition, false, true);
        ASSERT_EQ(s.employees.size(), 1u);
        EXPECT_EQ(notAsked(), kNone);
        const rt::Array& d = s.dane[0];
        // The identification line (box 12) holds the NIP, with its caption
        // on a text print.
        EXPECT_NE(d[120 - 1].asText().find("526-126-70-41"), std::string::npos);
        EXPECT_EQ(d[121 - 1].asText(), "");  // "PESEL" is struck, not "NIP"
        EXPECT_EQ(d[122 - 1].asText(), "____________");
        auto files = filesBelow("EDEKLAR");
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0], "2022/Shevchenko_Olena_5261267041_PIT-11.xml");
        std::string doc = readFile(out("EDEKLAR") / files[0]);
        EXPECT_NE(doc.find("NIP>5261267041</"), std::string::npos) << doc;
        EXPECT_EQ(doc.find("PESEL"), std::string::npos) << doc;
    }
}

// Neither a PESEL nor a NIP: the official form is refused as the
// declaration is, with a message that says why: that the form will not be
// printed (the run of originals writes no file), and the run's end names
// the employee passed over and why.
TEST_F(Pit11Test, NeitherPeselNorNipRefusesTheOfficialForm) {
    rt::vars().get("ky_tab") = kNoPesel;
    const rt::Value nip = putEmployeeField("MAIN_2", kNoPesel, "NR_NIP", rt::Value(""));
    watchScreen();
    // Zero forms; the message; the end.
    keys(opening({.zeroForms = true}) + answer("Niewypełniony ani PESEL, ani NIP", "SNAP ENTER") +
         summary("SNAP ENTER"));
    Seen s = run(newest().number, true, true);
    putEmployeeField("MAIN_2", kNoPesel, "NR_NIP", nip);
    EXPECT_EQ(s.employees.size(), 1u);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(filesBelow("WYDRUKI").empty());
    const std::string shown = screens();
    EXPECT_NE(shown.find("Podatnik. Niewypełniony ani PESEL, ani NIP!"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Wydruk nie zostanie wykonany!"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Plik nie zostanie zapisany!"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Nie zapisano żadnego formularza, wydruku ani e-deklaracji."), std::string::npos) << shown;
    EXPECT_NE(shown.find("16 Shevchenko Olena - brak identyfikatora podatkowego (PESEL, NIP)"), std::string::npos)
        << shown;
}

}  // namespace
}  // namespace pit11test
