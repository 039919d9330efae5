#pragma once
// One employee's information of the PIT-11 (OLD_DRUKUJ): the box amounts
// (the edition's own mapper), then the taxpayer's data with the checks,
// then the output (official form, text print or e-declaration), all
// sharing one job record.

#include <array>
#include <initializer_list>
#include <span>
#include <string>

#include "document/text_template.h"
#include "forms/kit/annual_run.h"
#include "forms/kit/other_income.h"
#include "forms/kit/pdf_copies.h"
#include "forms/kit/run_report.h"
#include "forms/kit/taxpayer_residence.h"
#include "forms/pit11/pit11_edition_table.h"
#include "rt/money.h"
#include "rt/value.h"

namespace forms::pit11 {

inline constexpr int kRows = 19;  // income rows of editions 25 to 27; older editions use fewer

// The employee's amounts as the engine gives them (złoty with grosze, not
// rounded); the income rows counted from 1.
struct BoxAmounts {
    using Row = std::array<rt::Money, kRows + 1>;  // [0] unused
    // Each row's income, costs, income less costs (never below zero),
    // advance and exempt income.
    Row income{}, costs{}, netIncome{}, advances{}, exemptIncome{};
    // The social contributions, then the health ones: of rows E1.1, E4,
    // E5, E7_1 and E8, of the under-26 rows, and on the exempt incomes of
    // boxes 87 and 88.
    rt::Money social, socialUnder26, socialOnExempt, health, healthUnder26, healthOnExempt;
    // The exempt revenue of key "251  " (code 25 of the older sets), the
    // stipends, the exempt income from employment and from mandates, and
    // those two together.
    rt::Money exemptUnderCode25, exemptStipends, exemptEmployment, exemptMandates, exemptEmploymentAndMandates;
    // Row F: the amounts of its three named kinds and the total of every
    // kind, and the three kinds' names.
    std::array<rt::Money, 4> rowFAmounts{};
    std::array<std::string, 3> rowFNames{};
    // The rows' totals; the advances each rounded to whole złoty first.
    rt::Money incomeTotal, costsTotal, roundedAdvancesTotal, exemptIncomeTotal;
    bool groszeInAdvances = false;
};

// Computes every amount of the employee on whom MAIN stands (KWOTA of the
// run's engine, or of a fresh one outside a run).
BoxAmounts computeAmounts();

// Whether every amount the form carries is zero: the income, costs and
// exempt income of each row, each advance as the form rounds it, the
// contributions, the exempt revenue, stipends and income, and the other
// incomes.  Only such an employee is left without a form when the run
// makes none for zero amounts: one paid anything, exempt or not, must get
// his information.
bool carriesNoAmount(const BoxAmounts& a);

// What a run keeps for itself from one employee to the next; nothing
// reads it by name.
struct RunState {
    // The run's context; none for a routine reached outside a run.
    RunContext* context = nullptr;
    // Its report (every employee passed over and why); none outside a run.
    RunReport* report() const { return context ? &context->report() : nullptr; }
    // The run's stop and the warnings let pass: the context's; outside a
    // run the routine keeps its own.
    void stop() {
        if (context) context->stop();
        else ownStop_ = true;
    }
    bool stopped() const { return context ? context->stopped() : ownStop_; }
    void passWarning() {
        if (context) context->passWarning();
        else ownWarning_ = true;
    }
    bool warningPassed() const { return context ? context->warningPassed() : ownWarning_; }
    // What the run's questions settled (outside a run: nothing).
    bool original() const { return context && context->original; }
    bool filesOnly() const { return context && context->filesOnly(); }
    int year() const { return context ? context->year : 0; }
    std::string employeeWindow;  // `okno`: the routine's employee window
    int pdfChoice = 0;           // `wybor_pdf`: the answer to the continuous-PDF question
    int extraData = 0;           // `sposob`: 1 the foreign contributions are asked for, 2 not
    bool zeroForms = false;      // `czy_zerowe`: forms are made for all amounts zero too
    int infoNumber = 1;          // `nr_info`: the information's number, 1 to 99
    // The country dictionary and the names found in it so far.
    annual::Countries countries{"s"};
    // The PDF copies written so far, and the clerk's answer about those
    // of earlier runs.
    PdfCopies pdfCopies;

