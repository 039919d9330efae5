// The PIT-11 of edition 17 on the fixture: the cells and keys of 18 with
// the employee's income period in cells 2 and 3 in place of the year (the
// run asks none), every later cell one place on; no e-declaration.

#include "pit11_fixture.h"

#include "document/text_template.h"
#include "family/box_vector.h"
#include "rt/vars.h"

namespace pit11test {
namespace {

using formtest::kDiskFile;

// Edition 17 asks for no year (its income period is the employee's) nor
// for an information number.
const std::string kOpening17 = opening({.year = "", .infoNumber = false});

class Pit11Edition17Test : public Pit11Test {
protected:
    void SetUp() override {
        Pit11Test::SetUp();
        formtest::setTaxData("    1", "DATA_R", rt::Value(rt::Date::fromYmd(2021, 3, 15)));
        formtest::setTaxData("    1", "DATA_Z", rt::Value(rt::Date::fromYmd(2022, 11, 9)));
    }
    void TearDown() override {
        formtest::setTaxData("    1", "DATA_R", rt::Value(rt::Date()));
        formtest::setTaxData("    1", "DATA_Z", rt::Value(rt::Date()));
        Pit11Test::TearDown();
    }
};

// Kowalski's boxes worked out by hand (as for edition 18, one cell on):
// cost option 1; row 1 4 000,50 income, 250,00 costs, 3 750,50 income less
// costs, advance 300; row 7 600,00 and advance 50; row 9 1 000,00 income,
// 500,00 costs, 500,00 income less costs; contributions 548,47 and 310,66;
// no PIT-R.  The period from 15 March (of the year before) to 9 November
// 2022 is printed with the end date's year.
TEST_F(Pit11Edition17Test, TextRunBoxByBoxWithThePeriod) {
    rt::vars().get("pl_edekl") = 3;
    fs::remove_all(out("EDEKLAR"));
    // The device: a disk file; "N" to the grosze warning.
    keys(kOpening17 + kDiskFile + kGoOnWithGrosze + summary());
    Seen s = run(17, false, true);
    ASSERT_EQ(s.employees.size(), 1u);
    EXPECT_EQ(notAsked(), kNone);
    auto p = pages(readFile(out("WYDRUKI/PIT11.prn")));
    ASSERT_EQ(p.size(), 2u);
    EXPECT_TRUE(has(p[0], "Wz\xA2r nr (17)"));
    EXPECT_TRUE(has(p[0], "Okres od: 15.03.2022  do: 09.11.2022")) << p[0];
    EXPECT_TRUE(has(p[0], "Numer PESEL: 75031401078"));
    // Edition 17 has no e-declaration.
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());

    // The box vector as the form reads it: edition 17's cell n is the
    // routine's cell n - 1 from cell 4 on (cell 2 is the period).
    const rt::Array& d = s.dane[0];
    ASSERT_EQ(d.size(), 118u);
    const struct {
        size_t cell;
        double value;
    } boxes[] = {
        {35, 4000}, {36, 50}, {37, 250}, {38, 0},    {43, 3750}, {44, 50},   {45, 0},  {46, 0},    {47, 300},
        {70, 600},  {71, 0},  {74, 600}, {75, 0},    {76, 50},   {84, 1000}, {85, 0},  {86, 500},  {87, 0},
        {88, 500},  {89, 0},  {90, 0},   {105, 548}, {106, 47},  {107, 0},   {108, 0}, {109, 310}, {110, 66},
        {111, 0},   {112, 0}, {113, 0},  {114, 0},   {115, 0},   {116, 0},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.cell);
        ASSERT_TRUE(d[b.cell - 2].isNumber());
        EXPECT_EQ(d[b.cell - 2].asNum(), b.value);
    }
    EXPECT_EQ(d[5 - 2].asText(), "@1");
    EXPECT_EQ(d[33 - 2].asText(), "@1");
    EXPECT_EQ(d[34 - 2].asText(), "@");
    EXPECT_EQ(d[117 - 2].asText(), "@2");
}

