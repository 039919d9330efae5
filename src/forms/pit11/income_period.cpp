// The income period of the PIT-11 editions that print one in place of the
// year (edition 17): read from the employee's tax data (MAIN_2 `data_r`
// and `data_z`), its missing dates told, and its cells put into the box
// vector for the official form and into a copy of it for the text print.

#include <charconv>
#include <cstdio>

#include "db/field_list.h"
#include "forms/kit/box_cells.h"
#include "forms/kit/questions.h"
#include "forms/pit11/employee_routine.h"
#include "forms/pit11/pit11_cells.h"

namespace forms::pit11 {
namespace {

// MAIN_2's fields of the period, found once while the same tables stay
// open.
const db::FieldList& main2Fields() {
    static const db::FieldList f("main_2", {"data_r", "data_z"});
    return f;
}

// The period as the official form's eight digits (day, month, year) or
// as the text print's "dd.mm.yyyy"; the year is that of the end date.
std::string periodCell(rt::Date d, int year, bool original) {
    int ownYear = 0, month = 0, day = 0;
    d.ymd(ownYear, month, day);
    if (day < 0 || month < 0 || year < 0) {
        char buf[48];
        std::snprintf(buf, sizeof buf, original ? "%02d%02d%04d" : "%02d.%02d.%04d", day, month, year);
        return buf;
    }
    // Written by hand: two of them for every employee of a text print.
    std::string s;
    s.reserve(10);
    auto put = [&s](int n, size_t width) {
        char buf[16];
        const size_t len = static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, n).ptr - buf);
        if (len < width) s.append(width - len, '0');
        s.append(buf, len);
    };
    put(day, 2);
    if (!original) s += '.';
    put(month, 2);
    if (!original) s += '.';
    put(year, 4);
    return s;
}

// The period put into `cells` in place of the year: its start in cell 2,
// its end inserted after it as cell 3, the cells from 3 on one further;
// both blank when a date is missing.
void putPeriod(rt::Array& cells, const EmployeeJob& job, bool original) {
    const bool known = job.periodKnown;
    const int year = known ? job.periodTo.year() : 0;
    family::cellOf(cells, 2) = known ? periodCell(job.periodFrom, year, original) : std::string();
    cells.insert(cells.begin() + 2, rt::Value(known ? periodCell(job.periodTo, year, original) : std::string()));
}

}  // namespace

void readIncomePeriod(EmployeeJob& job) {
    const rt::Value from = main2Fields().value(0);
    const rt::Value to = main2Fields().value(1);
    job.periodFrom = from.isDate() ? from.asDate() : rt::Date();
    job.periodTo = to.isDate() ? to.asDate() : rt::Date();
    job.periodKnown = !job.periodFrom.empty() && !job.periodTo.empty();
    setCell(cells::kYear, std::string());
    if (job.periodKnown) return;
    storedMessage(lines({job.periodFrom.empty() ? "Brak informacji o pocza`tku okresu uzyskiwania dochodo`w !"
                                                : "Brak informacji o kon`cu okresu uzyskiwania dochodo`w !",
                         "Uzupel`nij daty w edycji danych dodatkowych pracownika."}),
                  12, 0);
}

// The text print's cells of an edition with the income period: a copy of
// the box vector with the period's start in cell 2 and its end in cell 3,
// the cells from 3 on one further, as PeriodCells numbers them.
rt::Array periodPrintCells(const EmployeeJob& job) {
    rt::Array cells = dane();
    putPeriod(cells, job, false);
    return cells;
}

PeriodCells::PeriodCells(const EmployeeJob& job, bool original) {
    if (!job.edition->incomePeriod) return;
    putPeriod(dane(), job, original);
    inserted_ = true;
}

PeriodCells::~PeriodCells() {
    if (!inserted_) return;
    rt::Array& d = dane();
    d.erase(d.begin() + 2);
    d[1] = std::string();
}

}  // namespace forms::pit11
