// The PIT-40 editions by name: the menu's runs and the writer's builders.

#include "forms/kit/edition_registration.h"
#include "forms/pit40/pit40_run.h"
#include "forms/pit40/pit40_xml_builder.h"

namespace forms::pit40 {

void registerPit40(rt::Functions& f) {
    registerEditions(f, kEditions,
                     {.menuGroup = "PIT-40   Roczne obliczenie podatku",
                      .form = &kForm,
                      .run = [](const Pit40Edition& e, const rt::Value& oryginal) { runPit40(e, oryginal); },
                      .build = buildPit40Declaration,
                      // Its own edition, for the form type asked (the
                      // form's own when none is).
                      .builderByName = [](const Pit40Edition& e, const BuilderCall& call) {
                          return buildPit40Declaration(e, call.type(kForm.type));
                      },
                      // Two namesakes of limited residence without a PESEL
                      // or a NIP would otherwise write one file name.
                      .foreignNumber = [](const Pit40Edition& e) {
                          return e.residence ? declaration::ForeignNumberInName::WhenNoOther
                                             : declaration::ForeignNumberInName::Never;
                      }});
}

}  // namespace forms::pit40
