#include "forms/pit4r/monthly.h"

#include <algorithm>
#include <cstdint>

#include "family/amounts.h"
#include "rt/codepage.h"
#include "rt/error.h"

namespace forms::pit4r {

void addInto(Months& target, const std::vector<rt::Money>& amounts) {
    for (size_t i = 0; i < amounts.size() && i < target.size(); ++i) target[i] += amounts[i];
}

bool hasGrosze(rt::Money amount) { return amount.groszePart() > 0; }

void computeSumRow(MonthlyArrays& m, SumRow kind) {
    for (size_t i = 0; i < 12; ++i) {
        m.sum[i] = m.zalicz1[i] + m.zalicz2[i];
        if (kind == SumRow::AllRows) m.sum[i] += m.zalicz9[i] + m.zalicz10[i];
    }
}

void computeAdvancesDue(MonthlyArrays& m, SumRow kind) {
    for (size_t i = 0; i < 12; ++i) {
        rt::Money due = m.sum[i] + m.zalicz5[i] + m.podat6[i];
        if (kind == SumRow::FirstTwo) due += m.zalicz9[i] + m.zalicz10[i];
        m.podat11[i] = due - m.zalicz4[i] - m.nadpl7[i] - m.podat8[i];
    }
}

rt::Money remuneration(rt::Money advancesDue) {
    int64_t g = advancesDue.grosze();
    if (g <= 0) return {};
    // g grosze x 0.003 = 3g / 100000 złoty, rounded half up.
    if (g > (INT64_MAX - 50000) / 3) throw rt::Error(rt::fromBackquote("PIT-4R: nalex`ne zaliczki poza zakresem kwot"));
    return rt::Money::fromZloty((3 * g + 50000) / 100000);
}

bool computeRemuneration(MonthlyArrays& m) {
    bool any = false;
    for (size_t i = 0; i < 12; ++i) {
        m.wynagr12[i] = remuneration(m.podat11[i]);
        if (m.wynagr12[i] > rt::Money()) any = true;
    }
    return any;
}

void computePaid(MonthlyArrays& m) {
    for (size_t i = 0; i < 12; ++i) m.wplaty13[i] = m.podat11[i] - m.wynagr12[i];
}

double roundedCell(rt::Money amount) {
    return static_cast<double>(family::liczZaokr(amount, 1).zloty());
}
double roundedNotBelowZero(rt::Money amount) { return std::max(roundedCell(amount), 0.0); }

namespace {

void put(rt::Array& dane, size_t cell, double v) {
    if (cell == 0 || cell > dane.size()) throw rt::Error("PIT-4R: no cell " + std::to_string(cell));
    dane[cell - 1] = rt::Value(v);
}

}  // namespace

void rowsIntoCells(const MonthlyArrays& m, rt::Array& dane) {
    for (size_t i = 0; i < 12; ++i) {
        const size_t month = i + 1;
        put(dane, (month <= 6 ? 22 : 28) + month, roundedCell(m.zalicz1[i]));
        put(dane, 40 + month, roundedCell(m.zalicz2[i]));
        put(dane, 116 + month, roundedCell(m.zalicz9[i]));
        put(dane, 128 + month, roundedCell(m.zalicz10[i]));
        put(dane, 52 + month, roundedCell(m.sum[i]));
        put(dane, 64 + month, roundedCell(m.zalicz4[i]));
        put(dane, 76 + month, roundedCell(m.zalicz5[i]));
        if (month <= 4) put(dane, 88 + month, roundedCell(m.podat6[i]));
        put(dane, 92 + month, roundedCell(m.nadpl7[i]));
    }
}

void countsIntoCells(const MonthlyArrays& m, rt::Array& dane) {
    for (size_t i = 0; i < 12; ++i) {
        const size_t month = i + 1;
        put(dane, (month <= 6 ? 16 : 22) + month, m.taxpayers[i]);
        put(dane, 104 + month, roundedCell(m.podat8[i]));
    }
}

void dueIntoCells(const MonthlyArrays& m, rt::Array& dane) {
    for (size_t i = 0; i < 12; ++i) {
        const size_t month = i + 1;
        put(dane, 140 + month, roundedNotBelowZero(m.podat11[i]));
        put(dane, 152 + month, m.wynagr12[i].toDouble());
        put(dane, 164 + month, roundedNotBelowZero(m.wplaty13[i]));
    }
}

std::vector<double> toNumbers(const Months& m) {
    std::vector<double> v;
    for (const auto& a : m) v.push_back(a.toDouble());
    return v;
}

Months fromNumbers(const std::vector<double>& v) {
    Months m{};
    for (size_t i = 0; i < v.size() && i < m.size(); ++i) m[i] = rt::Money::fromDouble(v[i]);
    return m;
}

}  // namespace forms::pit4r
