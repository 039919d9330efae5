#include "forms/pit8c/edition_table.h"

namespace forms::pit8c {

namespace {

std::vector<Pit8cEdition> makeEditions() {
    std::vector<Pit8cEdition> v;
    {
        Pit8cEdition e{7, "PIT8C_07", "EDP8C_07", "C07", "Deklaracja PIT-8c (wzo`r07)", 0, 0, {}};
        e.run.yearsBack = 0;
        e.run.boxes = 136;
        e.run.companyNameCell = cells::kCompanyName;
        e.run.sameXml = true;
        e.run.negativeStatusCounts = true;
        e.run.payerAddressCheck = true;
        e.run.justification = true;
        e.run.pickerTitle = "Wydruk rozliczenia PIT - 8c";
        v.push_back(e);
    }
    return v;
}

}  // namespace

const std::vector<Pit8cEdition>& editions() {
    static const std::vector<Pit8cEdition> v = makeEditions();
    return v;
}

const Pit8cEdition* findEdition(int number) {
    for (const auto& e : editions())
        if (e.number == number) return &e;
    return nullptr;
}

}  // namespace forms::pit8c
