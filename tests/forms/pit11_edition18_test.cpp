// The PIT-11 of edition 18 on the fixture: the cells and keys of 19 in
// 118 cells, without the identification line and the long-name cell; the
// payer's address checked by the run; the declaration names the persons
// by NIP and PESEL and writes every position, a zero as 0.

#include "pit11_fixture.h"

#include <array>
#include <map>

namespace pit11test {
namespace {

using formtest::kDiskFile;
using formtest::kPlaceholderNotice;

// Editions 18 and 19 ask for no information number.
const Opening kNoNumber{.infoNumber = false};

// Kowalski's boxes worked out by hand from the fixture (as for edition 19):
// cost option 1; row 1 4 000,50 income, 250,00 costs, 3 750,50 income less
// costs, a zero exempt income, advance 300; row 7 600,00 income and income
// less costs, advance 50; row 9 1 000,00 income, 500,00 costs, 500,00 income
// less costs; the contributions 548,47 and 310,66; no PIT-R.
TEST_F(Pit11Test, Edition18TextRunBoxByBoxAndEveryPosition) {
    rt::vars().get("pl_edekl") = 3;
    fs::remove_all(out("EDEKLAR"));
    // The device: a disk file; "N" to the grosze warning; the placeholder
    // notice; the end.
    keys(opening(kNoNumber) + kDiskFile + kGoOnWithGrosze + kPlaceholderNotice + summary());
    Seen s = run(18, false, true);
    ASSERT_EQ(s.employees.size(), 1u);
    EXPECT_EQ(notAsked(), kNone);
    const rt::Array& d = s.dane[0];
    ASSERT_EQ(d.size(), 118u);
    const struct {
        size_t cell;
        double value;
    } boxes[] = {
        {34, 4000}, {35, 50},   {36, 250},  {37, 0},   {38, 0},   {39, 0},   {40, 0},  {41, 0},  {42, 3750}, {43, 50},
        {44, 0},    {45, 0},    {46, 300},  {47, 0},   {69, 600}, {70, 0},   {71, 0},  {72, 0},  {73, 600},  {74, 0},
        {75, 50},   {83, 1000}, {84, 0},    {85, 500}, {86, 0},   {87, 500}, {88, 0},  {89, 0},  {104, 548}, {105, 47},
        {106, 0},   {107, 0},   {108, 310}, {109, 66}, {110, 0},  {111, 0},  {112, 0}, {113, 0}, {114, 0},   {115, 0},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.cell);
        ASSERT_TRUE(d[b.cell - 1].isNumber());
        EXPECT_EQ(d[b.cell - 1].asNum(), b.value);
    }
    EXPECT_EQ(d[2 - 1].asText(), "2022");
    EXPECT_EQ(d[4 - 1].asText(), "@1");
    EXPECT_EQ(d[32 - 1].asText(), "@1");
    EXPECT_EQ(d[33 - 1].asText(), "@");
    EXPECT_EQ(d[116 - 1].asText(), "@2");

