/*
 * Deals with annual differences that stand in DANE_WE under this program's own source but under
 * another item than the one now chosen. beforeWalk collects them for the employees the walk will
 * take, atEmployee for the one MAIN stands on; both append to found_ and pass the new entries to
 * settle, which asks the clerk once and removes the rows if he agrees. tell turns found_ into
 * report lines, so it has to come after them.
 */
#include "forms/pit40/other_item_differences.h"

#include <algorithm>
#include <map>

#include "db/work_areas.h"
#include "forms/kit/questions.h"
#include "forms/kit/run_opening.h"
#include "forms/kit/run_variables.h"
#include "forms/kit/stored_texts.h"
#include "forms/pit40/difference_write.h"
#include "rt/text.h"

namespace forms::pit40 {
namespace {

// The items of the rows, each once, in code order: "40" or "40, 42".
std::string itemsOf(const std::vector<family::PayrollInputRow>& rows) {
    std::vector<std::string> items;
    for (const family::PayrollInputRow& r : rows) items.push_back(r.kod);
    // unique drops only neighbours that are equal, hence the sort. Codes compare as text, so "100"
    // would come before "40".
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    std::string s;
    for (const std::string& i : items) s += (s.empty() ? "" : ", ") + i;
    return s;
}

// "pod skl`adnikiem 40" or "pod skl`adnikami 40, 42".
std::string underItems(const std::string& items) {
    // The comma that itemsOf puts between codes tells several from one: "40" takes the singular,
    // "40, 42" the plural.
    return (items.find(',') == std::string::npos ? "pod skl`adnikiem " : "pod skl`adnikami ") + items;
}

// MAIN's record and order as they stood, put back however the look ends.
class MainKept {
public:
    explicit MainKept(db::Table& main) : main_(main), order_(main.order()), rec_(main.recNo()), eof_(main.eof()) {}
    ~MainKept() {
        // The order goes back first, because the bottom sought for a table left at its end is the
        // last record in that order; one skip past it brings back the end state, which has no
        // record to go to.
        main_.setOrder(order_);
        if (eof_) main_.goBottom(), main_.skip(1);
        else main_.goTo(rec_);
    }
    MainKept(const MainKept&) = delete;
    MainKept& operator=(const MainKept&) = delete;

private:
    db::Table& main_;
    int order_;
    uint32_t rec_;
    bool eof_;
};

// "2 pracowniko`w, razem 1 234,00 zl`": the employees of the rows and
// what the rows come to.
std::string employeesAndSum(size_t employees, rt::Money sum) {
    return std::to_string(employees) + (employees == 1 ? " pracownik" : " pracowniko`w") + ", razem " + amountText(sum);
}

std::string numberOnMain(db::Table& main) {
    const rt::Value v = main.get("NR_PRAC");
    return v.isText() ? v.asText() : std::string();
}

}  // namespace

// A row counts only in the employee's open month: with month 3 open, his row of month 2 is left
// out, and so are all his rows when no open month is found.
bool OtherItemDifferences::ofTheirMonth(const family::PayrollInputRow& row) {
    int month = 0, year = 0;
    return family::openInputMonth(row.nrPrac, month, year) && month == row.month && year == row.year;
}

void OtherItemDifferences::beforeWalk(RunContext& context, const WalkRules& rules) {
    if (rt::isBlank(item_)) return;
    // One pass over DANE_WE; only where it finds rows are the employees
    // looked at.
    std::vector<family::PayrollInputRow> rows = family::payrollInputsBesides(item_, family::kOwnInputSource);
    std::erase_if(rows, [](const family::PayrollInputRow& r) { return !ofTheirMonth(r); });
    if (rows.empty()) return;

    db::AreaGuard area;
    db::Table& main = mainTable();
    db::areas().select("main");
    // Declared after the area guard, so it is destroyed first and MAIN is put back before the
    // guard ends.
    MainKept kept(main);
    // The employees the walk will take, by number, with their names.
    std::map<std::string, std::string> taken;
    const auto take = [&] {
        // The same inclusion rule as the walk's, so that rows of employees it would pass over are
        // not touched. A number met twice keeps its first name.
        if (included(rules.inclusion, context.dismissed)) taken.emplace(numberOnMain(main), employeeNamed());
    };
    // The range decides how MAIN is searched: the key list, the one employee, or otherwise a seek
    // for each row's number, which spares reading the whole table.
    switch (static_cast<int>(runvar::ky_zakres().num())) {
        case 2:
            walkKeyListOf(
                main,
                [&] {
                    take();
                    return KeyListStep::Next;
                },
                rules.keyListFrom);
            break;
        case 3: {
            OneEmployee one(main);
            if (one.found()) take();
        } break;
        default:
            main.setOrder(1);
            for (const family::PayrollInputRow& r : rows)
                if (!taken.count(r.nrPrac) && main.seek(rt::Value(r.nrPrac), false)) take();
            break;
    }
    std::map<std::string, Employee> byNumber;
    for (family::PayrollInputRow& r : rows) {
        const auto it = taken.find(r.nrPrac);
        // Rows of employees outside the run's range or inclusion are dropped here and stay in
        // DANE_WE unmentioned.
        if (it == taken.end()) continue;
        Employee& e = byNumber[r.nrPrac];
        e.name = it->second;
        e.rows.push_back(std::move(r));
    }
    // Marks where this call's entries begin, so that settle does not go again over those already
    // dealt with.
    const size_t from = found_.size();
    for (auto& [nr, e] : byNumber) found_.push_back(std::move(e));
    settle(from);
}

// Uses MAIN's current record without moving it, and settles just the one entry it adds.
void OtherItemDifferences::atEmployee() {
    if (rt::isBlank(item_)) return;
    std::vector<family::PayrollInputRow> rows =
        family::payrollInputsBesides(item_, family::kOwnInputSource, numberOnMain(mainTable()));
    std::erase_if(rows, [](const family::PayrollInputRow& r) { return !ofTheirMonth(r); });
    if (rows.empty()) return;
    found_.push_back({employeeNamed(), std::move(rows), {}});
    settle(found_.size() - 1);
}

void OtherItemDifferences::settle(size_t from) {
    if (from >= found_.size()) return;
    // The answer is kept in remove_: the first call that finds rows asks, with its own employees
    // and sum, and later calls follow that answer without a question.
    if (!remove_) {
        std::vector<family::PayrollInputRow> all;
        rt::Money sum;
        for (size_t i = from; i < found_.size(); ++i)
            for (const family::PayrollInputRow& r : found_[i].rows) {
                all.push_back(r);
                sum += r.amount;
            }
        const std::string count = employeesAndSum(found_.size() - from, sum);
        remove_ =
            askYesNo(false, "Czy usuna`c` te ro`x`nice z DANE_WE ?",
                     lines({"W DANE_WE sa` ro`x`nice roczne zapisane wczes`niej przez ten program",
                            underItems(itemsOf(all)) + " (teraz wybrany jest " + rt::trim(item_) + "):", count + ".",
                            "Lista pl`ac mogl`a je jux` wypl`acic`; pozostawione wypl`aci",
                            "obok ro`x`nic skl`adnika " + rt::trim(item_) + "."}));
    }
    // After a refusal the removed lists stay empty, which tell reads as rows left on purpose.
    if (!*remove_) return;
    for (size_t i = from; i < found_.size(); ++i)
        for (const family::PayrollInputRow& r : found_[i].rows)
            found_[i].removed.push_back(
                family::removePayrollInput(r.kod, r.nrPrac, family::kOwnInputSource, r.month, r.year).outcome);
}

void OtherItemDifferences::tell(RunReport& report) const {
    if (found_.empty()) return;
    size_t employees = 0;
    rt::Money sum;
    for (const Employee& e : found_) {
        bool counted = false;
        for (size_t i = 0; i < e.rows.size(); ++i) {
            const family::PayrollInputRow& r = e.rows[i];
            const std::string what = amountText(r.amount) + " zapisana` wczes`niej " + underItems(r.kod);
            using Outcome = family::RemovedInput::Outcome;
            // No outcome means that the clerk chose to keep the rows, as opposed to a removal that
            // was tried.
            const std::optional<Outcome> outcome =
                e.removed.empty() ? std::nullopt : std::optional<Outcome>(e.removed[i]);
            if (outcome == Outcome::NoRow) continue;  // gone meanwhile: nothing of it is left
            const bool removed = outcome == Outcome::Removed;
            if (removed) {
                report.passOverLater(e.name, PassOver::EarlierDifference, "usunie`to ro`x`nice` " + what);
            } else if (const std::string why = outcome ? whyRowStays(*outcome) : std::string(); !why.empty()) {
                report.passOverLater(e.name, PassOver::EarlierDifference,
                                     "nie usunie`to ro`x`nicy " + what + ": " + why);
            } else {
                report.passOverLater(e.name, PassOver::EarlierDifference,
                                     "pozostawiono dla listy pl`ac ro`x`nice` " + what);
            }
            // Whatever still stands in DANE_WE goes into the closing sum. With rows of 100 and 50,
            // the first removed and the second locked, the sum grows by 50 and the employee counts
            // once.
            if (!removed) {
                sum += r.amount;
                counted = true;
            }
        }
        employees += counted;
    }
    // When every row was removed or had gone, no closing note is made.
    if (employees > 0)
        report.note("W DANE_WE pozostaja` ro`x`nice pod innym skl`adnikiem nix` " + rt::trim(item_) + ": " +
                    employeesAndSum(employees, sum) + ".");
}

}  // namespace forms::pit40
