// The PIT-8AR editions by name: the menu's runs and the writer's builders.

#include "forms/kit/edition_registration.h"
#include "forms/pit8ar/pit8ar_run.h"
#include "forms/pit8ar/rows.h"

namespace forms::pit8ar {

void registerPit8ar(rt::Functions& f) {
    registerEditions(f, kEditions,
                     {.menuGroup = "PIT-8AR  Deklaracja o zryczal`towanym podatku",
                      .form = &kForm,
                      .run = runPit8ar,
                      .build = buildDeclaration});
    for (const Pit8arEdition& e : kEditions) registerMonthByMonthKeys(sumSteps(e));
}

}  // namespace forms::pit8ar
