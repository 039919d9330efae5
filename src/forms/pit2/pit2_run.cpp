// PIT2_06: the run of the PIT-2 statement: its opening, its date of
// filling and its step per employee on the kit's employer walks (OBL_2_1
// all employees, OBL_2_2 a list of keys, OBL_2_3 one employee or the one
// the family's picker stands on).

#include "forms/pit2/pit2_run.h"

#include <ctime>
#include <optional>

#include "db/work_areas.h"
#include "family/screen/family_windows.h"
#include "family/screen/lock_check.h"
#include "family/screen/status_line.h"
#include "forms/kit/box_cells.h"
#include "forms/kit/employer_run.h"
#include "forms/kit/payer.h"
#include "forms/kit/questions.h"
#include "forms/kit/run_opening.h"
#include "forms/kit/run_report.h"
#include "forms/kit/run_skeleton.h"
#include "forms/kit/run_variables.h"
#include "forms/kit/stored_texts.h"
#include "forms/kit/walks.h"
#include "rt/datefmt.h"
#include "rt/error.h"
#include "rt/path.h"
#include "tui/get.h"
#include "tui/read.h"
#include "tui/screen.h"
#include "tui/ui/palette.h"

namespace forms::pit2 {
namespace {

// MAIN selected again after a statement: by its area.
void selectMain() {
    if (db::Table* t = openMainTable()) db::areas().select(t->area());
    else db::areas().select("main");  // refused, naming the alias
}

// The walks' rules of the statements: every employee whose status is not
// 0 (the PIT-2 asks no dismissed question, so the kit's rule leaves the
// dismissed out), the key list from the variable `ky_tab` names, no stop
// key, and in a run of official forms on the Windows printer, after each
// employee's statement, the question whether to go on, its stop the run's.
constexpr WalkRules kWalk{.inclusion = Inclusion::NonZeroStatus,
                          .keyListFrom = KeyListFrom::VariableNamed,
                          .questionAfterOriginal = true,
                          .questionStopsRun = true,
                          .stopKey = false,
                          .stopTestedAfterMove = true};

// The computer's date, not the family's working date: the statement is
// filled in today.
rt::Date systemDate() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return rt::Date::fromYmd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

// The date of filling; false after Esc.
bool askFillingDate(rt::Value& date) {
    ui::SetGuard colours(38);
    family::screen::FamilyWindow window(-2, 11, 9, 14, 70, "Wprowadz` dane", 38);
    const std::string prompt = display("Data wypel`nienia deklaracji: ");
    tui::screen().say(13, 20, prompt);
    tui::GetList list;
    list.add(tui::Get::bind(13, 20 + static_cast<int>(prompt.size()) + 1, date, "data_wyp", "@D"));
    list.display();
    // The date offered is the computer's, not the working date: the clerk
    // is told where it comes from.
    family::screen::StatusGuard keys(display("Proponowana data z zegara komputera.  Enter-Zatwierdz`  Esc-Rezygnacja"));
    tui::readModal(list);
    return lastKey() != kEsc;
}

}  // namespace

void runPit2(const StatementEdition& e, const rt::Value& oryginalArg) {
    FormRun form(e.formCode, originalAsked(oryginalArg));
    RunContext& context = form.context();
    const bool oryginal = context.original;
    if (family::screen::refuseLockedEntry(2)) return;
    if (oryginal && runvar::p_lpt().num() != 10) {
        storedMessage(lines({"Brak mox`liwos`ci wydruku deklaracji oryginalnych", "przy wyborze portu drukarki LPT.",
                             "Nalex`y zmienic` go w parametrach wydruku na Win GDI"}));
        return;
    }
    // The walk keeps listings of its own.
    if (!form.openRun(kStatementTables, {.functionTables = true})) return;
    db::Table& main = mainTable();
    db::areas().select("main");
    main.clearRelations();
    main.setRelation(db::areas().areaOf("main_2"), main.compile("nr_prac"));

    runvar::dane().declare(rt::Value::array(std::vector<rt::Value>(e.cells, rt::Value(std::string()))));
    declareDeviceVariables("rozlicz ");
    rt::Value fillingDate(systemDate());
    if (!askFillingDate(fillingDate)) return;

    for (size_t i = 1; i <= e.cells; ++i) setCell(i, std::string());
    // The name as the table holds it: the printers show "&" for a stored
    // "&amp;".
    setCell(cells::kPlantName, plantLongName(e.blankSecondLine));
    rt::Date filled = fillingDate.isDate() ? fillingDate.asDate() : rt::Date();
    setCell(cells::kFillingDate, oryginal ? rt::Value(filled) : rt::Value(rt::dtoc(filled)));

    // Every statement's text print comes from the same template: it is
    // looked at once in the run, not once per employee.  (The official
    // forms are each wanted on paper before the next question, so their
    // run keeps no listings: those would defer them to the walk's end.)
    std::optional<rt::CachedListings> listings;
    if (!oryginal) listings.emplace();
    // A statement that did not come out is the report's; a stop of the
    // whole run asked at its page chooser leaves the protected block, the
    // employee at hand named as the one it stopped at.
    const EmployeeStep statement = [&context, &e] {
        try {
            // A form not printed is the run's record's, with why.
            if (!printStatement(e, context.original) && !context.original)
                context.report().passOver(PassOver::NoForm, "zrezygnowano z wydruku");
        } catch (const rt::Break&) {
            context.report().passOver(PassOver::Stopped);
            throw;
        }
        selectMain();
    };
    // The text print goes to one device for the whole walk, under the
    // family's picker too: the picker opens none, and the statements
    // printed there would otherwise go nowhere.
    walkInProtectedBlock(context, !oryginal,
                         [&] { walkRangeThenDeclare(context, statement, kWalk, e.pickerTitle, e.formCode); });
    context.finish();
}

}  // namespace forms::pit2
