/*
 * Builds, at first use, the table of PIT-40 editions 19 to 22 and finds one by its number.
 * makeEditions takes the shared run settings from pit40Run and adds what sets each edition apart;
 * editions() keeps the result for the rest of the program, and findEdition looks through it.
 */
#include "forms/pit40/edition_table.h"

#include <tuple>

namespace forms::pit40 {

namespace {

// olderQuestions turns several settings together: true takes the non-zero status, the payer
// address check and the justification and leaves the country dictionary off; false reverses them.
// Editions 19 to 21 pass true, 22 passes false.
annual::AnnualRun pit40Run(bool olderQuestions, size_t boxes = 129) {
    annual::AnnualRun r;
    r.boxes = boxes;
    r.companyNameCell = annual::cells::kPayerName;
    r.inclusion = olderQuestions ? Inclusion::NonZeroStatus : Inclusion::PositiveStatus;
    r.payerAddressCheck = olderQuestions;
    r.justification = olderQuestions;
    r.countryDictionary = !olderQuestions;
    r.pickerTitle = "Wydruk rozliczenia PIT - 40";
    return r;
}

std::vector<Pit40Edition> makeEditions() {
    std::vector<Pit40Edition> v;
    // 19 and 20: one layout of 124 cells without the residence; only the
    // writer's file differs (edition 19 has none, its builder is public
    // all the same).
    for (const auto& [number, run, builder, xml, code, title, yearsTitle] :
         {std::tuple{19, "PIT40_19", "EDP40_19", static_cast<const char*>(nullptr), "D19", "Deklaracja PIT-40 (wzo`r 19)",
                     "PIT-40 (wzo`r 19)"},
          std::tuple{20, "PIT40_20", "EDP40_20", "PIT40_20", "D20", "Deklaracja PIT-40 (wzo`r 20)", "PIT-40 (wzo`r 20)"}}) {
        Pit40Edition e{number, run, builder, xml, code, title, {}};
        // This replaces the whole run record, so the titles must be set after it.
        e.run = pit40Run(true, 124);
        e.run.yearsTitle = yearsTitle;
        e.run.justificationTitle = "Uzasadnienie przyczyn korekty";
        e.residence = false;
        e.identifierRequired = true;
        e.fullAddressAlways = true;
        v.push_back(e);
    }
    {
        Pit40Edition e{21, "PIT40_21", nullptr, nullptr, "D21", "Deklaracja PIT-40 (wzo`r 21)", {}};
        e.run = pit40Run(true);
        e.run.yearsTitle = "PIT-40 (wzo`r 21)";
        e.identificationKindAsDigit = true;
        e.residentShowsIdentificationKind = true;
        e.fullAddressAlways = true;
        v.push_back(e);
    }
    {
        Pit40Edition e{22, "PIT40_22", "EDP40_22", "PIT40_22", "D22", "Deklaracja PIT-40 (wzo`r 22)", {}};
        e.positionShift = 4;
        e.run = pit40Run(false);
        e.run.yearsTitle = "PIT-40 (wzo`r 22)";
        e.escQuestionBeforeChecks = true;
        e.countryFromDictionary = true;
        e.limitedResidentWithoutPolishId = true;
        e.officialBlankAlways = true;
        e.declarationIdentificationCodes = true;
        v.push_back(e);
    }
    // Done last, when each edition has its final run record: a layout code set before pit40Run's
    // result was assigned would be lost.
    for (Pit40Edition& e : v) e.run.layoutCode = e.formCode;
    return v;
}

}  // namespace

const std::vector<Pit40Edition>& editions() {
    static const std::vector<Pit40Edition> v = makeEditions();
    return v;
}

// The pointer leads into the static table, so the caller must not free it; a number without a row,
// such as 18, gives null.
const Pit40Edition* findEdition(int number) {
    for (const auto& e : editions())
        if (e.number == number) return &e;
    return nullptr;
}

}  // namespace forms::pit40
