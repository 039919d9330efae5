#pragma once
// DATY: the income period and the date of the information; WL_DATA: the
// check of one of those dates by the name of its working copy.

#include <string_view>

#include "rt/value.h"

namespace shell::params {

void periodDates();

// WL_DATA(name): true or false for "_pl_d_p", "_pl_d_k" and "_pl_d_i"
// (false after a message); nil for any other name whose date passes the
// year rule.
rt::Value checkPeriodDate(std::string_view name);

}  // namespace shell::params
