#include "forms/kit/annual_calculation.h"

#include <algorithm>

#include "family/amounts.h"

namespace forms::annual {

namespace {

rt::Money atLeastZero(rt::Money m) { return std::max(m, rt::Money()); }
rt::Money whole(rt::Money m) { return family::roundForForm(m, 1); }
// A positive remainder after whole złoty; a negative amount's grosze do
// not count, as the warning has always been given.
bool hasGrosze(rt::Money m) { return m.groszePart() > 0; }

}  // namespace

std::optional<rt::Money> taxOnBase(rt::Money base, const family::TaxTable* scale) {
    if (base <= rt::Money()) return rt::Money();
    if (!scale) return std::nullopt;
    return family::taxOn(*scale, base);
}

bool groszeInAdvances(const AnnualInput& in) {
    for (int i = 0; i < kRows; ++i)
        if (i != 1 && i != 5 && hasGrosze(in.advances[i])) return true;
    for (rt::Money part : in.row6AdvanceParts)
        if (hasGrosze(part)) return true;
    return false;
}

AnnualResult calculateAnnual(const AnnualInput& in, const family::TaxTable* scale) {
    AnnualResult r;
    r.costs = in.costs;
    if (in.seasonTicketCosts > rt::Money()) r.costs[0] = in.seasonTicketCosts;

    for (int i = 0; i < kRows; ++i) {
        r.totalIncome += in.income[i];
        r.totalCosts += r.costs[i];
        r.advancesRounded[i] = whole(in.advances[i]);
        r.totalAdvances += r.advancesRounded[i];
    }
    r.groszeInAdvances = groszeInAdvances(in);

    // Rows 1 and 2 are one source of income: a loss there is not set off
    // against the other rows, whose own losses are.
    r.rows12Net = atLeastZero(in.income[0] + in.income[1] - r.costs[0] - r.costs[1]);
    r.totalNetIncome = r.rows12Net;
    for (int i = 2; i < kRows; ++i) r.totalNetIncome += in.income[i] - r.costs[i];

    r.social = in.social + in.foreignSocial;
    r.base = whole(atLeastZero(r.totalNetIncome - r.social - in.dokszt - in.otherFromIncome));

    std::optional<rt::Money> tax = taxOnBase(r.base, scale);
    r.taxDetermined = tax.has_value();
    r.taxOnBase = atLeastZero(tax.value_or(rt::Money()));
    r.taxWithSkladki = r.taxOnBase + in.skladki;

    r.health = in.health + in.foreignHealth;
    r.healthDeducted = std::min(r.health, r.taxWithSkladki);
    r.taxDue = atLeastZero(whole(r.taxWithSkladki - r.healthDeducted - in.otherFromTax));

    r.difference = r.taxDue - r.totalAdvances;
    if (r.difference.isNegative()) r.overpaid = -r.difference;
    else r.toPay = r.difference;
    return r;
}

}  // namespace forms::annual
