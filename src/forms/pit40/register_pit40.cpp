// The PIT-40 editions by name: the menu's runs and the writer's builders.

#include "forms/kit/edition_registration.h"
#include "forms/pit40/pit40_run.h"
#include "forms/pit40/pit40_xml_builder.h"

namespace forms::pit40 {

void registerPit40(rt::Functions& f) {
    // By name a builder builds its own edition, for the form type asked
    // (the form's own when none is).  The foreign number names a file only
    // without a PESEL and a NIP: two namesakes of limited residence would
    // otherwise write one file name.
    registerEditions(
        f, kEditions,
        {.menuGroup = "PIT-40   Roczne obliczenie podatku",
         .form = &kForm,
         .run = [](const Pit40Edition& e, const rt::Value& oryginal) { runPit40(e, oryginal); },
         .build = buildPit40Declaration,
         .builderByName = [](const Pit40Edition& e,
                             const BuilderCall& c) { return buildPit40Declaration(e, c.type(kForm.type)); },
         .foreignNumber = declaration::ForeignNumberInName::WhenNoOther});
}

}  // namespace forms::pit40
