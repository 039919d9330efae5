/*
 * Adds, combines and lays out rows of twelve monthly amounts. Sums and the remuneration are
 * computed on exact Money values, and conversion to double waits until rowsIntoCells or toNumbers.
 * Rows are reached through a checked index, so a row number outside the table throws instead of
 * touching other memory.
 */
#include "forms/kit/monthly_rows.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "family/amounts.h"
#include "rt/codepage.h"
#include "rt/error.h"

namespace forms {

void addInto(Months& target, const std::vector<rt::Money>& amounts) {
    for (size_t i = 0; i < amounts.size() && i < target.size(); ++i) target[i] += amounts[i];
}

// Each month is summed in a local before it is stored, so the target may also be one of its own
// source rows.
void computeRowSum(MonthlyRows& rows, const RowSum& sum) {
    for (size_t i = 0; i < 12; ++i) {
        rt::Money v;
        for (size_t r : sum.plus) v += rows[r][i];
        for (size_t r : sum.minus) v -= rows[r][i];
        rows[sum.target][i] = v;
    }
}

rt::Money remuneration(rt::Money due) {
    int64_t g = due.grosze();
    if (g <= 0) return {};
    // g grosze x 0.003 = 3g / 100000 złoty, rounded half up.
    if (g > (INT64_MAX - 50000) / 3) throw rt::Error(rt::fromBackquote("nalex`na kwota poza zakresem kwot"));
    // The bound above keeps 3 * g + 50000 within int64_t. 166.67 is 16667 grosze, giving 100001 /
    // 100000 = 1; 166.66 gives 99998 and so 0.
    return rt::Money::fromZloty((3 * g + 50000) / 100000);
}

bool computeRemuneration(MonthlyRows& rows, size_t from, size_t target) {
    bool any = false;
    for (size_t i = 0; i < 12; ++i) {
        rows[target][i] = remuneration(rows[from][i]);
        if (rows[target][i] > rt::Money()) any = true;
    }
    return any;
}

double roundedCell(rt::Money amount) { return static_cast<double>(family::roundForForm(amount, 1).zloty()); }
double roundedNotBelowZero(rt::Money amount) { return std::max(roundedCell(amount), 0.0); }

namespace {

// Cells count from 1; 0 is refused because cell - 1 would wrap around.
void put(rt::Array& dane, size_t cell, double v) {
    if (cell == 0 || cell > dane.size()) throw rt::Error("the box vector has no cell " + std::to_string(cell));
    dane[cell - 1] = rt::Value(v);
}

}  // namespace

void rowsIntoCells(const MonthlyRows& rows, const CellLayout& layout, rt::Array& dane) {
    for (const RowCells& c : layout)
        for (int month = c.firstMonth; month <= c.lastMonth; ++month) {
            const rt::Money amount = rows[c.row][static_cast<size_t>(month - 1)];
            // Counted from the row's first month, not from January: with firstMonth 7 and
            // firstCell 50, August goes to cell 51, or as a Pair to cells 52 and 53.
            const size_t k = static_cast<size_t>(month - c.firstMonth);
            switch (c.form) {
                case CellForm::Rounded: put(dane, c.firstCell + k, roundedCell(amount)); break;
                case CellForm::RoundedNotBelowZero: put(dane, c.firstCell + k, roundedNotBelowZero(amount)); break;
                case CellForm::AsHeld: put(dane, c.firstCell + k, amount.toDouble()); break;
                case CellForm::Pair:
                    put(dane, c.firstCell + 2 * k, static_cast<double>(family::wholeZlotyOf(amount).zloty()));
                    put(dane, c.firstCell + 2 * k + 1, family::groszePartOf(amount));
                    break;
            }
        }
}

std::vector<double> toNumbers(const Months& m) {
    std::vector<double> v;
    for (const auto& a : m) v.push_back(a.toDouble());
    return v;
}

// Missing months stay zero and values past the twelfth are dropped.
Months fromNumbers(const std::vector<double>& v) {
    Months m{};
    for (size_t i = 0; i < v.size() && i < m.size(); ++i) m[i] = rt::Money::fromDouble(v[i]);
    return m;
}

}  // namespace forms
