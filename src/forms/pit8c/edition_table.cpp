#include "forms/pit8c/edition_table.h"

#include <tuple>

namespace forms::pit8c {

namespace {

// What every edition's run does alike: the e-declaration or the official
// form only, the payer's address checked.
annual::AnnualRun pit8cRun() {
    annual::AnnualRun r;
    r.boxes = 136;
    r.companyNameCell = cells::kCompanyName;
    r.sameXml = true;
    r.payerAddressCheck = true;
    r.pickerTitle = "Wydruk rozliczenia PIT - 8c";
    return r;
}

std::vector<Pit8cEdition> makeEditions() {
    std::vector<Pit8cEdition> v;
    {
        // A negative status is taken whatever the answer about dismissed
        // persons; a correction asks for its justification.
        Pit8cEdition e{7, "PIT8C_07", "EDP8C_07", "PIT8C_07", "C07", "Deklaracja PIT-8C (wzo`r 07)", pit8cRun()};
        e.run.yearsTitle = "PIT-8C (wzo`r 07)";
        e.run.inclusion = Inclusion::NonZeroStatus;
        e.run.justification = true;
        e.justificationAttachment = true;
        v.push_back(e);
    }
    for (const auto& [number, run, builder, xml, code, title, yearsTitle] :
         {std::tuple{8, "PIT8C_08", "EDP8C_08", "PIT8C_08", "C08", "Deklaracja PIT-8C (wzo`r 08)", "PIT-8C (wzo`r 08)"},
          std::tuple{9, "PIT8C_09", "EDP8C_09", "PIT8C_09", "C09", "Deklaracja PIT-8C (wzo`r 09)", "PIT-8C (wzo`r 09)"}}) {
        Pit8cEdition e{number, run, builder, xml, code, title, pit8cRun()};
        e.run.yearsTitle = yearsTitle;
        e.officialBlankAlways = true;
        v.push_back(e);
    }
    for (Pit8cEdition& e : v) e.run.layoutCode = e.formCode;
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
