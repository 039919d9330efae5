#pragma once
// The platform's screen operations that scripts reach by name: SCROLL,
// DISPBOX, DBEDIT (the browse of db_browse.h) and MEMOEDIT (memo_edit.h).
// Registered by the programs whose scripts name them.

#include "rt/functions.h"

namespace tui {

void registerScreenOperations(rt::Functions& f);

}  // namespace tui
