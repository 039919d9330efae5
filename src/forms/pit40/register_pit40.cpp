// The PIT-40 editions by name: the menu's runs and the writer's builders.

#include "declaration/dispatch_table.h"
#include "family/layout_names.h"
#include "forms/kit/declaration_parts.h"
#include "forms/kit/editions.h"
#include "forms/pit40/pit40_run.h"
#include "forms/pit40/pit40_xml_builder.h"
#include "rt/functions.h"

namespace forms::pit40 {

void registerPit40(rt::Functions& f) {
    addEditionsToMenu("PIT-40   Roczne obliczenie podatku", kEditions);
    for (const Pit40Edition& edition : kEditions) {
        const Pit40Edition* e = &edition;
        family::nameLayout(e->formCode, family::editionName(kForm.type, e->number));
        f.add(e->runName, [e](rt::Args& a) -> rt::Value {
            runPit40(*e, a.passed(0) ? a[0] : rt::Value());
            return rt::Value();
        });
        if (!e->builderName) continue;
        f.add(e->builderName, [e](rt::Args& a) -> rt::Value {
            std::string type = a.passed(0) && a[0].isText() ? a[0].asText() : std::string(kForm.type);
            return rt::Value(buildPit40Declaration(*e, type));
        });
        // The writer makes a file only of an edition with a template; its
        // name carries the foreign number only where the edition has one.
        if (!e->declaration()) continue;
        const bool foreign = e->residence;
        declaration::registerDeclaration(
            {.form = &kForm,
             .edition = e->number,
             .templateName = e->templateName,
             .foreignNumber = foreign ? declaration::ForeignNumberInName::WhenNoOther : declaration::ForeignNumberInName::Never,
             .identity = [foreign] { return personIdentity(foreign); },
             .build = [e](const std::string& type) { return buildPit40Declaration(*e, type); }});
    }
}

}  // namespace forms::pit40
