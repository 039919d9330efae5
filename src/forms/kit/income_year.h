#pragma once
// The income year of a run: the year offered first and the years an
// edition is filed for, which the prompt holds the clerk to, together with
// the year the amounts come from.

#include <optional>
#include <string>

#include "rt/value.h"

namespace forms {

// The income years an edition is filed for: `first` to `last`, every
// later year when `last` is 0; not known when `first` is 0 (then any year
// but 0 is taken).
struct IncomeYears {
    int first = 0;
    int last = 0;

    bool known() const { return first != 0; }
    bool serves(int year) const;
    // "od roku 2021", "za rok 2020", "za lata 2019-2020" (empty when not known).
    std::string text() const;
};

// The working date's (`kav_data`) year; 0 when the run has none.
int workingYear();

// The years whose payroll the amounts of a run come from: the algorithm
// rows count their years from the working date (`kav_data`), so the
// working date fixes them.  Not known (first 0) when there is no row.
struct AmountYears {
    int first = 0;
    int last = 0;
    std::string workingDate;  // dd.mm.yyyy, for the refusal

    bool known() const { return first != 0; }
    bool holds(int year) const { return !known() || (year >= first && year <= last); }
    // "z roku 2022", "z lat 2021-2022".
    std::string text() const;
};

// The years of the rows of the run's open algorithm table (none when it
// is not open), counted from the working date.
AmountYears amountYears();

// The year the amounts come from (the latest of them, or the year before
// the working date when the rows do not say), brought into the years the
// edition is filed for.
int offeredIncomeYear(const IncomeYears& years, const AmountYears& amounts = {});

// Why `year` is refused for an edition filed for `years` (stored notation,
// `formTitle` naming the edition; lines separated by "\n"), empty when it
// is taken: a year the edition is not filed for, a year 0, a year after the
// working date's (its income cannot be declared yet), a year other than
// the one the amounts come from (the form would carry a year its amounts
// are not of).
std::string incomeYearRefusal(const IncomeYears& years, int year, const std::string& formTitle,
                              const AmountYears& amounts = {});

// The run's income-year window: `storedTitle` over it, the prompt
// "Rok uzyskania dochodo`w: ", the year typed into `value` (the input named
// `getName`).  A year refused (incomeYearRefusal, with `amounts`, the years
// of the run's algorithm rows as amountYears() gives them) is told and the
// field is read again.  false after Esc (`value` then as it was).
bool askIncomeYear(const char* storedTitle, rt::Value& value, const char* getName, const std::string& formTitle,
                   const IncomeYears& years, const AmountYears& amounts);

// The same window for the runs that go on after Esc with the year offered
// (the employer's declarations): the year typed, or after Esc the year
// offered when it would be taken; none when it would not (the run ends:
// its form would carry a year refused).
std::optional<int> askIncomeYearOrOffered(const char* storedTitle, const char* getName, const std::string& formTitle,
                                          const IncomeYears& years);

}  // namespace forms
