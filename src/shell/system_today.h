#pragma once
// The system date as the tax program sees it: the start-up's period
// defaults and the period dates' check of the working year come from it
// when the working date is not set, not from the clock elsewhere.  Tests
// fix it.

#include <optional>

#include "rt/value.h"

namespace shell {

// Today by the system's clock, or the day the tests fixed.
rt::Date systemToday();
// Fixes the day systemToday gives; nullopt gives the clock back.
void setSystemTodayForTests(std::optional<rt::Date> day);

}  // namespace shell
