// The PIT-8C editions by name: the menu's runs and the writer's builders.

#include "forms/kit/edition_registration.h"
#include "forms/pit8c/pit8c_run.h"
#include "forms/pit8c/pit8c_xml_builder.h"

namespace forms::pit8c {

void registerPit8c(rt::Functions& f) {
    // By name a builder builds its own edition, for the form type asked
    // (the form's own when none is).
    registerEditions(
        f, kEditions,
        {.menuGroup = "PIT-8C   Informacja o innych przychodach",
         .form = &kForm,
         .run = runPit8c,
         .build = [](const Pit8cEdition& e, const std::string& type) { return buildPit8cDeclaration(type, e.number); },
         .builderByName = [](const Pit8cEdition& e,
                             const BuilderCall& c) { return buildPit8cDeclaration(c.type(kForm.type), e.number); }});
}

}  // namespace forms::pit8c
