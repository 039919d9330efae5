#pragma once
// Field values to and from their bytes in a record.
//
// C: text, blank-padded, stored bytes kept as they are (code page 852).
// N: right-aligned digits with a fixed number of decimals; a value that does
//    not fit the width is an error, never silently cut or starred.
// D: "YYYYMMDD", blanks for the empty date.  L: "T"/"F" ("?" or blank read
// as false).  M: the memo's block number, handled by the table.

#include <string>
#include <string_view>

#include "db/dbf_structure.h"
#include "rt/value.h"

namespace db {

// The text of a number as an N field of this width and decimals holds it,
// rounded half away from zero.  rt::Error when it does not fit.
std::string formatNumber(double v, int len, int dec, std::string_view fieldName = {});
// A numeric field's text as a number; blanks and damage read as 0 (for
// index keys, which must be had from any record).
double parseNumber(std::string_view text);
// Whether a numeric field's bytes hold a number: blanks (the empty field),
// or blanks, an optional "-", digits with at most one ".", blanks.  "6066,67",
// "1x3.45" and the asterisks of an overflow do not.
bool isNumberText(std::string_view text);
// The number a numeric field's bytes hold, in one pass for the usual digits;
// false (out untouched) when they do not hold one (isNumberText).
bool parseNumberChecked(std::string_view text, double& out);

// A field's bytes as a message about them shows them: whole, each byte no
// text holds (a NUL, a control character) by its code ("\x00"), so that
// nothing cuts the message short or hides what the field holds.
std::string shownBytes(std::string_view raw);

// The value of a non-memo field from its bytes.
rt::Value decodeField(const FieldDef& f, const char* p);
// Writes a value into a non-memo field's bytes; rt::Error when the type does
// not match the field or a number does not fit.
void encodeField(const FieldDef& f, const rt::Value& v, char* p);
// The blank value of a field's type: spaces, 0, the empty date, false, "".
rt::Value blankValue(const FieldDef& f);

// Date to and from the 8-byte stored form.
std::string dateToText(rt::Date d);
rt::Date dateFromText(std::string_view s);

}  // namespace db
