// The fixture's tables: PIT-4R algorithm rows over items of our own, and
// the archive amounts of employees 1 and 2.

#include "pit4r_fixture.h"

#include "rt/money.h"

namespace pit4rtest {
namespace {

using formtest::FixtureTable;

// Each item feeds one key of editions 09 to 11 and one of 05 to 08.
struct Item {
    const char* kod;
    const char* key;
    const char* olderKey;
};
const Item kItems[] = {
    {"P1", "4011   ", " 21    "},  // income, row 1
    {"P2", "4014   ", " 24    "},  // advance, row 1
    {"P3", "4024   ", " 1124  "},  // zalicz2
    {"P4", "4034   ", " 1104  "},  // zalicz9
    {"P5", "4044   ", "214    "},  // zalicz10
    {"P6", "4054   ", " 114   "},  // zalicz4, limited
    {"P7", "4064   ", " 134   "},  // zalicz5, due from the limitation
    {"P8", "4074   ", " 164   "},  // podat6
    {"P9", "4084   ", " 184   "},  // nadpl7
};

const FixtureAmount kAmounts[] = {
    {"    1", "P1", 1, "5000.00"}, {"    1", "P1", 12, "5000.00"}, {"    1", "P2", 1, "400.00"},
    {"    1", "P2", 12, "400.45"}, {"    2", "P2", 1, "300.00"},   {"    1", "P3", 2, "100.00"},
    {"    2", "P4", 3, "200.00"},  {"    2", "P5", 3, "50.00"},    {"    1", "P6", 1, "20.00"},
    {"    1", "P7", 1, "10.00"},   {"    2", "P8", 4, "30.00"},    {"    2", "P8", 5, "40.00"},
    {"    1", "P9", 2, "500.00"},
};

}  // namespace

void Pit4rTest::SetUpTestSuite() {
    makeDataSet("pit4r");
    {
        FixtureTable alg("ALGORYTM", true);
        for (const auto& it : kItems) {
            formtest::algorithmRow(alg, it.key, it.kod);
            formtest::algorithmRow(alg, it.olderKey, it.kod);
        }
    }
    {
        FixtureTable items("DANEPLAC", false);
        for (const auto& it : kItems) formtest::payrollItem(items, it.kod, it.kod);
    }
    {
        // One archive record per employee and item; M01 is December 2022.
        FixtureTable arch("ARCHIW", false);
        for (const auto& it : kItems)
            for (const char* nr : {"    1", "    2"}) {
                bool any = false;
                for (const auto& a : kAmounts) any = any || (std::string(a.nr) == nr && std::string(a.kod) == it.kod);
                if (!any) continue;
                formtest::archiveRow(arch, nr, it.kod);
                for (const auto& a : kAmounts)
                    if (std::string(a.nr) == nr && std::string(a.kod) == it.kod) {
                        char field[16];
                        std::snprintf(field, sizeof field, "M%02d", 13 - a.month);
                        arch.money(field, a.amount);
                    }
            }
    }
}

}  // namespace pit4rtest
