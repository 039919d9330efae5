// The run skeleton of the PIT-8AR, editions 07 to 10: its questions, the
// payer's cells, the walk of the employees and the declaration step.

#include "forms/pit8ar/pit8ar_run.h"

#include <optional>

#include "family/identifiers.h"
#include "family/payroll.h"
#include "family/screen/official_form_front.h"
#include "family/table_sets.h"
#include "forms/common/employer_payer.h"
#include "forms/common/employer_run.h"
#include "forms/common/employer_walks.h"
#include "forms/common/income_year.h"
#include "forms/common/payer.h"
#include "forms/common/run_opening.h"
#include "forms/common/run_skeleton.h"
#include "forms/common/run_support.h"
#include "rt/path.h"
#include "rt/vars.h"
#include "shell/declaration/declaration_writer.h"

namespace forms::pit8ar {
namespace {

// The income year: the year whose payroll the algorithms read, brought into
// the years the edition is filed for; a year outside them, or another than
// the amounts', is refused with the reason.  Esc keeps the year offered
// when it is taken, else ends the run.
std::optional<int> askYear(const Pit8arEdition& e) {
    return askIncomeYearOrOffered("Wprowadz` rok, za kto`ry wykonywana jest deklaracja ", "_ROK_", e.title, e.years);
}

}  // namespace

PayerCells payerCells(const Pit8arEdition& e) {
    PayerCells c = employerPayerCells();
    c.signerFirst = cell::kSignerFirst;
    c.signerSurname = cell::kSignerSurname;
    c.signerPosition = e.signerPosition ? cell::kSignerPosition : 0;
    c.covid = cell::kCovid;
    c.covidCount = e.covidCells;
    c.regonInName = e.regonInName;
    return c;
}

namespace {

// The walk of the chosen employees, each summed into the run's rows, and
// the declaration step from the sums.
void walk(Pit8arRun& run) {
    const std::vector<SumStep>& steps = sumSteps(run.edition);
    EmployeeStep step = [&run, &steps] {
        int k = static_cast<int>(varNum("komunikat"));
        sumCurrentEmployee(steps, kRowWord, run.months, k);
        setVar("komunikat", k);
    };
    // The key list is the variable whose name `ky_tab` holds.
    walkRangeThenDeclare(step, run.edition.inclusion, KeyListFrom::VariableNamed, "Wydruk deklaracji PIT-8AR",
                         run.oryginal, [&run] { declarationStep(run); }, run.edition.formCode);
}

}  // namespace

void runPit8ar(const Pit8arEdition& e, const rt::Value& oryginalArg) {
    FormRun form(e.title);
    RunContext& context = form.context();
    auto& v = rt::vars();
    Pit8arRun run{e, context, oryginalArg.isLogical() && oryginalArg.asBool()};
    v.declarePrivate("oryginal", run.oryginal);
    v.declarePrivate("_kod_kraju");
    v.declarePrivate("_kod_us");
    v.declarePrivate("komunikat", 0);
    v.declarePrivate("czy_algorytm", true);
    v.declarePrivate("czy_korekta", false);
    rt::Value blankLine(std::string(60, ' '));
    v.declarePrivate("tabed1", rt::Value::array({blankLine, blankLine, blankLine}));
    v.declarePrivate("same_xml", e.textPages == 0);
    if (e.correctionKind) v.declarePrivate("rodz_korekty", false);

    if (!run.oryginal && e.textPages == 0 && declarationsSwitchedOff()) return;
    // The official form is printed once, after the walk: its blank is
    // drawn meanwhile, from the start of the run.
    if (run.oryginal) family::screen::prepareDeclaration(e.formCode);
    if (!form.openRun(kEmployerTables, {.declarations = true})) return;
    v.declarePrivate("dane", rt::Value::array(std::vector<rt::Value>(e.cells, rt::Value(std::string()))));
    v.declarePrivate("_mies", 0);

    const std::optional<int> asked = askYear(e);
    if (!asked) return;
    const int year = *asked;
    setCell(cell::kYear, padLeft(std::to_string(year), 4));

    if (!askEmployerPurpose(e.justification, e.correctionKind ? cell::kCorrectionKind : 0)) return;
    fillPayerCells(payerCells(e), payerIsNaturalPerson(year));
    askDismissedEmployees("PIT-8AR ");
    // The text print goes to a device chosen before the walk (none under
    // the family's picker, nor for the official form).
    const bool device = !run.oryginal && e.textPages > 0 && varNum("ky_zakres") != 4;
    walkInProtectedBlock(context.report(), device, true, [&run] { walk(run); });
    context.finish();
}

}  // namespace forms::pit8ar
