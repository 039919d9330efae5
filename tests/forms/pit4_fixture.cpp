// The fixture's tables: the monthly declaration's algorithm rows over items
// of our own (the older five-character keys and the current ones), and the
// December 2022 archive amounts of employees 1 and 2.

#include "pit4_fixture.h"

namespace pit4test {
namespace {

using formtest::FixtureTable;

struct Item {
    const char* kod;
    const char* key;
};
// Each item feeds one key; Q1 and Q2 feed the current keys of the proof.
const Item kItems[] = {
    {"A1", " 21  "},   {"B1", " 24  "},  // column 1
    {"A2", " 41  "},   {"B2", " 44  "},  // column 2
    {"A3", " 91  "},   {"B3", " 94  "},  // column 3
    {"A4", "101  "},   {"B4", "104  "},  // column 4
    {"A5", "111  "},   {"B5", "114  "},  // column 5
    {"A6", "161  "},   {"B6", "164  "},  // column 6
    {"A7", "151  "},   {"B7", "154  "},  // column 7
    {"A8", "221  "},   {"B8", "224  "},  // column 8
    {"D1", " 114 "},   {"D2", " 134 "},   {"D3", " 164 "},   {"D4", " 184 "},   {"D5", " 194 "},   {"D6", " 1104"},
    {"Q1", "4011   "}, {"Q2", "4014   "}, {"Q3", "4054   "}, {"Q4", "4074   "}, {"Q5", "4034   "},
};

struct Amount {
    const char* nr;
    const char* kod;
    const char* amount;              // December 2022
    const char* november = nullptr;  // November 2022, read only over the algorithms' periods
};
const Amount kAmounts[] = {
    {"    1", "A1", "5000.00"}, {"    2", "A1", "3000.50"}, {"    1", "B1", "400.00", "100.00"},
    {"    2", "B1", "300.00"},  {"    2", "A2", "1000.00"}, {"    2", "B2", "80.00"},
    {"    1", "A3", "200.00"},  // income, no advance
    {"    1", "B4", "50.00"},   // an advance, no income
    {"    2", "A6", "700.00"},  {"    2", "B6", "60.00"},   {"    1", "A7", "1500.25"},
    {"    1", "B7", "270.00"},  {"    2", "A8", "100.00"},  {"    2", "B8", "9.00"},
    {"    1", "D1", "20.00"},   {"    1", "D2", "10.00"},   {"    2", "D3", "30.45"},
    {"    1", "D4", "15.10"},   {"    2", "D5", "5.00"},    {"    2", "D6", "12.00"},
    {"    1", "Q1", "6000.00"}, {"    2", "Q1", "4000.00"}, {"    1", "Q2", "500.00"},
    {"    2", "Q2", "410.00"},  {"    1", "Q3", "25.00"},   {"    2", "Q4", "40.00"},
    {"    2", "Q5", "7.00"},
};

}  // namespace

void Pit4Test::SetUpTestSuite() {
    makeDataSet("pit4");
    {
        FixtureTable alg("ALGORYTM", true);
        for (const auto& it : kItems) formtest::algorithmRow(alg, it.key, it.kod);
    }
    {
        FixtureTable items("DANEPLAC", false);
        for (const auto& it : kItems) formtest::payrollItem(items, it.kod, it.kod);
    }
    {
        FixtureTable arch("ARCHIW", false);
        for (const auto& a : kAmounts) {
            formtest::archiveRow(arch, a.nr, a.kod, a.amount);
            if (a.november) arch.money("M02", a.november);
        }
    }
}

}  // namespace pit4test
