/*
 * Positions MAIN on the employees of a run, decides who is taken, holds their locks and asks the
 * clerk between them. The functions share state outside their arguments: the selected work area,
 * MAIN's record and order, and the run variables. walkKeyListOf hands matching records to a
 * callback whose answer steers the walk, while OneEmployee finds a single record and puts the old
 * order back. EmployeeLock looks for locks kept over MAIN when it is built, so an EmployeeBatches
 * has to exist before it for the lock to last to the batch's end.
 */
#include "forms/kit/walk_support.h"

#include "family/screen/official_form_front.h"

#include <algorithm>
#include <cctype>

#include "db/field_list.h"
#include "db/work_areas.h"
#include "family/payroll.h"
#include "forms/kit/questions.h"
#include "forms/kit/run_opening.h"
#include "forms/kit/run_variables.h"
#include "forms/kit/table_fields.h"
#include "rt/codepage.h"
#include "rt/eval.h"
#include "rt/text.h"
#include "tui/ui/box_text.h"

namespace forms {

bool included(Inclusion rule, bool dismissed) {
    // Asked for every employee: read by its position.
    static const db::FieldList statusField("main", {"status"});
    // Status -1 is taken at once under NonZeroStatus, but under PositiveStatus it falls through to
    // the run's answer, as status 0 does under both rules.
    const double status = statusField.number(0);
    if (status > 0 || (rule == Inclusion::NonZeroStatus && status < 0)) return true;
    return dismissed;
}
namespace {

std::string upper(std::string s) {
    // The cast to unsigned char matters: toupper is undefined for the negative values that letters
    // above 127 can have as plain char.
    for (auto& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

}  // namespace

void selectKeyListOrder(db::Table& table, const std::string& index) {
    if (index.empty() || table.setOrder(std::string_view(index))) return;
    const std::string want = upper(rt::trim(index));
    // Reached when no order has that name. Orders count from 1 and an empty key ends them; case
    // and outer blanks are ignored, so "nr_prac " finds NR_PRAC. Without a match nothing is
    // selected here.
    for (int n = 1; !table.orderKey(n).empty(); ++n)
        if (upper(rt::trim(table.orderKey(n))) == want) {
            table.setOrder(n);
            return;
        }
}

namespace {

// The list for the next key, read afresh: the routine may change it.
rt::Value keyList(const std::string& listText, KeyListFrom from) {
    // Blank text is not evaluated. It gives an empty value, as an unknown variable does below, and
    // the walk ends on a value that is no array.
    if (from == KeyListFrom::Expression) return rt::isBlank(listText) ? rt::Value() : rt::evaluate(listText);
    rt::Value* list = listText.empty() ? nullptr : rt::vars().find(listText);
    return list ? *list : rt::Value();
}

}  // namespace

void walkKeyListOf(db::Table& main, const std::function<KeyListStep()>& visit, KeyListFrom from) {
    db::areas().select("main");
    std::string index = runvar::ky_index().text();
    selectKeyListOrder(main, index);
    db::Expression keyExpr;
    if (!index.empty()) keyExpr = main.compile(index);
    std::string listName = runvar::ky_tab().text();
    for (size_t i = 1;; ++i) {
        rt::Value list = keyList(listName, from);
        // Position i counts from 1 and is tested against the list as it is now: with three keys
        // the walk returns at i = 4, or at i = 2 if the visit to the first key cut the list to
        // one.
        if (!list.isArray() || i > list.asArray().size()) return;
        rt::Value key = list.asArray()[i - 1];
        db::areas().select("main");
        main.seek(key, false);
        // Tested before every visit, so a key that is not found gives no visits, and neither does
        // an empty ky_index, which leaves keyExpr unset.
        auto sameKey = [&]() {
            if (main.eof() || !keyExpr) return false;
            rt::Value k = keyExpr.fn();
            return k.isText() && key.isText() ? k.asText() == key.asText() : k.identical(key);
        };
        while (sameKey()) {
            KeyListStep step = visit();
            if (step == KeyListStep::Stop) return;
            // MAIN is not moved, but the key is tested again, so a record whose key the visit
            // changed is not repeated.
            if (step == KeyListStep::Again) continue;
            // The visit may have left another area selected.
            db::areas().select("main");
            main.skip(1);
            if (step == KeyListStep::NextThenStop) return;
        }
    }
}

OneEmployee::OneEmployee(db::Table& main) : main_(main), order_(main.order()) {
    db::areas().select("main");
    main.setOrder(1);
    // With ky_zakres 4 MAIN is not repositioned, since the record it stands on is the answer.
    if (runvar::ky_zakres().num() != 4) {
        main.goTop();
        rt::Value* key = runvar::ky_tab().find();
        if (!key || !main.seek(*key, false)) return;
    }
    found_ = !main.eof();
}

OneEmployee::~OneEmployee() { main_.setOrder(order_); }

EmployeeBatches::EmployeeBatches(db::Table& main, std::initializer_list<const char*> alsoRead)
    : employeeLocks_(main), begun_(std::chrono::steady_clock::now()) {
    // MAIN and every table below it along relations, each once.
    std::vector<db::Table*> tables{&main};
    auto add = [&tables](db::Table* t) {
        if (t && std::find(tables.begin(), tables.end(), t) == tables.end()) tables.push_back(t);
    };
    // Goes by index because add() lengthens the vector during the loop. Skipping tables already
    // listed ends circular relations. The limit of 16 is tested before a table's relations are
    // read, so these may carry the count past it.
    for (size_t i = 0; i < tables.size() && tables.size() < 16; ++i)
        for (size_t r = 0; r < tables[i]->relationCount(); ++r) add(db::areas().at(tables[i]->relationArea(r)));
    for (const char* alias : alsoRead) add(db::areas().find(alias));
    for (db::Table* t : tables) batches_.push_back(std::make_unique<db::ReadBatch>(*t));
}

EmployeeBatches::~EmployeeBatches() = default;

void EmployeeBatches::next() {
    const auto now = std::chrono::steady_clock::now();
    // The batch goes on only while both limits hold: the 64th call ends it, or an earlier one that
    // comes 2 ms or more after its start. Time is looked at only here, so one long employee can
    // outlast it.
    if (++employees_ < kEmployees && now - begun_ < std::chrono::milliseconds(kMilliseconds)) return;
    for (auto& b : batches_) b->giveBack();
    writes_.giveBack();
    employeeLocks_.giveBack();
    employees_ = 0;
    begun_ = now;
}

int askNextAgainOrStop() {
    std::string status = family::employmentStatusText(static_cast<int>(fieldNum("main", "status")));
    return askChoice("Czy drukowac` deklaracje` dla kolejnego pracownika ?", {"Tak", "Powto`rz", "Przerwij"}, 1, false,
                     lines({"Poprzednio drukowana deklaracja dla pracownika:",
                            fieldTrim("main", "imie") + " " + fieldTrim("main", "nazwisko") + ". Status: " + status}));
}

// Esc (0) and "Przerwij" (3) both stop the report. An already stopped report gives 1, so the
// caller must test the stop itself.
int askNextAfterEmployee(RunReport& report) {
    if (report.stopped()) return 1;
    const int answer = askNextAgainOrStop();
    if (answer == 0 || answer == 3) report.stop();
    return answer;
}

bool originalsOnWindowsPrinter(const RunContext& context) { return runvar::p_lpt().num() == 10 && context.original; }

// The inner block ends the employee's EmployeeFiles before the question is put, and a repeat opens
// a new one. True also comes back when nothing was asked.
bool stepThenAskNext(RunReport& report, const std::function<void()>& step, const std::function<bool()>& asks) {
    for (;;) {
        {
            // The files the step writes are his.
            EmployeeFiles his;
            step();
        }
        if (!asks()) return true;
        const int answer = askNextAfterEmployee(report);
        if (answer == 2) continue;
        return answer == 1;
    }
}

EmployeeLock::EmployeeLock() {
    db::WorkAreas& w = db::areas();
    db::Table* main = openMainTable();
    if (!main || main->eof()) return;
    w.select(main->area());
    // Under a walk's batches the lock stays to the batch's end; else it is
    // the family's _REC_LOCK on the area just selected.
    kept_ = db::KeptRecordLocks::over(*main);
    if (kept_) kept_->lockCurrent();
    else main->rlock();
    main_ = main;
}

// Kept locks are only told that the work on this employee ended; a plain lock is released now. If
// the constructor found no employee, both pointers are null and nothing happens.
EmployeeLock::~EmployeeLock() {
    if (kept_) kept_->endWork();
    else if (main_) main_->unlock();
}

void putFilesOnDisk(document::SyncBatch& files) {
    family::screen::finishOfficialForms();
    // A failure is shown to the clerk, a heading first and then the lines of the message, but it
    // is not returned, so the caller goes on as after a success.
    if (rt::Status flushed = files.flush(); !flushed) {
        // A file's path cut from its start, so that its name shows.
        std::vector<rt::Value> shown{rt::Value("Bl`a`d zapisu utworzonych pliko`w na dysk:")};
        for (const std::string& l : ui::failureLines(flushed.message())) shown.emplace_back(rt::toBackquote(l));
        storedMessage(rt::Value::array(std::move(shown)));
    }
}

}  // namespace forms