    const std::string doc = onlyDeclaration();
    ASSERT_FALSE(doc.empty());
    expectPositions(
        doc, {
                 {"P_34", "1"},      {"P_35", "4000.50"}, {"P_36", "250.00"}, {"P_37", "3750.50"}, {"P_38", "0.00"},
                 {"P_39", "300"},    {"P_40", "0.00"},    {"P_41", "0.00"},   {"P_42", "0.00"},    {"P_44", "0"},
                 {"P_55", "600.00"}, {"P_57", "600.00"},  {"P_58", "50"},     {"P_63", "1000.00"}, {"P_64", "500.00"},
                 {"P_65", "500.00"}, {"P_66", "0"},       {"P_75", "548.47"}, {"P_76", "0.00"},    {"P_77", "310.66"},
                 {"P_78", "0.00"},   {"P_79", "0.00"},    {"P_80", "0.00"},   {"P_81", "2"},
             });
    // Every position from P_34 to P_81, in order.
    size_t at = 0;
    for (int p = 34; p <= 81; ++p) {
        const size_t found = doc.find("<P_" + std::to_string(p) + ">", at);
        ASSERT_NE(found, std::string::npos) << p;
        at = found;
    }
    // The form's code with the edition's schema version.
    EXPECT_TRUE(has(doc,
                    "<KodFormularza kodSystemowy=\"PIT-11 (18)\" kodPodatku=\"PIT\" rodzajZobowiazania=\"Z\" "
                    "wersjaSchemy=\"1-0\">PIT-11</KodFormularza>"))
        << doc;
    // The taxpayer by NIP and PESEL both, no Zalaczniki.
    EXPECT_TRUE(has(doc, "<PESEL>75031401078</PESEL>")) << doc;
    EXPECT_FALSE(has(doc, "Zalaczniki"));
    EXPECT_TRUE(formtest::wellFormed(doc));
}

// All employees, zero forms too: a declaration for everybody with tax data
// and a Polish address, each well-formed and naming the taxpayer by NIP
// and PESEL; two text pages for each.
TEST_F(Pit11Test, Edition18ForAllEmployees) {
    rt::vars().get("pl_edekl") = 3;
    rt::vars().get("ky_zakres") = 1;
    fs::remove_all(out("EDEKLAR"));
    // Zero forms, the device: a disk file; on past every warning.
    keys(opening({.infoNumber = false, .zeroForms = true}) + kDiskFile + kPastEveryWarning + summary());
    Seen s = run(18, false, true);
    auto files = filesBelow("EDEKLAR");
    // Not the two living abroad, whose Polish address is empty, nor the
    // one without tax data.
    EXPECT_EQ(files.size() + 3, s.employees.size());
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        const std::string doc = readFile(out("EDEKLAR") / f);
        EXPECT_TRUE(formtest::wellFormed(doc));
        EXPECT_TRUE(has(doc, "<P_80>"));
        EXPECT_FALSE(has(doc, "9999999999"));
    }
    auto p = pages(readFile(out("WYDRUKI/PIT11.prn")));
    EXPECT_EQ(p.size(), 2 * files.size());
    ASSERT_FALSE(p.empty());
    EXPECT_TRUE(has(p[0], "Wz\xA2r nr (18)"));
    EXPECT_TRUE(has(p[0], "Numer PESEL: 75031401078"));
}

// An original: the payer's and the employee's NIP go into boxes of one
// digit each, so both lose their dashes; no e-declaration.
TEST_F(Pit11Test, Edition18OriginalWithTheNipsInBoxes) {
    rt::vars().get("pl_edekl") = 3;
    // "N" to the grosze warning; the end, which tells where the form was
    // kept.
    keys(opening(kNoNumber) + kGoOnWithGrosze + summary());
    Seen s = run(18, true, true);
    EXPECT_EQ(notAsked(), kNone);
    ASSERT_EQ(s.dane.size(), 1u);
    EXPECT_EQ(s.dane[0][1 - 1].asText(), "5260250274");
    EXPECT_EQ(s.dane[0][17 - 1].asText().find('-'), std::string::npos);
    auto printed = filesBelow("WYDRUKI");
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].substr(0, 4), "M18-");
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());
}

// The payer's address without its post office: the run says so and
// walks nobody.
TEST_F(Pit11Test, Edition18RefusesAPayerWithoutPostOffice) {
    formtest::setPlantField("POCZTA", "");
    // No zero forms, the year; the message.
    keys(answer("deklaracje dla zerowych kwot", "\"N\"") + incomeYear("2022") +
         answer("Brak wymaganych danych adresowych płatnika", "ENTER"));
    Seen s = run(18, false, true);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(s.employees.empty());
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());
    formtest::setPlantField("POCZTA", "Warszawa");
}

