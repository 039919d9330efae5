// The PIT-11 editions by name: the menu's runs, the writer's
// builders, and the routines the older editions' modules reach.

#include "declaration/dispatch_table.h"
#include "family/layout_names.h"
#include "forms/kit/declaration_parts.h"
#include "forms/kit/editions.h"
#include "forms/kit/run_variables.h"
#include "forms/pit11/employee_routine.h"
#include "forms/pit11/page_start.h"
#include "forms/pit11/pit11_edition_table.h"
#include "forms/pit11/pit11_run.h"
#include "forms/pit11/pit11_xml_builder.h"
#include "rt/vars.h"

namespace forms::pit11 {

void registerPit11(rt::Functions& f) {
    addEditionsToMenu("PIT-11   Informacja o dochodach", kEditions);
    for (const Pit11Edition& row : kEditions) {
        const Pit11Edition* e = &row;
        family::nameLayout(e->formCode, family::editionName(kForm.type, e->number));
        f.add(e->runName, [e](rt::Args& a) -> rt::Value {
            runPit11(*e, a[0]);
            return rt::Value();
        });
        // One builder for every edition that has a declaration, driven by
        // the edition's row.
        if (!e->builderName) continue;
        f.add(e->builderName, [e](rt::Args& a) -> rt::Value {
            std::string type = a[0].isText() ? a[0].asText() : std::string();
            int edition = a[1].isNumber() ? static_cast<int>(a[1].asNum()) : 0;
            return buildDeclaration(*e, type, edition);
        });
        // The foreign number names the file in place of the PESEL where the
        // edition has the residence and the foreign identification.
        const bool foreign = e->residence;
        declaration::registerDeclaration(
            {.form = &kForm,
             .edition = e->number,
             .templateName = e->templateName,
             .foreignNumber = foreign ? declaration::ForeignNumberInName::BeforePesel : declaration::ForeignNumberInName::Never,
             .identity = [foreign] { return personIdentity(foreign); },
             .build = [e](const std::string& type) { return buildDeclaration(*e, type, e->number); }});
    }
    f.add("USTAW_NR_STRONY", [](rt::Args& a) -> rt::Value {
        rt::Value* p = runvar::pl_strony().find();
        double plStrony = p && p->isNumber() ? p->asNum() : 1;
        return firstPage(plStrony, a[0].isNumber() ? a[0].asNum() : 0);
    });
}

}  // namespace forms::pit11
