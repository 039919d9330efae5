// The PIT-8AR editions 03 to 10 by name: the menu's runs and the writer's
// builders.

#include "declaration/dispatch_table.h"
#include "family/layout_names.h"
#include "forms/kit/declaration_parts.h"
#include "forms/kit/editions.h"
#include "forms/pit8ar/pit8ar_run.h"

namespace forms::pit8ar {

void registerPit8ar(rt::Functions& f) {
    addEditionsToMenu("PIT-8AR  Deklaracja o zryczal`towanym podatku", kEditions);
    for (const Pit8arEdition& e : kEditions) {
        const Pit8arEdition* ed = &e;
        family::nameLayout(e.formCode, family::editionName(kForm.type, e.number));
        f.add(e.runName, [ed](rt::Args& a) -> rt::Value {
            runPit8ar(*ed, a.passed(0) ? a[0] : rt::Value());
            return rt::Value();
        });
        // The builder by its public name serves the edition it is asked
        // for in NrWzoru; the writer calls this edition's own.
        f.add(e.builderName, [](rt::Args& a) -> rt::Value {
            std::string type = a.passed(0) && a[0].isText() ? a[0].asText() : std::string();
            const Pit8arEdition* asked =
                a.passed(1) && a[1].isNumber() ? findEdition(kEditions, static_cast<int>(a[1].asNum())) : nullptr;
            return rt::Value(asked != nullptr && buildDeclaration(*asked, type));
        });
        declaration::registerDeclaration({.form = &kForm,
                                          .edition = e.number,
                                          .templateName = e.templateName,
                                          .foreignNumber = declaration::ForeignNumberInName::Never,
                                          .identity = employerIdentity,
                                          .build = [ed](const std::string& type) { return buildDeclaration(*ed, type); }});
    }
}

}  // namespace forms::pit8ar