// A missing start of the period: the message, and no form.
TEST_F(Pit11Edition17Test, MissingPeriodStartGivesNoForm) {
    formtest::setTaxData("    1", "DATA_R", rt::Value(rt::Date()));
    // The device; the period message; "N" to the grosze warning; the end.
    keys(kOpening17 + kDiskFile + answer("Brak informacji o początku okresu uzyskiwania dochodów", "ENTER") +
         kGoOnWithGrosze + summary());
    Seen s = run(17, false, true);
    ASSERT_EQ(s.employees.size(), 1u);
    EXPECT_EQ(notAsked(), kNone);
    const std::string prn = readFile(out("WYDRUKI/PIT11.prn"));
    EXPECT_TRUE(pages(prn).empty()) << prn;
}

// An original: the period as eight digits each, in boxes of one digit.
TEST_F(Pit11Edition17Test, OriginalPrintsThePeriodAsDigits) {
    keys(kOpening17 + kGoOnWithGrosze + summary());
    Seen s = run(17, true, true);
    EXPECT_EQ(notAsked(), kNone);
    auto printed = filesBelow("WYDRUKI");
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].substr(0, 4), "M10-");
}

// The text print's cells, made for each employee in turn, are exactly the
// box vector as PeriodCells shifts it (whatever the earlier employee's
// cells held: longer texts, other types), and the vector itself is left as
// it was.
TEST(Pit11PeriodPrintCells, AreTheShiftedVectorEmployeeAfterEmployee) {
    rt::PrivateFrame frame;
    forms::pit11::RunScope scope;
    const auto* ed = forms::findEdition(forms::pit11::kEditions, 17);
    ASSERT_NE(ed, nullptr);
    // Cell i of each employee's vector, by the employee's number.
    auto cellOf = [](int employee, size_t i) -> rt::Value {
        switch ((i + static_cast<size_t>(employee)) % 5) {
            case 0: return rt::Value(std::string(employee == 0 ? 40 : 3, static_cast<char>('a' + i % 26)));
            case 1: return rt::Value(static_cast<double>(i) * (employee + 1));
            case 2: return rt::Value(rt::Date::fromYmd(2022, 1 + static_cast<int>(i % 12), 1));
            case 3: return rt::Value();
            default: return rt::Value(employee == 1 ? std::string() : std::string("@1"));
        }
    };
    rt::vars().declarePrivate("dane", rt::Value::array(0));
    for (int employee = 0; employee < 3; ++employee) {
        SCOPED_TRACE(employee);
        rt::Array cells;
        for (size_t i = 0; i < 118; ++i) cells.push_back(cellOf(employee, i));
        rt::vars().get("dane") = rt::Value::array(cells);
        forms::pit11::EmployeeJob job;
        job.edition = ed;
        job.periodKnown = employee != 1;
        job.periodFrom = rt::Date::fromYmd(2021, 3, 15 + employee);
        job.periodTo = rt::Date::fromYmd(2022, 11, 9);
        const rt::Array printed = forms::pit11::periodPrintCells(job);
        rt::Array shifted;
        {
            forms::pit11::PeriodCells period(job, false);
            shifted = family::dane();
        }
        // PeriodCells leaves cell 2 empty after it; the print's copy never touches it.
        const rt::Array& d = family::dane();
        ASSERT_EQ(printed.size(), shifted.size());
        for (size_t i = 0; i < shifted.size(); ++i) EXPECT_TRUE(printed[i].identical(shifted[i])) << "cell " << i + 1;
        EXPECT_EQ(printed[1].asText(), employee == 1 ? "" : "1" + std::to_string(5 + employee) + ".03.2022");
        cells[1] = std::string();
        for (size_t i = 0; i < cells.size(); ++i) EXPECT_TRUE(d[i].identical(cells[i])) << "cell " << i + 1;
    }
}

}  // namespace
}  // namespace pit11test
