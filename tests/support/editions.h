#pragma once
// What the tests take from a form's edition rows (its `kEditions`) rather
// than keep by hand: the newest edition, an edition's number as the names
// write it, a year an edition is filed for, the keys that reach an
// edition in its form's group of the menu.

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <stdexcept>
#include <string>

namespace support {

// The year of the demo data set's payroll: the year its runs declare.
constexpr int kDemoYear = 2022;

// The row of the highest number: the edition a clerk files on now.  The
// tests of what is not one edition's own follow it, so that an edition
// added takes them over (a form's new edition takes the demo's year from
// the one before it).
template <class Rows>
const auto& newestEdition(const Rows& rows) {
    if (std::begin(rows) == std::end(rows)) throw std::logic_error("a form without edition rows");
    return *std::max_element(std::begin(rows), std::end(rows),
                             [](const auto& a, const auto& b) { return a.number < b.number; });
}

// "05", "27": an edition's number as its run, builder and template names
// and its entry in the menu write it.
inline std::string twoDigits(int number) {
    char s[16];
    std::snprintf(s, sizeof s, "%02d", number);
    return s;
}

// The income year a test runs an edition on: the demo's where the edition
// is filed for it (or its years are not known: it takes any), else the
// nearest year it is filed for.  A year other than the demo's needs the
// payroll moved to it (formtest::ArchivedYear).
template <class Years>
int yearServed(const Years& years) {
    if (years.first == 0) return kDemoYear;
    if (years.first > kDemoYear) return years.first;
    if (years.last != 0 && years.last < kDemoYear) return years.last;
    return kDemoYear;
}

// The keys that move from the first entry of a form's group in the menu
// to edition `number`'s ("DOWN DOWN "): the group lists its rows newest
// first.
template <class Rows>
std::string menuKeysTo(const Rows& rows, int number) {
    const auto newer =
        std::count_if(std::begin(rows), std::end(rows), [number](const auto& row) { return row.number > number; });
    std::string keys;
    for (long i = 0; i < newer; ++i) keys += "DOWN ";
    return keys;
}

}  // namespace support
