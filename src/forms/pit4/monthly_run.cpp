// The runs of the PIT-4 and the PIT-4 DW on the kit's employer skeleton
// (runEmployer): the settlement month and the archive month, the PFRON
// amount, the step per employee and the final step.

#include "forms/pit4/monthly_run.h"

#include "db/field_list.h"
#include "db/work_areas.h"
#include "family/screen/dictionaries.h"
#include "family/screen/family_windows.h"
#include "family/text_helpers.h"
#include "forms/kit/box_cells.h"
#include "forms/kit/employer_run.h"
#include "forms/kit/engine_in_use.h"
#include "forms/kit/monthly_sums.h"
#include "forms/kit/questions.h"
#include "forms/kit/run_opening.h"
#include "forms/kit/run_variables.h"
#include "forms/kit/run_windows.h"
#include "forms/kit/stored_texts.h"
#include "forms/kit/walks.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/text.h"
#include "tui/get.h"
#include "tui/read.h"
#include "tui/screen.h"
#include "tui/ui/palette.h"

namespace forms::pit4 {
namespace {

// The amounts of the employee on whom MAIN stands added into `sums`
// through the run's engine, by the keys of the run's year: whether his
// advances carry grosze.
bool addFromEngine(ColumnSums& sums, const MonthlyRun& run) {
    EngineInUse engine;
    const KeySet& keys = run.edition.keysByYear && run.context.year >= 2020 ? currentKeys() : olderKeys();
    return addEmployee(sums, keys, run.edition.groszeWatched,
                       [&engine, who = engine->employee()](std::string_view key) { return engine->amount(who, key); });
}

// A month from the family's period picker under a caption; false when the
// user gave it up.
bool askMonth(const char* storedCaption, int top, int left, int right, int& period) {
    ui::SetGuard colours(38);
    family::screen::FamilyWindow window(-1, top, left, top + 2, right, "", 38);
    tui::screen().say(top + 1, left + 2, display(storedCaption), ui::boldString(38));
    return family::screen::pickPeriod(period);
}

// The PFRON amount typed in its window; an amount the form's box cannot
// hold is refused with the reason and read again (Esc leaves it as it was).
rt::Money askPfron(const MonthlyEdition& e) {
    ui::SetGuard colours(38);
    family::screen::FamilyWindow window(-1, 5, 10, 9, 70, "", 38);
    tui::screen().say(6, 12, display("Wprowadz` kwote` pobranego podatku przekazanego na PFRON"), ui::boldString(38));
    tui::screen().say(7, 12, display("oraz zakl`. fundusz rehabilitacji oso`b niepel`nosprawnych:"),
                      ui::boldString(38));
    // The read puts what was typed into its variable before it is checked:
    // a refused amount left with Esc is not taken.
    rt::Value typed(0);
    tui::GetList list;
    auto get = tui::Get::bind(8, 30, typed, "kwota_zpchr", e.pfronPicture);
    get->valid = [&e](tui::Get& g) {
        const rt::Value value = g.bufferValue();
        if (!value.isNumber()) return true;
        const std::vector<std::string> refusal = pfronRefusal(e, rt::Money::fromDouble(value.asNum()));
        if (refusal.empty()) return true;
        storedMessage(rt::Value::array(std::vector<rt::Value>(refusal.begin(), refusal.end())));
        return false;
    };
    list.add(get);
    list.display();
    {
        InputKeys keys(kOneFieldKeys);
        tui::readModal(list);
    }
    if (typed.isNumber() && pfronRefusal(e, rt::Money::fromDouble(typed.asNum())).empty())
        return rt::Money::fromDouble(typed.asNum());
    return rt::Money();
}

}  // namespace

void runMonthly(const MonthlyEdition& e, const rt::Value& oryginalArg) {
    // The proof is always an original.
    FormRun form(e.formCode, e.output == MonthlyOutput::Proof || originalAsked(oryginalArg));
    RunContext& context = form.context();
    MonthlyRun run{e, context};

    EmployerRun skeleton{.formCode = e.formCode,
                         .cells = e.cells,
                         .declarations = false,
                         .payer = e.payer,
                         .printFile = "PIT-4  ",
                         // DEKL_2 of these runs reads the key list from the
                         // variable `ky_tab` names.
                         .walk = employerWalk(Inclusion::PositiveStatus, KeyListFrom::VariableNamed),
                         .pickerTitle = e.pickerTitle};
    EmployerSteps steps;
    // The settlement month and, unless the algorithms give the period, the
    // archive month; the month and the year into their cells.
    steps.askPeriod = [&run](RunContext& c) {
        const bool fromAlgorithms =
            runvar::pl_czy_alg().flag() && askYesNo(false, "Czy okres dla danych ma byc` brany z algorytmo`w ?");
        runvar::czy_algorytm().set(fromAlgorithms);
        int settlement = 0;
        if (!askMonth("Wybierz miesia`c rozliczeniowy", 5, 23, 55, settlement)) return false;
        if (!fromAlgorithms) {
            int archive = 0;
            if (!askMonth("Wybierz miesia`c archiwum danych pl`acowych", 5, 17, 61, archive)) return false;
            runvar::mies().set(archive);
        }
        family::screen::periodMonthYear(settlement, run.month, c.year);
        setCell(cells::kMonth, family::zeroPadded(run.month, 2));
        setCell(cells::kYear, padLeft(std::to_string(c.year), 4));
        return true;
    };
    steps.beforeWalk = [&run, &e] {
        run.pfron = askPfron(e);
        db::areas().select("main");
    };
    steps.employee = [&run] { addCurrentEmployee(run); };
    steps.declare = [&run] { finalStep(run); };
    steps.dismissedTax = [&run] { return currentEmployeesAdvances(run); };
    runEmployer(form, skeleton, steps);
}

rt::Money currentEmployeesAdvances(const MonthlyRun& run) {
    ColumnSums his;
    addFromEngine(his, run);
    rt::Money sum;
    for (const rt::Money& a : his.advances) sum += a;
    return sum;
}

void addCurrentEmployee(MonthlyRun& run) {
    db::AreaGuard back;
    db::WorkAreas& areas = db::areas();
    db::Table* main = areas.find("main");
    db::Table* archiw = areas.find("archiw");
    if (!main || !archiw) throw rt::Error(rt::fromBackquote("baza pracowniko`w lub archiwum nie jest otwarta"));
    // An employee without any archive record adds nothing and is not counted.
    const int caller = areas.current();
    areas.select("archiw");
    static const db::FieldList number("main", {"nr_prac"});
    if (!archiw->seek(number.value(0), false)) return;
    areas.select(caller);
    ++run.plants[rt::trim(main->textOr("ZAKLAD"))];

    if (addFromEngine(run.sums, run)) askGroszeStop(run.context);
}

}  // namespace forms::pit4
