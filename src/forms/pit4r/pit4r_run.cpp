// The run skeleton of the PIT-4R, editions 05 to 11: its questions, the
// payer's cells, the walk of the employees and the final step.

#include "forms/pit4r/pit4r_run.h"

#include <optional>


#include "db/work_areas.h"
#include "family/identifiers.h"
#include "family/layout_names.h"
#include "family/payroll.h"
#include "family/screen/official_form_front.h"
#include "family/table_sets.h"
#include "forms/common/income_year.h"
#include "forms/common/payer.h"
#include "forms/common/run_opening.h"
#include "forms/common/run_skeleton.h"
#include "forms/common/run_support.h"
#include "forms/common/employer_payer.h"
#include "forms/common/employer_run.h"
#include "forms/common/employer_walks.h"
#include "forms/pit4r/cells.h"
#include "forms/pit4r/sums.h"
#include "rt/functions.h"
#include "rt/path.h"
#include "rt/vars.h"
#include "shell/declaration/declaration_writer.h"

namespace forms::pit4r {
namespace {


// The income year: the year the algorithm rows read, brought into the
// edition's years, unless the user types another that is taken (Esc keeps
// the year offered when it is taken, else ends the run).
std::optional<int> askYear(const Pit4rEdition& e) {
    return askIncomeYearOrOffered("Wprowadz` rok, za kto`ry wykonywana jest deklaracja ", "_ROK_",
                                  family::editionName("PIT-4R", e.number), e.years);
}

}  // namespace

PayerCells payerCells(const Pit4rEdition& e) {
    PayerCells c = employerPayerCells();
    c.signerFirst = cell::kSigner;
    c.signerSurname = cell::kSigner + 1;
    c.signerPosition = e.signerPosition ? cell::kSigner + 2 : 0;
    c.covid = cell::kCovid;
    c.covidCount = e.covidCells;
    c.regonInName = e.regonInName;
    return c;
}

namespace {

// The walk of the chosen employees, each summed into the run's rows, and
// the final step from the sums.
void walk(Pit4rRun& run) {
    const std::vector<SumStep>& steps = sumSteps(run.edition.keys);
    auto step = [&run, &steps] {
        int k = runState();
        sumCurrentEmployee(steps, kRowWord, run.months, k);
        setRunState(k);
    };
    // The key list is `ky_tab` evaluated as an expression (the picker puts
    // the name of its variable there).
    walkRangeThenDeclare(step, run.edition.inclusion, KeyListFrom::Expression, "Drukowanie deklaracji PIT-4R",
                         run.oryginal, [&run] { finalStep(run); }, run.edition.formCode);
}

}  // namespace

int runState() { return static_cast<int>(varNum("komunikat")); }
void setRunState(int k) { setVar("komunikat", k); }

void runPit4r(const Pit4rEdition& e, const rt::Value& oryginalArg) {
    FormRun form(e.title);
    RunContext& context = form.context();
    auto& v = rt::vars();
    Pit4rRun run{e, context, oryginalArg.isLogical() && oryginalArg.asBool()};
    v.declarePrivate("oryginal", run.oryginal);
    v.declarePrivate("komunikat", 0);
    v.declarePrivate("czy_algorytm", true);
    v.declarePrivate("czy_korekta", false);
    v.declarePrivate("same_xml", !e.textPrint);
    if (e.correctionKind) v.declarePrivate("rodz_korekty", false);
    v.declarePrivate("_kod_us");
    v.declarePrivate("kwota_zpchr", 0);
    v.declarePrivate("_kod_kraju");
    rt::Value blankLine(std::string(60, ' '));
    if (e.justification) v.declarePrivate("tabed1", rt::Value::array({blankLine, blankLine, blankLine}));

    if (!run.oryginal && !e.textPrint && declarationsSwitchedOff()) return;
    // The official form is printed once, after the walk: its blank is
    // drawn meanwhile, from the start of the run.
    if (run.oryginal) family::screen::prepareDeclaration(e.formCode);
    if (!form.openRun(kEmployerTables, {.declarations = true})) return;
    v.declarePrivate("dane", rt::Value::array(std::vector<rt::Value>(static_cast<size_t>(e.cells), rt::Value(std::string()))));

    const std::optional<int> asked = askYear(e);
    if (!asked) return;
    const int year = *asked;
    setCell(cell::kYear, padLeft(std::to_string(year), 4));

    if (!askEmployerPurpose(e.justification, e.correctionKind ? cell::kCorrectionKind : 0)) return;
    fillPayerCells(payerCells(e), payerIsNaturalPerson(year));
    askDismissedEmployees("PIT-4  ");
    const bool device = !run.oryginal && varNum("ky_zakres") != 4 && e.textPrint;
    walkInProtectedBlock(context.report(), device, false, [&run] { walk(run); });
    context.finish();
}

}  // namespace forms::pit4r
