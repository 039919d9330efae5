/*
 * Works out income tax from bracket rows that are built in code. The two scale builders turn a
 * rate and its reducing amounts into rows, taking the tax at a bound from the bound itself so that
 * neighbouring brackets join; makeTables names the results and taxOn reads them. Amounts are whole
 * grosze and rates hundredths of a percent, so each rate product is divided by 10000 through
 * divRound.
 */
#include "family/tax_scale.h"

namespace family {

namespace {

// Half away from zero for a quotient of integers.
int64_t divRound(int64_t num, int64_t den) {
    // The sign moves to the numerator, so its sign alone picks the branch; integer division cuts
    // toward zero, hence the half is added to the magnitude: -5 / 2 gives -((5 + 2 / 2) / 2) = -3.
    if (den < 0) num = -num, den = -den;
    if (num >= 0) return (num + den / 2) / den;
    return -((-num + den / 2) / den);
}

rt::Money zl(int64_t grosze) { return rt::Money::fromGrosze(grosze); }

ScaleRow row(int64_t fromGr, int rateBp, int64_t taxGr, int64_t reliefGr, int64_t reliefNextGr) {
    return ScaleRow{zl(fromGr), rateBp, zl(taxGr), zl(reliefGr), zl(reliefNextGr)};
}

// The scale of 2018 to 2021: one rate up to 85 528 zł, 32 % above it, and
// the sliding reducing amount (full up to 8 000, falling to the middle
// amount at 13 000, falling to nothing between 85 528 and 127 000).
TaxTable slidingScale(std::string name, std::string description, int rateBp, int64_t fullRelief, int64_t midRelief) {
    // Holds only up to 85 528 zł, where a single rate runs from zero: 800000 x 1800 / 10000 is
    // 144000 grosze. The last row must add its 32 % stretch to t85528 instead.
    auto taxAt = [&](int64_t fromGr) { return divRound(fromGr * rateBp, 10000); };
    int64_t t85528 = taxAt(8552800);
    TaxTable t{std::move(name), std::move(description), {}};
    // Each row's closing reducing amount equals the next row's opening one, which keeps the
    // reduction free of jumps.
    t.rows = {
        row(0, rateBp, 0, fullRelief, fullRelief),
        row(800000, rateBp, taxAt(800000), fullRelief, midRelief),
        row(1300000, rateBp, taxAt(1300000), midRelief, midRelief),
        row(8552800, 3200, t85528, midRelief, 0),
        row(12700000, 3200, t85528 + divRound((12700000LL - 8552800LL) * 3200, 10000), 0, 0),
    };
    return t;
}

// The scale from 2022: one rate up to 120 000 zł, 32 % above it, and a
// fixed reducing amount.
TaxTable fixedScale(std::string name, std::string description, int rateBp, int64_t relief) {
    TaxTable t{std::move(name), std::move(description), {}};
    // Equal reducing amounts at both ends make the interpolation in taxOn add nothing.
    t.rows = {
        row(0, rateBp, 0, relief, relief),
        row(12000000, 3200, divRound(12000000LL * rateBp, 10000), relief, relief),
    };
    return t;
}

// The names ending in the bare year must match what annualTableName builds.
std::vector<TaxTable> makeTables() {
    std::vector<TaxTable> v;
    v.push_back(slidingScale("SKALA2018", "Skala podatkowa 2018 (18% i 32%)", 1800, 144000, 55602));
    v.push_back(slidingScale("SKALA2019", "Skala podatkowa 2019, roczna (17,75% i 32%)", 1775, 142000, 54830));
    v.push_back(slidingScale("SKALA2019A", "Zaliczki 01-09.2019 (18% i 32%)", 1800, 144000, 55602));
    v.push_back(slidingScale("SKALA2019B", "Zaliczki 10-12.2019 (17% i 32%)", 1700, 136000, 52512));
    v.push_back(slidingScale("SKALA2020", "Skala podatkowa 2020 (17% i 32%)", 1700, 136000, 52512));
    v.push_back(slidingScale("SKALA2021", "Skala podatkowa 2021 (17% i 32%)", 1700, 136000, 52512));
    v.push_back(fixedScale("SKALA2022", "Skala podatkowa 2022, roczna (12% i 32%)", 1200, 360000));
    v.push_back(fixedScale("SKALA2022A", "Zaliczki 01-06.2022 (17% i 32%)", 1700, 510000));
    v.push_back(fixedScale("SKALA2023", "Skala podatkowa 2023 (12% i 32%)", 1200, 360000));
    return v;
}

}  // namespace

rt::Money taxOn(const TaxTable& table, rt::Money amount) {
    if (table.rows.empty() || amount.grosze() <= 0) return rt::Money();
    // The last bound not above the amount wins, which needs ascending rows; an amount equal to a
    // bound falls in the upper row.
    size_t k = 0;
    for (size_t i = 0; i < table.rows.size(); ++i)
        if (table.rows[i].from <= amount) k = i;
    const ScaleRow& r = table.rows[k];
    int64_t over = (amount - r.from).grosze();
    int64_t tax = r.taxAtFrom.grosze() + divRound(over * r.rateBp, 10000);
    // SKALA2018 at 10 000 zł: tax 144000 + 36000, reduction 144000 - 35359 = 108641 (200000 of a
    // 500000 span), leaving 71359 grosze.
    int64_t relief = r.reliefAtFrom.grosze();
    if (k + 1 < table.rows.size()) {
        int64_t span = (table.rows[k + 1].from - r.from).grosze();
        if (span > 0) relief += divRound((r.reliefAtNext.grosze() - r.reliefAtFrom.grosze()) * over, span);
    }
    tax -= relief;
    return tax > 0 ? rt::Money::fromGrosze(tax) : rt::Money();
}

const std::vector<TaxTable>& statutoryTables() {
    static const std::vector<TaxTable> tables = makeTables();
    return tables;
}

std::string annualTableName(int year) {
    if (year < 2018 || year > 2023) return "";
    return "SKALA" + std::to_string(year);
}

}  // namespace family
