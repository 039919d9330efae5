#pragma once
// DRUK_DEKLAR of the PIT-4R: one employee's month-by-month amounts of the
// algorithm keys added into the run's monthly arrays, the employee counted
// as a taxpayer in the months with income or an advance, a period longer
// than a year stopping the run, grosze in an advance asked about once.
// The keys and what they feed are a table per set of editions.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/pit4r/monthly.h"

namespace forms::pit4r {

enum class Target { None, Zalicz1, Zalicz2, Zalicz4, Zalicz5, Podat6, Nadpl7, Zalicz9, Zalicz10 };

// One step of the summing: its keys, asked in turn and added together.
struct SumStep {
    std::vector<std::string> keys;
    Target target = Target::None;
    bool monthFlags = false;     // months with an amount above 0 count the taxpayer
    bool countTaxpayer = false;  // the step that counts (after its flags)
    bool groszeTest = false;
    bool twelveCheck = true;     // a result longer than twelve months stops the run
    int row = 0;                 // the form's row the stop message names
    const char* what = nullptr;  // "(podstawa podatku)", "(podatek)" or none in the message
};

enum class KeySet { Editions05to07, Edition08, Editions09to11 };
const std::vector<SumStep>& sumSteps(KeySet set);

struct SumOutcome {
    bool tooLong = false;   // a period longer than twelve months: the run stops
    int row = 0;            // the row named in the message
    const char* what = nullptr;
    bool grosze = false;    // an advance with grosze was met
    bool counted = false;   // the employee counted in some month
};

// The amounts of one key for the current employee (KWOTA2).
using MonthlyFetch = std::function<std::vector<rt::Money>(std::string_view key)>;

// The steps over one employee: adds into `m` and stops at the first key
// whose result is longer than twelve months (what was added before stays).
SumOutcome sumEmployee(const std::vector<SumStep>& steps, const MonthlyFetch& fetch, MonthlyArrays& m);

// The three lines of the stop message (stored notation).
std::vector<std::string> tooLongMessage(int row, const char* what);

// DRUK_DEKLAR for the employee on whom `main` stands, through the run's
// engine: the archive check, the steps, the message or the grosze
// question.  `komunikat` is the run state (0, 1 stop, 2 grosze passed).
void sumCurrentEmployee(const std::vector<SumStep>& steps, MonthlyArrays& m, int& komunikat);

}  // namespace forms::pit4r
