// The PIT-8C editions by name: the menu's runs and the writer's builders.

#include "declaration/dispatch_table.h"
#include "family/layout_names.h"
#include "forms/kit/declaration_parts.h"
#include "forms/kit/editions.h"
#include "forms/pit8c/pit8c_run.h"
#include "forms/pit8c/pit8c_xml_builder.h"
#include "rt/functions.h"

namespace forms::pit8c {

void registerPit8c(rt::Functions& f) {
    addEditionsToMenu("PIT-8C   Informacja o innych przychodach", kEditions);
    for (const Pit8cEdition& edition : kEditions) {
        const Pit8cEdition* e = &edition;
        family::nameLayout(e->formCode, family::editionName(kForm.type, e->number));
        f.add(e->runName, [e](rt::Args& a) -> rt::Value {
            runPit8c(*e, a.passed(0) ? a[0] : rt::Value());
            return rt::Value();
        });
        f.add(e->builderName, [e](rt::Args& a) -> rt::Value {
            std::string type = a.passed(0) && a[0].isText() ? a[0].asText() : std::string(kForm.type);
            return rt::Value(buildPit8cDeclaration(type, e->number));
        });
        declaration::registerDeclaration({.form = &kForm,
                                          .edition = e->number,
                                          .templateName = e->templateName,
                                          .foreignNumber = declaration::ForeignNumberInName::Never,
                                          .identity = [] { return personIdentity(false); },
                                          .build = [e](const std::string& type) { return buildPit8cDeclaration(type, e->number); }});
    }
}

}  // namespace forms::pit8c
