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

int offeredIncomeYear(const IncomeYears& years) {
    rt::Value* kav = rt::vars().find("kav_data");
    int year = kav && kav->isDate() && !kav->asDate().empty() ? kav->asDate().year() - 1 : 0;
    if (!years.known()) return year;
    year = std::max(year, years.first);
    if (years.last != 0) year = std::min(year, years.last);
    return year;
}

bool askIncomeYear(const char* storedTitle, rt::Value& value, const char* getName, const std::string& formTitle,
                   const IncomeYears& years) {
    // A year the edition is not filed for would make a declaration that no
    // tax office takes (and a year 0 a directory "   0").
    auto accept = [&](double typed) {
        const int year = static_cast<int>(typed);
        if (years.serves(year)) return true;
        if (years.known())
            storedMessage(lines({formTitle + " dotyczy dochodo`w " + years.text() + "."}));
        else
            storedMessage(lines({"Rok 0 nie jest rokiem uzyskania dochodo`w: podaj rok, za kto`ry jest deklaracja."}));
        return false;
    };
    return askNumberInWindow(storedTitle, "Rok uzyskania dochodo`w: ", value, getName, "9999", accept);
}

}  // namespace forms
