/*
 * Defines, for each key set, the ordered steps that say which keys are added into which monthly
 * row. The small builders set up the recurring kinds of step, current() and older() list them, and
 * sumSteps hands out the finished lists.
 */
#include "forms/pit4r/sums.h"

#include "forms/pit4r/monthly.h"

namespace forms::pit4r {
namespace {

using namespace row;

const char* kIncome = "(podstawa podatku)";
const char* kTax = "(podatek)";

// `into` is the monthly row that receives the amounts, while formRow is a separate number: kRow3
// goes with 10 and kRow4 with 9.
SumStep step(std::vector<std::string> keys, size_t into, int formRow, bool grosze = true) {
    SumStep s;
    s.keys = std::move(keys);
    s.into = into;
    s.row = formRow;
    s.groszeTest = grosze;
    return s;
}
// kNoRow means that the income is not added to a monthly row.
SumStep incomeStep(const char* key) {
    SumStep s = step({key}, kNoRow, 1, false);
    s.monthFlags = true;
    s.what = kIncome;
    return s;
}
SumStep advanceStep(const char* key) {
    SumStep s = step({key}, kRow1, 1);
    s.monthFlags = true;
    // The advance step is the one that also fills the taxpayer counts.
    s.countInto = kTaxpayers;
    s.what = kTax;
    return s;
}
SumStep checkOnly(std::vector<std::string> keys) { return step(std::move(keys), kNoRow, 2, false); }

std::vector<SumStep> current() {
    SumStep collected = step({"4074   "}, kCollected, 0);
    collected.twelveCheck = false;  // its key was checked as the row-2 key
    return {incomeStep("4011   "),
            advanceStep("4014   "),
            checkOnly({"4074   "}),
            step({"4024   "}, kRow2, 4),
            step({"4054   "}, kLimited, 4),
            step({"4064   "}, kAfterLimit, 5),
            collected,
            step({"4084   "}, kRefunded, 7),
            step({"4034   "}, kRow3, 10),
            step({"4044   "}, kRow4, 9)};
}

// Editions 05 to 07 and edition 08 differ only in the keys of the check-only step, so the caller
// passes those in.
std::vector<SumStep> older(std::vector<std::string> rowTwo) {
    return {incomeStep(" 21  "),
            advanceStep(" 24  "),
            checkOnly(std::move(rowTwo)),
            step({" 1124"}, kRow2, 4),
            step({" 114 "}, kLimited, 4),
            step({" 134 "}, kAfterLimit, 5),
            step({" 164 "}, kCollected, 6),
            step({" 184 ", " 194 "}, kRefunded, 7),
            step({" 1104"}, kRow3, 10),
            step({"214  "}, kRow4, 9)};
}

}  // namespace

const char* const kRowWord = " dla wiersza ";

const std::vector<SumStep>& sumSteps(KeySet set) {
    // The lists are built on the first call and then shared, so the returned reference stays valid
    // and repeated calls cost no rebuilding.
    static const std::vector<SumStep> s0507 = older({" 44  ", " 94  ", "104  ", "114  ", "164  ", "154  ", "224  "});
    static const std::vector<SumStep> s08 = older({"164  ", "154  ", "224  "});
    static const std::vector<SumStep> currentSet = current();
    switch (set) {
        case KeySet::Editions05to07: return s0507;
        case KeySet::Edition08: return s08;
        case KeySet::Current: return currentSet;
    }
    // Reached only by a value outside the three enumerators.
    return currentSet;
}

}  // namespace forms::pit4r
