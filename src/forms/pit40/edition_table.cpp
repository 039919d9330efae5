#include "forms/pit40/edition_table.h"

namespace forms::pit40 {

namespace {

annual::AnnualRun pit40Run(bool olderQuestions) {
    annual::AnnualRun r;
    r.boxes = 129;
    r.companyNameCell = annual::cells::kPayerName;
    r.negativeStatusCounts = olderQuestions;
    r.payerAddressCheck = olderQuestions;
    r.justification = olderQuestions;
    r.countryDictionary = !olderQuestions;
    r.pickerTitle = "Wydruk rozliczenia PIT - 40";
    return r;
}

std::vector<Pit40Edition> makeEditions() {
    std::vector<Pit40Edition> v;
    {
        Pit40Edition e{21, "PIT40_21", nullptr, "D21", "Deklaracja PIT-40 (wzo`r21)", {}};
        e.run = pit40Run(true);
        e.run.yearsTitle = "PIT-40 (21)";
        e.identificationKindAsDigit = true;
        e.residentShowsIdentificationKind = true;
        e.fullAddressAlways = true;
        v.push_back(e);
    }
    {
        Pit40Edition e{22, "PIT40_22", "EDP40_22", "D22", "Deklaracja PIT-40 (wzo`r22)", {}};
        e.run = pit40Run(false);
        e.run.yearsTitle = "PIT-40 (22)";
        e.escQuestionBeforeChecks = true;
        e.countryFromDictionary = true;
        e.limitedResidentWithoutPolishId = true;
        e.officialBlankAlways = true;
        e.declarationIdentificationCodes = true;
        v.push_back(e);
    }
    return v;
}

}  // namespace

const std::vector<Pit40Edition>& editions() {
    static const std::vector<Pit40Edition> v = makeEditions();
    return v;
}

const Pit40Edition* findEdition(int number) {
    for (const auto& e : editions())
        if (e.number == number) return &e;
    return nullptr;
}

}  // namespace forms::pit40
