#pragma once
// What the check before the first change reads of a table a conversion will
// convert, in one walk over every record and the memo blocks its fields
// point at, as the conversion reads them:
// - a value the conversion could not read (a number that is no number, a
//   memo block past the end of its file) refuses the script, rather than
//   stop the conversion half way through the enterprises;
// - the fields that hold a value in some record are counted, for the
//   fields the table put in its place lacks or would not take whole.

#include <string>
#include <vector>

#include "db/dbf_structure.h"
#include "rt/status.h"

namespace installer {

// A field whose values the walk counts: its position among the table's
// fields, and the field of its name in the table a conversion puts in its
// place (nullptr where that table lacks it).
struct CountedField {
    size_t field = 0;
    const db::FieldDef* into = nullptr;
};
// Reads the table at `dos` (opened for reading) whole, every record, deleted
// ones too: a numeric field must hold a number and a memo field a block of its
// memo file, as a read of the field demands.  Gives, for each field of
// `counted`, the number of records in which it holds a value that would be
// lost: any value where the new table lacks the field, else one that
// WRITE_REKORD would not carry whole into its field there
// (script_library::carryInto).  A field holds no value when it is empty by
// the family's rule (script_library::isEmptyValue).  A failure says why,
// naming the table, the record and the field (its bytes shown whole, those
// no text holds by their codes), with the advice to restore the table from
// a backup.
rt::Result<std::vector<long>> readTableContents(const std::string& dos, const std::vector<CountedField>& counted);

}  // namespace installer
