// Dates as Julian day numbers (proleptic Gregorian calendar).
#include "rt/value.h"

namespace rt {

bool Date::valid(int y, int m, int d) {
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    return d <= daysInMonth(y, m);
}

// Gives 0 for a month outside 1 to 12. Century years are leap only when 400 divides them: 2000 is,
// 1900 is not.
int Date::daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12) return 0;
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
    return days[m - 1];
}

Date Date::fromYmd(int y, int m, int d) {
    if (!valid(y, m, d)) return Date{};
    // Fliegel & Van Flandern.
    long a = (14 - m) / 12;
    // Years are counted from March, so that a leap day falls at the end: January and February
    // become months 10 and 11 of the year before. For 2000-01-01 a is 1, yy 6799 and mm 10, giving
    // day 2451545.
    long yy = y + 4800 - a;
    long mm = m + 12 * a - 3;
    long jdn = d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
    return Date{static_cast<int32_t>(jdn)};
}

void Date::ymd(int& y, int& m, int& d) const {
    if (day <= 0) {
        y = m = d = 0;
        return;
    }
    // Undoes fromYmd by taking off 400-year cycles of 146097 days, then four-year ones of 1461,
    // then months counted from March.
    long a = static_cast<long>(day) + 32044;
    long b = (4 * a + 3) / 146097;
    long c = a - 146097 * b / 4;
    long dd = (4 * c + 3) / 1461;
    long e = c - 1461 * dd / 4;
    long mm = (5 * e + 2) / 153;
    d = static_cast<int>(e - (153 * mm + 2) / 5 + 1);
    m = static_cast<int>(mm + 3 - 12 * (mm / 10));
    y = static_cast<int>(100 * b + dd - 4800 + mm / 10);
}

int Date::year() const {
    int y, m, d;
    ymd(y, m, d);
    return y;
}
int Date::month() const {
    int y, m, d;
    ymd(y, m, d);
    return m;
}
int Date::dayOfMonth() const {
    int y, m, d;
    ymd(y, m, d);
    return d;
}
// Day 2451545 gives 6 + 1 = 7, a Saturday; the empty date gives 0.
int Date::dow() const {
    if (day <= 0) return 0;
    // JDN mod 7: 0 is Monday; the platform counts 1 = Sunday.
    return static_cast<int>((day + 1) % 7) + 1;
}

}  // namespace rt
