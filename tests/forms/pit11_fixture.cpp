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
        for (const auto& it : all) {
            alg->appendBlank();
            alg->put("POZYCJA", it.key);
            alg->put("ZNAK", "+");
            alg->put("KOD", it.kod);
            alg->put("S_LUB_L", it.kod);
            alg->put("MIES_POCZ", 12);
            alg->put("ROK_POCZ", 0);
            alg->put("MIES_KONC", 12);
            alg->put("ROK_KONC", 0);
        }
        for (const auto& it : kRowF3) {
            alg->appendBlank();
            alg->put("POZYCJA", "50621  ");
            alg->put("ZNAK", "+");
            alg->put("KOD", it.kod);
            alg->put("S_LUB_L", it.kod);
            alg->put("MIES_POCZ", 12);
            alg->put("ROK_POCZ", 0);
            alg->put("MIES_KONC", 12);
            alg->put("ROK_KONC", 0);
        }
    }
    {
        FixtureTable items("DANEPLAC", false);
        for (const auto& it : all) {
            items->appendBlank();
            items->put("KOD", it.kod);
            items->put("SKROT", it.kod);
            items->put("NAZWA", it.name);
        }
        for (const auto& it : kRowF3) {
            items->appendBlank();
            items->put("KOD", it.kod);
            items->put("SKROT", it.kod);
            items->put("NAZWA", it.name);
        }
    }
    {
        FixtureTable arch("ARCHIW", false);
        for (const auto& it : all) {
            arch->appendBlank();
            arch->put("NR_PRAC", "    1");
            arch->put("KOD", it.kod);
            arch->put("ROK", 2022);
            arch->put("MIES", 12);
            arch.money("M01", it.amount);
        }
        // Employee 2 has stipends (box 83) and nothing else.
        arch->appendBlank();
        arch->put("NR_PRAC", "    2");
        arch->put("KOD", "QB");
        arch->put("ROK", 2022);
        arch->put("MIES", 12);
        arch.money("M01", "300.00");
        for (const auto& it : kRowF3) {
            arch->appendBlank();
            arch->put("NR_PRAC", "    3");
            arch->put("KOD", it.kod);
            arch->put("ROK", 2022);
            arch->put("MIES", 12);
            arch.money("M01", it.amount);
        }
    }
}

}  // namespace pit11test
