// The PIT-4R editions by name: the menu's runs and the writer's builders.

#include "forms/kit/edition_registration.h"
#include "forms/pit4r/pit4r_edition_table.h"
#include "forms/pit4r/pit4r_run.h"
#include "forms/pit4r/pit4r_xml_builder.h"
#include "forms/pit4r/sums.h"

namespace forms::pit4r {

void registerPit4r(rt::Functions& f) {
    registerEditions(f, kEditions,
                     {.menuGroup = "PIT-4R   Deklaracja roczna o zaliczkach",
                      .form = &kForm,
                      .run = runPit4r,
                      .build = buildDeclaration});
    for (const Pit4rEdition& e : kEditions) registerMonthByMonthKeys(sumSteps(e.keys));
}

}  // namespace forms::pit4r
