#pragma once
// The screen and keyboard functions that expressions and handlers named in
// text reach by name: INKEY, LASTKEY, NEXTKEY, READVAR, SETCOLOR, ISCOLOR,
// ROW, COL.

#include "rt/functions.h"

namespace tui {

void registerTui(rt::Functions& f);

}  // namespace tui
