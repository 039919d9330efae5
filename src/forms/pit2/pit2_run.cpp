// PIT2_06: the run of the PIT-2 statement and its walks over the employee
// range (OBL_2_1 all employees, OBL_2_2 a list of keys, OBL_2_3 one
// employee or the one the family's picker stands on).

#include "db/field_list.h"
#include "forms/pit2/pit2_run.h"

#include <ctime>
#include <optional>

#include "db/work_areas.h"
#include "family/fun_tables.h"
#include "family/payroll.h"
#include "family/screen/employee_pickers.h"
#include "family/screen/family_windows.h"
#include "family/screen/lock_check.h"
#include "family/screen/print_front.h"
#include "family/screen/status_line.h"
#include "family/screen/text_page_front.h"
#include "family/table_sets.h"
#include "forms/common/payer.h"
#include "forms/common/run_opening.h"
#include "forms/common/run_report.h"
#include "forms/common/run_skeleton.h"
#include "forms/common/run_support.h"
#include "forms/common/run_variables.h"
#include "forms/common/walk_support.h"
#include "rt/datefmt.h"
#include "rt/error.h"
#include "rt/path.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "tui/get.h"
#include "tui/read.h"
#include "tui/screen.h"
#include "tui/ui/palette.h"

namespace forms::pit2 {
namespace {

// The PIT-2 takes every employee whose status is not 0: it declares no
// `zwolniony`, so the kit's rule leaves the dismissed out.
bool included() { return forms::included(Inclusion::NonZeroStatus); }
// The question after each statement printed on the Windows printer.
bool asksAfterEach() {
    return runvar::p_lpt().num() == 10 && runvar::oryginal().flag();
}

// MAIN selected again after a statement: by its area, found by its alias
// once while the same tables stay open.
void selectMain() {
    static const db::FieldList mainTable("main", {});
    if (db::Table* t = mainTable.table()) db::areas().select(t->area());
    else db::areas().select("main");  // refused, naming the alias
}

// The statement and, when asked, the question after it (only after a
// statement printed): false when the walk is to end.  "Powto`rz" makes the
// same statement again.  A statement that did not come out is the
// report's.
bool statementWithQuestion(RunReport& report, const StatementEdition& e, bool ask) {
    for (;;) {
        const size_t forms = report.officialForms();
        const bool oryginal = runvar::oryginal().flag();
        if (!printStatement(e, oryginal))
            report.passOver(PassOver::NoForm, oryginal ? "formularz nie zostal` zapisany" : "zrezygnowano z wydruku");
        selectMain();
        if (!ask) return true;
        int answer = askNextIfPrinted(report, forms);
        if (answer == 2) continue;
        return answer == 1;
    }
}

// OBL_2_1: every employee in MAIN's order as the set opened it, MAIN and
// MAIN_2 read in batches of a few employees as every walk of all
// employees (their locks are given back before anything waits).
void walkAll(RunReport& report, const StatementEdition& e) {
    db::Table& main = mainTable();
    db::areas().select("main");
    EmployeeBatches batches(main);
    main.goTop();
    while (!main.eof()) {
        // A statement leaves MAIN selected.
        if (included()) {
            if (!statementWithQuestion(report, e, asksAfterEach())) return;
        } else {
            selectMain();
        }
        batches.next();
        main.skip(1);
    }
}

// OBL_2_2: the employees of the key list.
void walkKeyList(RunReport& report, const StatementEdition& e) {
    walkKeyListOf(mainTable(), [&report, &e]() {
        if (included() && !statementWithQuestion(report, e, asksAfterEach())) return KeyListStep::Stop;
        return KeyListStep::Next;
    });
}

// OBL_2_3: one employee (`ky_tab`), or under the picker the one it stands
// on; only under the picker the question follows, and its stop stops the
// picker.
void walkOne(RunReport& report, const StatementEdition& e, bool generator) {
    OneEmployee one(mainTable());
    if (!one.found() || !included()) return;
    if (!statementWithQuestion(report, e, generator && asksAfterEach()) && varIsLogical("___przerwanie"))
        setVar("___przerwanie", true);
}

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
    family::screen::StatusGuard keys(
        display("Proponowana data z zegara komputera.  Enter-Zatwierdz`  Esc-Rezygnacja"));
    tui::readModal(list);
    return lastKey() != kEsc;
}

}  // namespace

void runPit2(const StatementEdition& e, const rt::Value& oryginalArg) {
    FormRun form(e.title);
    auto& v = rt::vars();
    const bool oryginal = oryginalArg.isLogical() && oryginalArg.asBool();
    v.declarePrivate("oryginal", oryginal);
    if (family::screen::refuseLockedEntry(2)) return;
    if (oryginal && varNum("p_lpt") != 10) {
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

    RunContext& context = form.context();
    RunReport& report = context.report();
    v.declarePrivate("dane", rt::Value::array(std::vector<rt::Value>(e.cells, rt::Value(std::string()))));
    declareDeviceVariables("rozlicz ");
    rt::Value& dataWyp = v.declarePrivate("data_wyp", rt::Value(systemDate()));
    if (!askFillingDate(dataWyp)) return;

    for (size_t i = 1; i <= e.cells; ++i) setCell(i, std::string());
    // The name as the table holds it: the printers show "&" for a stored
    // "&amp;".
    setCell(15, plantLongName(e.blankSecondLine));
    rt::Date filled = dataWyp.isDate() ? dataWyp.asDate() : rt::Date();
    setCell(16, oryginal ? rt::Value(filled) : rt::Value(rt::dtoc(filled)));

    // Every statement's text print comes from the same template: it is
    // looked at once in the run, not once per employee.  (The official
    // forms are each wanted on paper before the next question, so their
    // run keeps no listings: those would defer them to the walk's end.)
    std::optional<rt::CachedListings> listings;
    if (!oryginal) listings.emplace();
    family::screen::DeviceScope printDevice;
    try {
        // The text print goes to one device for the whole walk, under the
        // family's picker too: the picker opens none, and the statements
        // printed there would otherwise go nowhere.
        openWalkDevice(printDevice, !oryginal);
        RangeWalks walks;
        walks.all = [&report, &e] { walkAll(report, e); };
        walks.keyList = [&report, &e] { walkKeyList(report, e); };
        walks.one = [&report, &e] { walkOne(report, e, false); };
        walks.pickerStep = [&report, &e] { walkOne(report, e, true); };
        walks.pickerTitle = e.pickerTitle;
        walks.layoutCode = e.formCode;
        walkRange(walks, oryginal);
    } catch (const rt::Break&) {
        // The stop of the whole run from a statement: the device and the
        // tables are closed as on a normal end.
        report.stop();
    }
    printDevice.close();
    context.finish();
}

}  // namespace forms::pit2
