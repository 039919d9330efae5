// The PIT-11 editions by name: the menu's runs, the writer's builders,
// and the routine the older editions' modules reach (USTAW_NR_STRONY).

#include "forms/kit/edition_registration.h"
#include "forms/kit/run_variables.h"
#include "forms/pit11/page_start.h"
#include "forms/pit11/pit11_edition_table.h"
#include "forms/pit11/pit11_run.h"
#include "forms/pit11/pit11_xml_builder.h"

namespace forms::pit11 {

void registerPit11(rt::Functions& f) {
    // One builder for every edition, driven by its row; by name it heads
    // the declaration with the edition it is asked for.  The foreign
    // number names a file in place of the PESEL.
    registerEditions(
        f, kEditions,
        {.menuGroup = "PIT-11   Informacja o dochodach",
         .form = &kForm,
         .run = runPit11,
         .build = [](const Pit11Edition& e, const std::string& type) { return buildDeclaration(e, type, e.number); },
         .builderByName = [](const Pit11Edition& e,
                             const BuilderCall& c) { return buildDeclaration(e, c.type(), c.edition()); },
         .foreignNumber = declaration::ForeignNumberInName::BeforePesel});
    f.add("USTAW_NR_STRONY", [](rt::Args& a) -> rt::Value {
        rt::Value* p = runvar::pl_strony().find();
        double plStrony = p && p->isNumber() ? p->asNum() : 1;
        return firstPage(plStrony, a[0].isNumber() ? a[0].asNum() : 0);
    });
}

}  // namespace forms::pit11
