/*
 * Accumulates exact amounts employee by employee into a shared ColumnSums, then derives the form's
 * figures from it. Grosze stay in the sums; rounding happens only on reading, through asShown and
 * advancesSum, which collectedTax combines once the walk is over. The PFRON check stands apart and
 * uses no sums.
 */
#include "forms/pit4/pit4_monthly_sums.h"

#include <algorithm>

#include "family/amounts.h"
#include "forms/kit/monthly_rows.h"
#include "forms/kit/stored_texts.h"

namespace forms::pit4 {
namespace {

rt::Money amountOrZero(const AmountOf& amount, const char* key) { return key ? amount(key) : rt::Money(); }

}  // namespace

bool addEmployee(ColumnSums& s, const KeySet& keys, const std::array<bool, 6>& watched, const AmountOf& amount) {
    // Must come before the grosze test, which reads these running totals with this employee
    // included; a total left with grosze therefore makes later employees return true too.
    for (size_t i = 0; i < 6; ++i) s.additional[i] += amountOrZero(amount, keys.additional[i]);
    std::array<bool, 8> jest{};
    for (size_t c = 0; c < 8; ++c) {
        rt::Money income = amountOrZero(amount, keys.income[c]);
        if (!income.isZero()) jest[c] = true;
        s.income[c] += income;
    }
    std::array<rt::Money, 8> ile{};
    for (size_t c = 0; c < 8; ++c) ile[c] = amountOrZero(amount, keys.advance[c]);
    bool grosze = std::any_of(ile.begin(), ile.end(), hasGrosze);
    for (size_t i = 0; i < 6; ++i) grosze = grosze || (watched[i] && hasGrosze(s.additional[i]));
    for (size_t c = 0; c < 8; ++c) {
        if (!ile[c].isZero()) jest[c] = true;
        s.advances[c] += ile[c];
        // Someone with income in columns 1 and 3 counts once in each; a negative amount counts as
        // well.
        if (jest[c]) s.taxpayers[c] += 1;
    }
    return grosze;
}

rt::Money asShown(const AmountCell& c, rt::Money m) { return c.pair ? m : family::roundForForm(m, 1); }

rt::Money advancesSum(const ColumnSums& s) {
    rt::Money sum;
    // Rounded per column so that the total agrees with the printed cells.
    for (const auto& z : s.advances) sum += family::roundForForm(z, 1);
    return sum;
}

rt::Money collectedTax(const MonthlyEdition& e, const ColumnSums& s, rt::Money pfron) {
    // Takes the form's 1-based numbers: a(1) reads additional[0].
    auto a = [&](size_t i) { return asShown(e.additional[i - 1], s.additional[i - 1]); };
    // Advances 1000, a(1) 50, a(2) 20, a(3) 10.30, a(4) 100.10 and PFRON 200 give 680.20 where the
    // edition keeps 3 and 4 as pairs.
    rt::Money t = advancesSum(s) - a(1) + a(2) + a(3) - a(4) - a(5) - family::roundForForm(pfron, 1) + a(6);
    return std::max(t, rt::Money());
}

std::vector<std::string> pfronRefusal(const MonthlyEdition& e, rt::Money amount) {
    const std::string_view picture(e.pfronPicture);
    int64_t largest = 0;
    // "999 999 999.99" gives 999999999: blanks are skipped and the part from the point on is cut
    // off.
    for (char c : picture.substr(0, picture.find('.')))
        if (c == '9') largest = largest * 10 + 9;
    // Rounded before comparing, since rounding can carry into a tenth digit.
    const rt::Money shown = family::roundForForm(amount, 1);
    if (shown.zloty() <= largest) return {};
    return {
        "Kwota " + zlotyText(shown.zloty()) + " (po zaokra`gleniu do pel`nych zl`otych)",
        "nie mies`ci sie` w polu " + std::to_string(e.pfronBox) + " formularza: najwyx`ej " + zlotyText(largest) + "."};
}

}  // namespace forms::pit4
