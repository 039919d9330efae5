#include "forms/kit/income_year.h"

#include <algorithm>

#include "algorithms/table_sources.h"
#include "forms/kit/questions.h"
#include "forms/kit/run_variables.h"
#include "forms/kit/run_windows.h"
#include "rt/datefmt.h"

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

std::string AmountYears::text() const {
    if (first == last) return "z roku " + std::to_string(first);
    return "z lat " + std::to_string(first) + "-" + std::to_string(last);
}

namespace {

// The working date; empty when the run has none.
rt::Date workingDate() {
    rt::Value* kav = runvar::kav_data().find();
    return kav && kav->isDate() ? kav->asDate() : rt::Date();
}

}  // namespace

int workingYear() {
    const rt::Date d = workingDate();
    return d.empty() ? 0 : d.year();
}

AmountYears amountYears() {
    AmountYears a;
    const rt::Date d = workingDate();
    if (d.empty()) return a;
    const algorithms::YearSpan span = algorithms::yearsOfAllRows(d.year());
    a.first = span.first;
    a.last = span.last;
    a.workingDate = rt::dtoc(d);
    return a;
}

int offeredIncomeYear(const IncomeYears& years, const AmountYears& amounts) {
    const int working = workingYear();
    int year = amounts.known() ? amounts.last : working != 0 ? working - 1 : 0;
    if (!years.known()) return year;
    year = std::max(year, years.first);
    if (years.last != 0) year = std::min(year, years.last);
    return year;
}

std::string incomeYearRefusal(const IncomeYears& years, int year, const std::string& formTitle,
                              const AmountYears& amounts) {
    // A year the edition is not filed for would make a declaration that no
    // tax office takes (and a year 0 a directory "   0").
    if (!years.serves(year)) {
        if (years.known()) return formTitle + " dotyczy dochodo`w " + years.text() + ".";
        return "Rok 0 nie jest rokiem uzyskania dochodo`w: podaj rok, za kto`ry jest deklaracja.";
    }
    const int working = workingYear();
    if (working != 0 && year > working)
        return "Rok " + std::to_string(year) + " jest po`z`niejszy nix` rok daty roboczej (" + std::to_string(working) +
               ").";
    // The algorithm rows read the payroll of the years the working date
    // gives them, whatever year is typed: a form for another year would
    // carry amounts that are not of it.
    if (!amounts.holds(year)) {
        std::string refusal = "Kwoty pochodza` " + amounts.text() + ": lata algorytmo`w podatkowych\n" +
                              "licza` sie` od daty roboczej (" + amounts.workingDate + ").\n";
        bool served = false;
        for (int y = amounts.first; y <= amounts.last && !served; ++y) served = years.serves(y);
        // An edition filed for none of those years cannot be made under
        // this working date: told at once, not by refusing the next year.
        if (!served) return refusal + formTitle + " dotyczy dochodo`w " + years.text() + ".";
        if (amounts.first == amounts.last) return refusal + "Podaj rok " + std::to_string(amounts.first) + ".";
        return refusal + "Podaj rok od " + std::to_string(amounts.first) + " do " + std::to_string(amounts.last) + ".";
    }
    return {};
}

namespace {

// The refusal's lines for the message box.
rt::Value refusalLines(const std::string& refusal) {
    std::vector<rt::Value> v;
    for (size_t from = 0;;) {
        const size_t end = refusal.find('\n', from);
        v.emplace_back(refusal.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return rt::Value::array(std::move(v));
}

}  // namespace

bool askIncomeYear(const char* storedTitle, rt::Value& value, const char* getName, const std::string& formTitle,
                   const IncomeYears& years, const AmountYears& amounts) {
    auto accept = [&](double typed) {
        const std::string refusal = incomeYearRefusal(years, static_cast<int>(typed), formTitle, amounts);
        if (refusal.empty()) return true;
        storedMessage(refusalLines(refusal));
        return false;
    };
    return askNumberInWindow(storedTitle, "Rok uzyskania dochodo`w: ", value, getName, "9999", accept);
}

std::optional<int> askIncomeYearOrOffered(const char* storedTitle, const char* getName, const std::string& formTitle,
                                          const IncomeYears& years) {
    const AmountYears amounts = amountYears();
    const int offered = offeredIncomeYear(years, amounts);
    rt::Value year(offered);
    if (askIncomeYear(storedTitle, year, getName, formTitle, years, amounts))
        return year.isNumber() ? static_cast<int>(year.asNum()) : offered;
    const std::string refusal = incomeYearRefusal(years, offered, formTitle, amounts);
    if (refusal.empty()) return offered;
    return std::nullopt;
}

}  // namespace forms
