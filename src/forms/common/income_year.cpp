/*
 * Settles which income year a run may declare. The working date gives the year offered first,
 * askIncomeYear lets the clerk overtype it, and incomeYearRefusal judges the typed number, so the
 * field is read again until a year is taken or Esc ends the prompt.
 */
#include "forms/common/income_year.h"

#include <algorithm>

#include "forms/common/run_support.h"
#include "rt/vars.h"

namespace forms {

bool IncomeYears::serves(int year) const {
    if (!known()) return year != 0;
    return year >= first && (last == 0 || year <= last);
}

std::string IncomeYears::text() const {
    if (!known()) return {};
    const std::string from = std::to_string(first);
    if (last == 0) return "od roku " + from;
    if (last == first) return "za rok " + from;
    return "za lata " + from + "-" + std::to_string(last);
}

int workingYear() {
    rt::Value* kav = rt::vars().find("kav_data");
    return kav && kav->isDate() && !kav->asDate().empty() ? kav->asDate().year() : 0;
}

int offeredIncomeYear(const IncomeYears& years) {
    const int working = workingYear();
    int year = working != 0 ? working - 1 : 0;
    if (!years.known()) return year;
    // Raised to the first year, then lowered to the last: with the working year 2024 and an
    // edition for 2019-2020, 2023 becomes 2020. Without a working date the 0 is raised to `first`.
    year = std::max(year, years.first);
    if (years.last != 0) year = std::min(year, years.last);
    return year;
}

std::string incomeYearRefusal(const IncomeYears& years, int year, const std::string& formTitle) {
    // A year the edition is not filed for would make a declaration that no
    // tax office takes (and a year 0 a directory "   0").
    if (!years.serves(year)) {
        if (years.known()) return formTitle + " dotyczy dochodo`w " + years.text() + ".";
        // With unknown years only 0 fails serves(), so the text can name that year outright.
        return "Rok 0 nie jest rokiem uzyskania dochodo`w: podaj rok, za kto`ry jest deklaracja.";
    }
    const int working = workingYear();
    // The working year itself passes: with 2024, 2025 is refused. Without a working date this test
    // is skipped.
    if (working != 0 && year > working)
        return "Rok " + std::to_string(year) + " jest po`z`niejszy nix` rok daty roboczej (" + std::to_string(working) + ").";
    return {};
}

bool askIncomeYear(const char* storedTitle, rt::Value& value, const char* getName, const std::string& formTitle,
                   const IncomeYears& years) {
    auto accept = [&](double typed) {
        const std::string refusal = incomeYearRefusal(years, static_cast<int>(typed), formTitle);
        if (refusal.empty()) return true;
        storedMessage(lines({refusal}));
        return false;
    };
    return askNumberInWindow(storedTitle, "Rok uzyskania dochodo`w: ", value, getName, "9999", accept);
}

}  // namespace forms
