/*
 * Spreads the non-zero components over three rows while adding up their total.
 */
#include "forms/kit/other_income.h"

namespace forms {

OtherIncome otherIncome(const std::optional<std::vector<algorithms::Component>>& parts) {
    OtherIncome o;
    if (!parts) return o;
    size_t kinds = 0;
    for (const algorithms::Component& c : *parts) {
        if (c.value.isZero()) continue;
        const size_t row = kinds < 2 ? kinds : 2;
        o.amount[row] += c.value;
        // Exactly three kinds keep their own names; a fourth renames the third row.
        o.name[row] = ++kinds > 3 ? std::string(kOtherKinds) : c.name;
        o.total += c.value;
    }
    return o;
}

}  // namespace forms
