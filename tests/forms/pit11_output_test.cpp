// The outputs of one information: the electronic declaration through
// EDP11_27 and the official form with its PDF copy.

#include "pit11_fixture.h"

#include <libxml/parser.h>

#include <algorithm>

namespace pit11test {
namespace {

using formtest::wellFormed;

TEST_F(Pit11Test, DeclarationOfOneEmployeeThroughEdition27) {
    rt::vars().get("pl_edekl") = 3;
    keys(opening() + "\"N\" " + summary());
    Seen s = run(27, false, true);
    ASSERT_EQ(s.employees.size(), 1u);
    EXPECT_EQ(keysLeft(), 0u);
    auto files = filesBelow("EDEKLAR");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].substr(0, 18), "2022/Kowalski_Jan_");
    std::string doc = readFile(out("EDEKLAR") / files[0]);
    EXPECT_TRUE(wellFormed(doc));
    EXPECT_EQ(doc, expected("kowalski_27.xml"));
}

TEST_F(Pit11Test, DeclarationsOfAllEmployeesUnderTheirLongNames) {
    rt::vars().get("pl_edekl") = 3;
    rt::vars().get("ky_zakres") = 1;
    // Zero forms too, so that every employee gets one; then "N" to every
    // warning or check on the way, far more than the run asks.
    keys("\"2022\" ENTER ENTER \"T\" ENTER ");
    headless_->feedKeys(std::vector<int>(400, 'N'));
    Seen s = run(27, false, true);
    ASSERT_GE(s.employees.size(), 10u);
    auto files = filesBelow("EDEKLAR");
    // Everybody but the employee without tax data; the resident without a
    // PESEL is named by her NIP.
    EXPECT_EQ(files.size() + 1, s.employees.size());
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        // <surname>_<first name>_<identifier>_PIT-11.xml: no short file is
        // left, and no name without its identification.
        EXPECT_EQ(f.substr(0, 5), "2022/");
        EXPECT_EQ(std::count(f.begin(), f.end(), '_'), 3);
        const size_t idEnd = f.rfind('_'), idStart = f.rfind('_', idEnd - 1) + 1;
        EXPECT_EQ(f.substr(idStart, idEnd - idStart).find(' '), std::string::npos);
        EXPECT_EQ(f.substr(f.size() - 11), "_PIT-11.xml");
        EXPECT_TRUE(wellFormed(readFile(out("EDEKLAR") / f)));
    }
    EXPECT_EQ(std::count(files.begin(), files.end(), "2022/Shevchenko_Olena_5261267041_PIT-11.xml"), 1);
    auto kowalski = std::find_if(files.begin(), files.end(),
                                 [](const std::string& f) { return f.rfind("2022/Kowalski_Jan_", 0) == 0; });
    ASSERT_NE(kowalski, files.end());
    EXPECT_EQ(readFile(out("EDEKLAR") / *kowalski), expected("kowalski_27.xml"));
}

TEST_F(Pit11Test, Edition26ExportsThroughItsOwnTemplate) {
    rt::vars().get("pl_edekl") = 3;
    keys(opening(false, "2020") + "\"N\" " + summary());
    run(26, false, true);
    auto files = filesBelow("EDEKLAR");
    ASSERT_EQ(files.size(), 1u);
    std::string doc = readFile(out("EDEKLAR") / files[0]);
    EXPECT_NE(doc.find("kodSystemowy=\"PIT-11 (26)\""), std::string::npos);
    EXPECT_NE(doc.find("<WariantFormularza>26</WariantFormularza>"), std::string::npos);
}

TEST_F(Pit11Test, StipendsAloneKeepTheEmployeeOnlyInEdition26) {
    rt::vars().get("pl_edekl") = 3;
    rt::vars().get("ky_tab") = "    2";
    for (int edition : {25, 27}) {
        keys(opening(false, edition == 25 ? "2019" : "2022") + summary());
        run(edition, false, true);
        EXPECT_TRUE(filesBelow("EDEKLAR").empty()) << edition;
    }
    keys(opening(false, "2020") + summary());
    run(26, false, true);
    EXPECT_EQ(keysLeft(), 0u);
    auto files = filesBelow("EDEKLAR");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(readFile(out("EDEKLAR") / files[0]).find("<P_83>300.00</P_83>"), std::string::npos);
}

TEST_F(Pit11Test, OfficialFormsOfEditions26And27WithoutCopy) {
    watchScreen();
    for (int edition : {26, 27}) {
        // The grosze warning; no spooler: the run's end tells where the
        // form was kept (no message of its own after the form).
        keys(opening(false, edition == 26 ? "2020" : "2022") + "\"N\" SNAP " + summary());
        run(edition, true, true);
        EXPECT_EQ(keysLeft(), 0u);
        auto printed = filesBelow("WYDRUKI");
        ASSERT_EQ(printed.size(), 1u) << edition;
        EXPECT_EQ(printed[0].substr(0, 4), "M" + std::to_string(edition) + "-");
        EXPECT_EQ(readFile(out("WYDRUKI") / printed[0]).substr(0, 5), "%PDF-");
        const std::string shown = screens();
        EXPECT_TRUE(has(shown, "Formularze urzędowe (PDF): 1, plik E:\\WYDRUKI\\" + printed[0])) << shown;
        EXPECT_TRUE(has(shown, "Brak drukarki: formularza nie wydrukowano, jest tylko w pliku.")) << shown;
        EXPECT_FALSE(has(shown, "nie został wydrukowany (brak drukarki)")) << shown;
        fs::remove_all(out("WYDRUKI"));
    }
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());  // originals make no declaration
}

TEST(Pit11Names, EveryEditionIsReachedByName) {
    rt::Functions f;
    forms::registerVevevez(f);
    for (const char* name : {"PIT11_23", "PIT11_24", "PIT11_25", "PIT11_26", "PIT11_27", "EDP11_23", "EDP11_24",
                             "EDP11_25", "EDP11_26", "EDP11_27", "USTAW_NR_STRONY"})
        EXPECT_TRUE(f.exists(name)) << name;
}

TEST_F(Pit11Test, OfficialFormWithItsPdfCopy) {
    rt::vars().get("pl_org_pdf") = true;
    // The continuous-PDF question: "Tak"; the grosze warning; the end.
    keys("ENTER " + opening(false, "2019") + "\"N\" " + summary());
    Seen s = run(25, true, true);
    ASSERT_EQ(s.employees.size(), 1u);
    EXPECT_EQ(keysLeft(), 0u);
    EXPECT_TRUE(rt::vars().get("pl_wyd_org").asBool());
    auto copies = filesBelow("EDEKLAR");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].substr(0, 22), "2019/PDF/Kowalski_Jan_");
    EXPECT_EQ(copies[0].substr(copies[0].size() - 11), "_PIT-11.pdf");
    std::string pdf = readFile(out("EDEKLAR") / copies[0]);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    auto printed = filesBelow("WYDRUKI");
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].substr(0, 4), "M25-");
    EXPECT_EQ(readFile(out("WYDRUKI") / printed[0]), pdf);  // the copy is the printed file
    EXPECT_TRUE(filesBelow("EDEKLAR/2019").size() == 1u);  // no XML beside the copy
}

}  // namespace
}  // namespace pit11test
