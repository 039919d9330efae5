// The fixture's tables: our algorithm rows, items and archive records.

#include "pit11_fixture.h"

#include "form_fixture.h"

#include "rt/money.h"

namespace pit11test {
namespace {

using formtest::FixtureTable;

// Employee 3 has four other-income components of row F (10.50 in all),
// one more than the form has slots for.
struct RowFItem {
    const char *kod, *name, *amount;
};
const RowFItem kRowF3[] = {
    {"R1", "Karnet", "1.00"}, {"R2", "Paczka", "2.00"}, {"R3", "Wczasy", "3.00"}, {"R4", "Bilet", "4.50"}};

}  // namespace

void Pit11Test::installFixture() {
    family::setFamilyRoot(root_.string());
    ASSERT_TRUE(family::iniFirm());
    std::vector<FixtureItem> all = fixtureItems();
    all.insert(all.end(), fixtureItems23().begin(), fixtureItems23().end());
    {
        FixtureTable alg("ALGORYTM", true);
        for (const auto& it : all) formtest::algorithmRow(alg, it.key, it.kod, 12);
        for (const auto& it : kRowF3) formtest::algorithmRow(alg, "50621  ", it.kod, 12);
        formtest::algorithmRow(alg, " 27  ", "SE", 12);
    }
    {
        FixtureTable items("DANEPLAC", false);
        for (const auto& it : all) formtest::payrollItem(items, it.kod, it.name);
        for (const auto& it : kRowF3) formtest::payrollItem(items, it.kod, it.name);
        formtest::payrollItem(items, "SE", "Zwolniony 23");
    }
    {
        FixtureTable arch("ARCHIW", false);
        for (const auto& it : all) formtest::archiveRow(arch, "    1", it.kod, it.amount);
        // Employee 2 has stipends (box 83) and nothing else.
        formtest::archiveRow(arch, "    2", "QB", "300.00");
        for (const auto& it : kRowF3) formtest::archiveRow(arch, "    3", it.kod, it.amount);
        // Employee 4 has exempt income of row 1 of the five-character keys
        // and nothing else.
        formtest::archiveRow(arch, "    4", "SE", "1200.00");
    }
}

}  // namespace pit11test