// The zero-forms question comes first, right after the plant is found;
// then the owner check, of the year before the working date's (2023), and
// only then the year.  Enterprise 0001 is made a natural person up to
// `naturalTo` and a company from the year after.
TEST_F(Pit11Test, Edition18AsksZeroFormsFirstAndChecksTheOwnerOfTheWorkingYear) {
    struct Owners {
        void set(int naturalTo) {
            ASSERT_TRUE(family::openSet("WLASNOSC", "S"));
            db::Table& w = *db::areas().find("wlasnosc");
            for (w.goTop(); !w.eof(); w.skip(1)) {
                const bool company = w.get("PRZEDS").asText() == "0001" && !w.get("FIZYCZNA").asBool();
                const bool owner = w.get("NR_PODAT").asText() == "    1" && w.get("FIZYCZNA").asBool();
                if (!company && !owner) continue;
                if (!kept.count(w.recNo())) kept[w.recNo()] = {w.get("PRZEDS"), w.get("ROK_OD"), w.get("ROK_DO")};
                ASSERT_TRUE(w.rlock());
                if (company) w.put("ROK_OD", rt::Value(naturalTo + 1));
                else {
                    w.put("PRZEDS", rt::Value("0001"));
                    w.put("ROK_OD", rt::Value(1990));
                    w.put("ROK_DO", rt::Value(naturalTo));
                }
                w.commit();
                w.unlock();
            }
            family::closeSet("WLASNOSC");
        }
        ~Owners() {
            family::openSet("WLASNOSC", "S");
            db::Table& w = *db::areas().find("wlasnosc");
            for (const auto& [rec, v] : kept) {
                w.goTo(rec);
                w.rlock();
                w.put("PRZEDS", v[0]);
                w.put("ROK_OD", v[1]);
                w.put("ROK_DO", v[2]);
                w.commit();
                w.unlock();
            }
            family::closeSet("WLASNOSC");
        }
        std::map<uint32_t, std::array<rt::Value, 3>> kept;
    } owners;
    const fs::path screen = out("screen.txt");
    headless_->setScreenFile(screen.string());
    // Officials on the Windows printer: no device; nobody processed.
    // A natural person up to 2022: the warning names 2023, before the year
    // is asked (the year 2022 typed is not what it looks at).
    owners.set(2022);
    keys(answer("deklaracje dla zerowych kwot", "SNAP \"N\"") +
         answer("Nie określono właściciela na rok", "SNAP ENTER") + answer("Rok uzyskania dochodów", "SNAP \"2022\"") +
         opening({.year = "", .infoNumber = false, .zeroForms = std::nullopt}) + summary());
    run(18, true, false);
    EXPECT_EQ(notAsked(), kNone);
    std::string shown = readFile(screen);
    const size_t zero = shown.find("Czy drukowa\xC4\x87 deklaracje dla zerowych kwot ?");
    const size_t owner = shown.find(
        "Nie okre\xC5\x9Blono w\xC5\x82"
        "a\xC5\x9B"
        "ciciela na rok      2023");
    const size_t year = shown.find("Rok uzyskania dochod\xC3\xB3w");
    ASSERT_NE(zero, std::string::npos) << shown;
    ASSERT_NE(owner, std::string::npos) << shown;
    ASSERT_NE(year, std::string::npos) << shown;
    EXPECT_LT(zero, owner);
    EXPECT_LT(owner, year);
    EXPECT_NE(shown.find("kopiowanie w\xC5\x82"
                         "a\xC5\x9B"
                         "ciciela:"),
              std::string::npos)
        << shown;
    // A natural person up to 2020: the two years before 2022 would warn,
    // the year before the working date's does not.
    fs::remove(screen);
    owners.set(2020);
    keys(opening(kNoNumber) + summary());
    run(18, true, false);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(readFile(screen).find("Nie okre\xC5\x9Blono"), std::string::npos);
}

// The all-zero test of edition 18 looks at every amount too: employee 4,
// with exempt income alone, is not passed over with no zero forms; an
// employee with no amount at all (5) is passed over before his window
// opens, while edition 19 opens it first.
TEST_F(Pit11Test, Edition18ExemptIncomeKeepsTheEmployeeAndAZeroOneGetsNoWindow) {
    rt::vars().get("pl_edekl") = 1;
    const auto* ed18 = forms::findEdition(forms::pit11::kEditions, 18);
    const auto* ed19 = forms::findEdition(forms::pit11::kEditions, 19);
    std::vector<std::string> windows;
    auto routineOf = [&](const forms::pit11::Pit11Edition* ed) {
        return [&windows, ed](bool korekta) {
            forms::pit11::employeeInformation(*ed, korekta);
            windows.push_back(forms::pit11::RunState::current()->employeeWindow);
            return true;
        };
    };
    // Officials on the Windows printer; the run's end, which tells where
    // the form was kept.
    rt::vars().get("ky_tab") = "    4";
    keys(opening(kNoNumber) + summary());
    forms::pit11::runPit11(*ed18, rt::Value(true), routineOf(ed18));
    EXPECT_EQ(notAsked(), kNone);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_FALSE(windows[0].empty());
    EXPECT_EQ(filesBelow("WYDRUKI").size(), 1u);

    rt::vars().get("ky_tab") = "    5";
    windows.clear();
    keys(opening(kNoNumber) + summary());
    forms::pit11::runPit11(*ed18, rt::Value(true), routineOf(ed18));
    EXPECT_EQ(notAsked(), kNone);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_TRUE(windows[0].empty());
    // Edition 19: the message of the all-zero skip; the run's end.
    windows.clear();
    keys(opening(kNoNumber) + answer("Wszystkie kwoty zerowe!", "ENTER") + summary());
    forms::pit11::runPit11(*ed19, rt::Value(true), routineOf(ed19));
    EXPECT_EQ(notAsked(), kNone);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_FALSE(windows[0].empty());
    EXPECT_EQ(filesBelow("WYDRUKI").size(), 1u);
}

}  // namespace
}  // namespace pit11test
