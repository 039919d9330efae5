#pragma once
// The table engine's functions under the platform's names, for expressions,
// index keys and the installer's scripts.

#include "rt/functions.h"

namespace db {

void registerDb(rt::Functions& f);

}  // namespace db
