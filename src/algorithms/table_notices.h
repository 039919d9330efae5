#pragma once
// Where the algorithm table computes something other than what its rows
// seem to say, in words for the clerk.  The arithmetic stays as it is:
// sets kept for years were checked against the declarations it gives, so
// the form runs and the editor tell the clerk what it does instead of
// changing it:
//
// - a number with the sign "-": a number is always added;
// - digits in a row whose code names a payroll item too: valued as the
//   number, not as the item;
// - a box read month by month whose components start in different months:
//   each component's months are added from the first month of the
//   declaration on, counted from the first month of its own period, so a
//   component of July to December fills January to June.
//
// The lines are in the stored notation.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "algorithms/algorithm_row.h"
#include "algorithms/engine_sources.h"

namespace algorithms {

// The line about a row that computes other than it reads (a number with the
// sign "-", or digits whose code names an item of `names`); nullopt for a
// row that computes as it reads.  Without `names` no code names an item.
// `label` (stored notation) names the box beside its key where given.
std::optional<std::string> rowNotice(const AlgorithmRow& row, ItemNames* names, std::string_view label = {});

// Whether the periods of a box's rows start in different months (month
// positions of their first months, years included).
bool startInDifferentMonths(const std::vector<AlgorithmRow>& rows);

// The line about the box `key`, read month by month, whose rows start in
// different months.
std::string monthByMonthNotice(std::string_view key);

// The first line of a notice naming such rows.
extern const char* const kTableNoticeHeading;
// A notice of a run: the heading, the lines, and what to do.
std::vector<std::string> runNoticeLines(const std::vector<std::string>& lines);

// The keys that the employer's declarations read month by month (KWOTA2),
// as their forms register them at the start; a stored key is read so when
// one of them is its prefix (the readers' key matching).
void addMonthByMonthKey(std::string_view key);
bool readMonthByMonth(std::string_view pozycja);

}  // namespace algorithms
