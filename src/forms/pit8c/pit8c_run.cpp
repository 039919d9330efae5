// PIT8C_nn, the rows of `kEditions`: the PIT-8C information (the payer's information on
// a person's other income), on the annual run's skeleton and walks.  Per
// person: the kinds of income of algorithm position " 91  ", the tax chain
// of the annual calculation on no income, the checks and the information
// as an official form or an electronic declaration.
//
// Nothing is written to DANE_WE in any edition: the chain on no income is
// no annual difference (it is the amount MAIN_2 adds to the tax less the
// health contributions), and written as the difference item it would
// replace the real PIT-40 difference of the same employee and period.

#include <array>
#include <optional>

#include "algorithms/run_engine.h"
#include "db/field_list.h"
#include "db/work_areas.h"
#include "family/screen/family_windows.h"
#include "family/screen/lock_check.h"
#include "family/screen/official_form_front.h"
#include "forms/kit/annual_calculation.h"
#include "forms/kit/annual_cells.h"
#include "forms/kit/box_cells.h"
#include "forms/kit/declaration_parts.h"
#include "forms/kit/editions.h"
#include "forms/kit/engine_in_use.h"
#include "forms/kit/form_output.h"
#include "forms/kit/other_income.h"
#include "forms/kit/questions.h"
#include "forms/kit/run_report.h"
#include "forms/kit/run_variables.h"
#include "forms/kit/run_windows.h"
#include "forms/kit/stored_texts.h"
#include "forms/kit/taxpayer_residence.h"
#include "forms/kit/walk_support.h"
#include "forms/pit8c/pit8c_run.h"
#include "rt/error.h"
#include "rt/text.h"

namespace forms::pit8c {
namespace {

using namespace annual;
using namespace annual::cells;
using namespace cells;

// The kinds of income: the non-zero components of the position, in the
// order of its rows, in three rows (the third carries the third and every
// later kind) and the total of them all.
OtherIncome incomeKinds(algorithms::RunEngine& engine) {
    return otherIncome(engine.breakdown(" 91  ", algorithms::Naming::NonZero));
}

// The picker's own range (`ky_zakres` 4 and above) asks no stop question.
bool pickerRange() { return runvar::ky_zakres().num() >= 4; }

void kindCells(const OtherIncome& k) {
    for (size_t i = 0; i < kKinds; ++i) {
        setCell(kFirstKind + 3 * i, rt::trim(k.name[i]));
        setPair(kFirstKind + 1 + 3 * i, k.amount[i]);
    }
    setPair(kKindsTotal, k.total);
}

// The taxpayer's cells 17 to 33 and 120 to 122; the address always as a
// Polish one, whatever the country code.
void taxpayerCells(bool original) {
    // The PESEL, or the NIP where there is none; with neither no form.
    fillIdentificationCells(original);
    // The country code still goes to the declaration as the register has it.
    fillAddressWithoutResidence({.polishCodeWithoutResidence = false});
    fillTaxpayerMarks();
}

// The tax chain of the annual calculation with no income, no advances and
// no typed deductions: cells 90 to 117.
void taxChainCells(algorithms::RunEngine& engine) {
    AnnualInput in;
    in.social = contributions(engine, '6');
    in.health = contributions(engine, '9');
    static const db::FieldList deductions("main_2", {"dokszt", "skladki"});
    in.dokszt = rt::Money::fromDouble(deductions.number(0));
    in.skladki = rt::Money::fromDouble(deductions.number(1));
    fillTaxChainCells(in, calculateAnnual(in, chosenTaxTable()));
}

// The person's official form or e-declaration; none for the person at
// whom the clerk stopped the run, whom the run's window names.
void output(const Pit8cEdition& e, RunContext& context) {
    RunReport& report = context.report();
    if (context.stopped()) {
        report.passOver(PassOver::Stopped);
        return;
    }
    if (context.original) {
        if (e.officialBlankAlways) runvar::pl_wyd_org().set(true);
        setCell(kIdentifier, removeHyphens(cellText(kIdentifier)));
        setCell(kPayerNip, removeHyphens(cellText(kPayerNip)));
        // A form not printed is the run's record's, with why.
        if (printForm(e.formCode, e.title, std::nullopt, {kCompanyName}) == 0)
            checkPrintedNumber(report, NumberCarrier::OfficialForm);
        return;
    }
    if (!declarationWanted(report, true)) return;
    rt::Array& d = dane();
    if (!d.empty() && d.back().isText() && !d.back().asText().empty()) setCell(kCompanyName, d.back());
    writeDeclaration(&report, declarationOf(kForm, e.number), true);
}

// WYDR_OBL_PIT8C: one person, from the lock of the record to the output.
void personRoutine(const Pit8cEdition& e, bool correction, RunContext& context) {
    RunReport& report = context.report();
    db::AreaGuard keepArea;
    EmployeeLock person;
    if (!person) return;  // past the last record there is no person

    std::optional<family::screen::FamilyWindow> window;
    openPersonWindow(window);

    EngineInUse engine;

    const OtherIncome kinds = incomeKinds(*engine);
    if (kinds.total.isZero()) {
        static const std::string question = "Wszystkie kwoty zerowe! Czy przerwac` dla wszystkich?";
        const bool stop = !pickerRange() && askYesNo(false, question);
        // Skipped: nothing is made for the person, nor, at "Tak", for
        // anyone after him.
        report.passOver(PassOver::AllZero);
        if (stop) {
            context.stop();
            report.passOver(PassOver::Stopped);
        }
        return;
    }
    kindCells(kinds);
    static const db::FieldList office("skarbowy", {"nazwa", "kod_urzedu"});
    setCell(kTaxOffice, std::string(office.trimmed(0)));
    context.officeCode = std::string(office.text(1));
    setCell(kPurpose, tick(correction ? 2 : 1));
    if (lastKey() == kEsc && askStop(context, kStopQuestion)) window.reset();
    taxpayerCells(context.original);
    taxChainCells(*engine);
    static const db::FieldList costs("main_2", {"koszty"});
    fillCostOption(static_cast<int>(costs.number(0)));

    const PersonChecks checks = personChecks(true, true);
    const bool checksPassed = checks.passed();
    if (!checksPassed) {
        checks.passOver(report);
        askStopAfterFailedChecks(context);
    }
    if (checksPassed) output(e, context);
    // A stop asked for at him ends the walk after him (the walk reads the
    // run's stop).
}

}  // namespace

const Pit8cEdition& pit8cEdition(int number) {
    if (const Pit8cEdition* e = findEdition(kEditions, number)) return *e;
    throw rt::Error("PIT-8C: no edition " + std::to_string(number));
}

void runPit8c(const Pit8cEdition& e, const rt::Value& oryginal) {
    // The official form is printed person after person: its blank is drawn
    // meanwhile, from the start of the run, so that the first print finds
    // it ready.
    auto prepareBlank = [&e](RunContext& context) {
        if (context.original) family::screen::prepareDeclaration(e.formCode);
    };
    if (family::screen::refuseLockedEntry(2)) return;
    FormRun form(e.formCode, originalAsked(oryginal));
    annual::runAnnual(form, e.run,
                      {[&e](RunContext& context, bool k) { personRoutine(e, k, context); }, prepareBlank, {}});
}

}  // namespace forms::pit8c
