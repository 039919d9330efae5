/*
 * Adds the functions of two forms to the caller's table, pit11 first.
 */
#include "forms/register.h"

#include "forms/pit11/pit11_run.h"
#include "forms/pit4r/pit4r_run.h"

namespace forms {

void registerForms(rt::Functions& f) {
    pit11::registerPit11(f);
    pit4r::registerPit4r(f);
}

}  // namespace forms
