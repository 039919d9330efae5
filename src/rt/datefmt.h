#pragma once
// Dates as texts: DTOC/CTOD through a date format ("dd.mm.yyyy": dd, mm, yy
// or yyyy, any separators), DTOS/STOD as "yyyymmdd".

#include <string>
#include <string_view>

#include "rt/value.h"

namespace rt {

// The empty date gives the format with its letters as blanks.
std::string dateToText(Date d, std::string_view format);
// The empty date when the text does not hold a valid date.  Two-digit years
// fall in [epoch, epoch + 99].
Date textToDate(std::string_view text, std::string_view format, int epoch);
// The two using settings().dateFormat and settings().epoch.
std::string dtoc(Date d);
Date ctod(std::string_view text);
// "yyyymmdd"; eight blanks for the empty date.
std::string dtos(Date d);
// The empty date for a blank or invalid text.
Date stod(std::string_view text);

}  // namespace rt
