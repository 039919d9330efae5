/*
 * Finds the month after the last archived one: 12/2019 with working year 2020 gives month 1,
 * yearValue 1.
 */
#include "algorithms/open_month.h"

namespace algorithms {

OpenMonth OpenMonth::after(int miesArc, int rokArc, int workingYear) {
    OpenMonth o;
    o.month = miesArc + 1;
    if (o.month == 13) o.month = 1;
    o.yearValue = rokArc - workingYear + (miesArc == 12 ? 2 : 1);
    return o;
}

}  // namespace algorithms
