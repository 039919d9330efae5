#pragma once
// Whether the algorithm table holds edits that no saved set holds.
//
// The state lives with the table on disk, as a marker file beside it
// ("ALGORYTM.ZMN" in the company's data directory), not in a session's
// memory: a clerk who edited the algorithms and left, or who works in
// another session, is protected as well as the one at hand, so that a read
// of a set asks before it replaces edits of any session.  A file beside
// the table keeps ALGORYTM.DBF's structure as it is, and the saved sets
// (byte copies of the table) carry no such state into a later read.
//
// The public `modyfikacja` stays the session's own mark: this session made
// edits that no save or read has taken since.  Leaving the program tells
// the clerk once when such edits of the session are still not in a set.

#include <string>

namespace algorithms {

// The marker's DOS path; "" before a company is loaded.
std::string unsavedEditsMarkerPath();

// After every write or deletion of a component row: the marker made (when
// it is not there yet) and `modyfikacja` set.
void markTableEdited();

// The table holds edits that no saved set holds (another session's too).
bool tableHoldsUnsavedEdits();

// After a completed save of the table as a set or a read of a set into it:
// the marker removed and `modyfikacja` cleared.
void markTableSaved();

// This session edited the table and the edits are still in no set; the
// program's end tells the clerk so (tellUnsavedEditsOnLeaving).
bool sessionLeavesUnsavedEdits();
void tellUnsavedEditsOnLeaving();

}  // namespace algorithms
