/*
 * Gives today's date in local time, unless a fixed day is stored, which then wins until it is
 * cleared.
 */
#include "shell/system_today.h"

#include <chrono>
#include <ctime>

namespace shell {

namespace {

std::optional<rt::Date>& fixedToday() {
    static std::optional<rt::Date> d;
    return d;
}

}  // namespace

rt::Date systemToday() {
    if (fixedToday()) return *fixedToday();
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm_year counts from 1900 and tm_mon from 0: 124 and 2 mean March 2024.
    return rt::Date::fromYmd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

void setSystemTodayForTests(std::optional<rt::Date> day) { fixedToday() = day; }

}  // namespace shell
