#pragma once
// Valuing one component of a box, with nothing but the row, the open month
// and the item's archive vector: the arithmetic of the engine without the
// tables, so that every rule can be checked on its own.

#include <vector>

#include "algorithms/algorithm_row.h"
#include "algorithms/open_month.h"
#include "rt/money.h"

namespace algorithms {

// A number component over its period: the number times the month count.
// The sign is not applied and the archive is not consulted: a constant is
// counted for every month of its period, archived or not.
rt::Money numberOverPeriod(const AlgorithmRow& row);

// An item component over its period: the archive values of the period's
// months that lie inside the window, signed.  `archive` null means the
// employee has no record of the item: 0.
rt::Money itemOverPeriod(const AlgorithmRow& row, OpenMonth open, const ArchiveVector* archive);

// The component's month-by-month vector, earliest month first.  An item
// gives one signed value per period month inside the archive window (the
// others are dropped, not zero-filled); a number gives the single value
// numberOverPeriod.  Empty for an item without a record or without a month
// inside the window.
std::vector<rt::Money> componentVector(const AlgorithmRow& row, OpenMonth open, const ArchiveVector* archive);

// Adds a component vector into the box's vector element by element, from the
// first element of each, lengthening the sum when the vector is longer.
//
// The vectors are aligned by position, not by calendar month: a component of
// July to December adds its July into the first element even when another
// component starts in January.  Users' algorithm tables have been built and
// checked against the declarations this produces, so the alignment stays.
void addAligned(std::vector<rt::Money>& sum, const std::vector<rt::Money>& vec);

// The depth of the archive month `_mies` counted from the open month, for a
// number component in the single-period mode: `_mies` counts months back
// from the working date's month, so the result is 1 for the last archived
// month and 0 for the open month itself.
double singlePeriodDepth(double mies, int miesArc, int rokArc, int workingYear, int workingMonth);

// A number component in the single-period mode: the number once, when the
// chosen month lies within the archive depth (1..zaglarch); else 0.  The
// sign is not applied.
rt::Money numberForSinglePeriod(const AlgorithmRow& row, double depth, double zaglarch);

}  // namespace algorithms
