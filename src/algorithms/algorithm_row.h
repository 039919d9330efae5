#pragma once
// One component of a box: a row of the algorithm table ALGORYTM.
//
// A row is either a payroll item taken over a period of months (identified by
// `kod`, signed by `znak`) or a whole number counted once for every month of
// its period (`s_lub_l` holding digits only).  The period's year codes are
// stored 0 (year before the working year), 1 (working year) and 2 (two years
// back); in month arithmetic 2 stands for -1.

#include <string>
#include <string_view>

#include "rt/money.h"

namespace algorithms {

struct AlgorithmRow {
    std::string pozycja;  // box key, 7 characters
    std::string znak;     // "+" adds the item, anything else subtracts it
    std::string kod;      // payroll item code, 2 characters
    std::string sLubL;    // what the user typed: an abbreviation or digits
    int miesPocz = 0;
    int rokPocz = 0;
    int miesKonc = 0;
    int rokKonc = 0;

    // A number component: s_lub_l, trimmed, holds digits only.  Decided on
    // s_lub_l alone, whatever kod holds: an entry of digits that happens to
    // be an item's abbreviation is stored with the item's code and is still
    // valued as a number.
    bool isNumber() const;
    // The whole number of a number component, as złoty.
    rt::Money number() const;
    bool adds() const { return znak == "+"; }

    int firstPosition() const;
    int lastPosition() const;
    // (last position) - (first position) + 1: zero or negative for a
    // reversed period, which the entry line refuses but old tables may hold.
    int monthCount() const { return lastPosition() - firstPosition() + 1; }
};

// The number test of the table: trimmed, non-empty, digits "0".."9" only.
bool isDigitsText(std::string_view text);

// Whether a stored key belongs to a requested key: the requested text is a
// prefix of pozycja, byte for byte.  Its trailing blanks count like any other
// character, so "4011   " never takes "40111  " and " 21  " never takes
// " 211   "; a shorter key takes every longer stored key that begins with it.
constexpr bool keyMatches(std::string_view pozycja, std::string_view key) {
    return pozycja.substr(0, key.size()) == key;
}

// Year value of a stored year code: 2 is two years back, -1.
constexpr int yearValue(int code) { return code == 2 ? -1 : code; }

// The calendar year of a year code's year, counted from the working year:
// 0 the year before it, 1 the working year, 2 two years back; 0 for a code
// the table does not use (a damaged row).
constexpr int calendarYear(int yearCode, int workingYear) {
    return yearCode >= 0 && yearCode <= 2 ? workingYear - 1 + yearValue(yearCode) : 0;
}

// The calendar years the rows' periods lie in, from the earliest to the
// latest; empty (first 0) when there is no row.
struct YearSpan {
    int first = 0;
    int last = 0;
    bool empty() const { return first == 0; }
    void add(int year) {
        if (year == 0) return;
        if (empty() || year < first) first = year;
        if (empty() || year > last) last = year;
    }
    // Both years of a row's period, whichever comes first.
    void add(const AlgorithmRow& r, int workingYear) {
        add(calendarYear(r.rokPocz, workingYear));
        add(calendarYear(r.rokKonc, workingYear));
    }
};

// The month position of a month in a year code's year: 12 x value + month,
// from -11 (January two years back) to 24 (December of the working year).
constexpr int monthPosition(int yearCode, int month) { return 12 * yearValue(yearCode) + month; }

}  // namespace algorithms
