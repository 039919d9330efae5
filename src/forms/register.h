#pragma once
// Every form's functions by name (the menu's runs, the writer's builders,
// the routines the family calls back): one list for the program, the
// tools and the tests.

#include "rt/functions.h"

namespace forms {

void registerForms(rt::Functions& f);

}  // namespace forms
