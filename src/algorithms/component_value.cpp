#include "algorithms/component_value.h"

#include <algorithm>

namespace algorithms {

rt::Money numberOverPeriod(const AlgorithmRow& row) { return row.number() * row.monthCount(); }

rt::Money itemOverPeriod(const AlgorithmRow& row, OpenMonth open, const ArchiveVector* archive) {
    if (!archive) return {};
    rt::Money sum;
    // Only the part of the period inside the window (index 1..25) adds
    // anything; a reversed period covers no month.
    int lo = std::max(row.firstPosition(), open.position() - (kArchiveMonths - 1));
    int hi = std::min(row.lastPosition(), open.position());
    for (int p = hi; p >= lo; --p) sum += (*archive)[open.archiveIndex(p) - 1];
    return row.adds() ? sum : -sum;
}

std::vector<rt::Money> componentVector(const AlgorithmRow& row, OpenMonth open, const ArchiveVector* archive) {
    if (row.isNumber()) return {numberOverPeriod(row)};
    std::vector<rt::Money> out;
    if (!archive) return out;
    // Earliest month first, only the months whose archive index is 1..25.
    int lo = std::max(row.firstPosition(), open.position() - (kArchiveMonths - 1));
    int hi = std::min(row.lastPosition(), open.position());
    if (hi >= lo) out.reserve(static_cast<size_t>(hi - lo + 1));
    for (int p = lo; p <= hi; ++p) {
        rt::Money v = (*archive)[open.archiveIndex(p) - 1];
        out.push_back(row.adds() ? v : -v);
    }
    return out;
}

void addAligned(std::vector<rt::Money>& sum, const std::vector<rt::Money>& vec) {
    size_t common = std::min(sum.size(), vec.size());
    for (size_t k = 0; k < common; ++k) sum[k] += vec[k];
    for (size_t k = common; k < vec.size(); ++k) sum.push_back(vec[k]);
}

double singlePeriodDepth(double mies, int miesArc, int rokArc, int workingYear, int workingMonth) {
    return mies + 12.0 * (rokArc - workingYear) + miesArc - workingMonth + 1;
}

rt::Money numberForSinglePeriod(const AlgorithmRow& row, double depth, double zaglarch) {
    // A NaN depth (a damaged `_mies`) fails both tests below; refuse it too.
    if (!(depth >= 1 && depth <= zaglarch)) return {};
    return row.number();
}

}  // namespace algorithms
