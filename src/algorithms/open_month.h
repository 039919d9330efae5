#pragma once
// The open month: the month after an employee's last archived payroll month,
// the month from which the 25-month archive vector counts back.

#include <array>

#include "rt/money.h"

namespace algorithms {

// The 25 monthly values of one archive record: element 0 is the open month,
// element i the month i months before it (the payroll library's numbering is
// this plus one).
using ArchiveVector = std::array<rt::Money, 25>;
constexpr int kArchiveMonths = 25;

struct OpenMonth {
    int month = 0;      // m_a, 1..12
    int yearValue = 0;  // r_a: 0 year before the working year, 1 working year, 2 the year after

    // From the last archived month and year and the year of the working
    // date.  After December the open month is January of the next year.
    static OpenMonth after(int miesArc, int rokArc, int workingYear);

    // Two or more years before the working year: the engine then values
    // nothing and every box is 0.
    bool tooOld() const { return yearValue < 0; }
    int position() const { return 12 * yearValue + month; }
    // The 1-based archive index of a month position; inside the archive
    // only when 1..25.
    int archiveIndex(int position) const { return this->position() - position + 1; }
};

}  // namespace algorithms
