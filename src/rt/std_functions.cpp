/*
 * Fills the given registry with the standard functions, group after group.
 */
#include "rt/std_functions.h"

namespace rt {

void registerStandard(Functions& f) {
    registerStdText(f);
    registerStdNumber(f);
    registerStdDate(f);
    registerStdArray(f);
    registerStdMisc(f);
}

}  // namespace rt
