#pragma once
// The summing of one employee into the monthly rows of an employer's
// declaration: the month-by-month amounts of the algorithm keys (KWOTA2)
// added into the rows, the employee counted in the months with income or
// an advance, a period longer than a year stopping the run, grosze in an
// amount the form rounds asked about once.  The keys and the rows they
// feed are the form's table.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/kit/monthly_rows.h"
#include "forms/kit/run_report.h"

namespace forms {

// One step of the summing: its keys, asked in turn and added together.
struct SumStep {
    std::vector<std::string> keys;
    size_t into = kNoRow;       // the row the step adds into
    bool monthFlags = false;    // months with an amount above 0 count the taxpayer
    size_t countInto = kNoRow;  // the row that counts the taxpayer (after the flags)
    bool groszeTest = false;
    bool twelveCheck = true;     // a result longer than twelve months stops the run
    int row = 0;                 // the form's row the stop message names
    const char* what = nullptr;  // "(podstawa podatku)", "(podatek)" or none in the message
};

struct SumOutcome {
    bool tooLong = false;  // a period longer than twelve months: the run stops
    int row = 0;           // the row named in the message
    const char* what = nullptr;
    bool grosze = false;   // an amount with grosze was met
    bool counted = false;  // the employee counted in some month
};

// Tells the algorithm editor that the steps' keys are read month by month
// (algorithms::addMonthByMonthKey): a form registers its keys at the start.
void registerMonthByMonthKeys(const std::vector<SumStep>& steps);

// The amounts of one key for the current employee (KWOTA2).
using MonthlyFetch = std::function<std::vector<rt::Money>(std::string_view key)>;

// The steps over one employee: adds into `rows` and stops at the first key
// whose result is longer than twelve months (what was added before stays).
// Without `groszeWanted` (the question was answered already) no amount is
// looked at for grosze and `grosze` stays false.
SumOutcome sumEmployee(const std::vector<SumStep>& steps, const MonthlyFetch& fetch, MonthlyRows& rows,
                       bool groszeWanted = true);

// The three lines of the stop message (stored notation); `rowWord` is how
// the form names its rows (" dla wiersza ", " dla rubryki ").
std::vector<std::string> tooLongMessage(const char* rowWord, int row, const char* what);

// The question after grosze were met in an amount the form rounds, asked
// until the clerk let it pass once in the run: yes (the default) stops the
// run; no passes the warning, and the question is not asked again.
void askGroszeStop(RunContext& context);

// The summing for the employee on whom `main` stands, through the run's
// engine: an employee without archive records adds nothing; then the
// steps, the stop message (the run stopped) or the grosze question.  The
// caller's work area is selected again on every way out.
void sumCurrentEmployee(const std::vector<SumStep>& steps, const char* rowWord, MonthlyRows& rows, RunContext& context);
// What the employee on whom `main` stands would add into the row `total`
// makes of the rows (`rowCount` of them), over the twelve months: the
// tax (the advances, the flat-rate tax) a declaration that does not take
// him lacks.  Through the run's engine, asking nothing and stopping
// nothing (a period longer than a year adds what came before it).
rt::Money employeesTotal(const std::vector<SumStep>& steps, size_t rowCount, const RowSum& total);

// The same as the walk's step per employee; `steps`, `rows` and `context`
// outlive the walk.
std::function<void()> summingStep(const std::vector<SumStep>& steps, const char* rowWord, MonthlyRows& rows,
                                  RunContext& context);

}  // namespace forms
