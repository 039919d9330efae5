#pragma once
// PARAM_DK(1|2|3): the person who computes and collects the tax, the
// person authorised to prepare the information, and the months of 2020
// marked for COVID-19.  Saves the `pl_` parameters of the group it shows
// whenever it closes.

#include "rt/value.h"

namespace shell::params {

void signingPersons(const rt::Value& which);

}  // namespace shell::params
