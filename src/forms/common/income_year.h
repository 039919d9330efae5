#pragma once
// The income year of a run: the year offered first and the years an
// edition is filed for, which the prompt holds the clerk to.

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

// The year the algorithm rows read (the year before the working date
// `kav_data`), brought into the years the edition is filed for.
int offeredIncomeYear(const IncomeYears& years);

// Why `year` is refused for an edition filed for `years` (stored notation,
// `formTitle` naming the edition), empty when it is taken: a year the
// edition is not filed for, a year 0, a year after the working date's (its
// income cannot be declared yet).
std::string incomeYearRefusal(const IncomeYears& years, int year, const std::string& formTitle);

// The run's income-year window: `storedTitle` over it, the prompt
// "Rok uzyskania dochodo`w: ", the year typed into `value` (the input named
// `getName`).  A year the edition is not filed for is refused with the
// years it serves (`formTitle` names the edition, stored notation), and the
// field is read again.  false after Esc (`value` then as it was).
bool askIncomeYear(const char* storedTitle, rt::Value& value, const char* getName, const std::string& formTitle,
                   const IncomeYears& years);

}  // namespace forms
