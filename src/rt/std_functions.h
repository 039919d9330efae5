#pragma once
// The platform's standard functions (strings, numbers, dates, arrays, types,
// blocks).  The process's registry installs them when it is first created;
// a registry of one's own can take them with registerStandard().

#include "rt/functions.h"

namespace rt {

void registerStandard(Functions& f);

// The pieces, one per file.
void registerStdText(Functions& f);
void registerStdNumber(Functions& f);
void registerStdDate(Functions& f);
void registerStdArray(Functions& f);
void registerStdMisc(Functions& f);

}  // namespace rt