    // The state of the run in progress; nullptr outside a run.
    static RunState* current();

private:
    bool ownStop_ = false, ownWarning_ = false;
};

// The run's state for the life of the scope (a run inside a run keeps its
// own, and the outer one is current again after it).
class RunScope {
public:
    RunScope();
    ~RunScope();
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
    RunState& state() { return state_; }

private:
    RunState state_;
    RunState* outer_;
};

struct EmployeeJob {
    // The run's state; a job made outside a run keeps one of its own.
    RunState& run() { return outer ? *outer : own; }
    const RunState& run() const { return outer ? *outer : own; }
    RunState* outer = RunState::current();
    RunState own;

    const Pit11Edition* edition = nullptr;
    bool correction = false;  // the forms correct those filed before
    int area = 0;             // the work area current on entry
    // What the checks of the taxpayer's data found missing (the income
    // period among them): the form is made where nothing is.
    annual::PersonChecks checks;
    std::string idCaption;                   // `dopisek_120`: the text print's caption of cell 120
    rt::Money foreignSocial, foreignHealth;  // the foreign contributions typed
    BoxAmounts amounts;
    // The income period of an edition that prints one (MAIN_2 `data_r` and
    // `data_z`); `periodKnown` false when a date is missing.
    rt::Date periodFrom, periodTo;
    bool periodKnown = true;
};

// The income period of an edition that prints one, from the employee's
// tax data: a missing date is told (the start first, only one message),
// and the checks then leave him without a form.  The year's cell is
// emptied.
void readIncomePeriod(EmployeeJob& job);

// The income period's cells 2 and 3 of an edition that prints one, put
// into the box vector for the official form and taken out again after it
// (the routine fills every other cell by the numbering of edition 18,
// which has the year alone in cell 2).  The text print takes the same
// cells from a copy (`periodPrintCells`).
class PeriodCells {
public:
    PeriodCells(const EmployeeJob& job, bool original);
    ~PeriodCells();
    PeriodCells(const PeriodCells&) = delete;
    PeriodCells& operator=(const PeriodCells&) = delete;

private:
    bool inserted_ = false;
};

// The text print's cells of an edition with the income period: a copy of
// the box vector numbered as PeriodCells numbers it.
rt::Array periodPrintCells(const EmployeeJob& job);

// The box amounts: amounts into the cells, the grosze warning, the
// signatories, the tax office and the purpose (editions 25 to 27; before them the
// five-character keys by the edition's layout).
void boxAmountsStage(EmployeeJob& job);
void oldKeyAmountsStage(EmployeeJob& job);
// The contribution and income-less-costs cells, after the foreign
// contributions were asked for.
void contributionCells(const EmployeeJob& job);
void oldKeyContributionCells(const EmployeeJob& job);

// What the box amounts of every edition share.  Row F from the breakdown
// of its key: three named rows and the total of every kind.
void takeRowF(BoxAmounts& a, const OtherIncome& other);
// Whether an advance has grosze: the rows `rows` first, then each of
// `parts` (the advances one row adds up) on its own, so that halves that
// add up to whole złoty still show.
bool groszeInAdvances(const BoxAmounts& a, std::initializer_list<int> rows, std::span<const rt::Money> parts);
// The totals of rows 1 to `rows`.
void addRowTotals(BoxAmounts& a, int rows);
// Row F's cells: its names, its amounts, its total, the row before it
// empty.
void rowFCells(rt::Array& d, const BoxAmounts& a);
// The grosze warning.
void warnAboutGrosze(RunState& run, const BoxAmounts& a);
// The taxpayer's data, after the box amounts: the employee window, the
// all-zero skip, taxpayer data, checks.
// Returns false when the routine leaves early (`result` then holds what it
// returns: true after the all-zero skip, nil when the countries table could
// not be opened).
bool taxpayerStage(EmployeeJob& job, rt::Value& result);
// How the edition fills the taxpayer's residence part.
annual::ResidenceRules residenceRulesOf(const Pit11Edition& edition);
// The output, after the taxpayer's data passed: the routine's result.
bool outputStage(EmployeeJob& job);

// The employee passed over, in the run's report when there is one.
void passOver(EmployeeJob& job, PassOver why, std::string_view detail = {});

// OLD_DRUKUJ: the whole routine for the employee on whom MAIN stands.
rt::Value employeeInformation(const Pit11Edition& edition, bool correction);

}  // namespace forms::pit11
