// The PIT-4R editions 05 to 11 by name: the menu's runs and the writer's
// builders.

#include "declaration/dispatch_table.h"
#include "family/layout_names.h"
#include "forms/kit/declaration_parts.h"
#include "forms/kit/editions.h"
#include "forms/pit4r/pit4r_edition_table.h"
#include "forms/pit4r/pit4r_run.h"
#include "forms/pit4r/pit4r_xml_builder.h"

namespace forms::pit4r {

void registerPit4r(rt::Functions& f) {
    addEditionsToMenu("PIT-4R   Deklaracja roczna o zaliczkach", kEditions);
    for (const Pit4rEdition& e : kEditions) {
        const Pit4rEdition* ed = &e;
        family::nameLayout(e.formCode, family::editionName(kForm.type, e.number));
        f.add(e.runName, [ed](rt::Args& a) -> rt::Value {
            runPit4r(*ed, a.passed(0) ? a[0] : rt::Value());
            return rt::Value();
        });
        // The builder by its public name serves the edition it is asked
        // for in NrWzoru; the writer calls this edition's own.
        f.add(e.builderName, [](rt::Args& a) -> rt::Value {
            std::string type = a.passed(0) && a[0].isText() ? a[0].asText() : std::string();
            const Pit4rEdition* asked = a.passed(1) && a[1].isNumber() ? findEdition(kEditions, static_cast<int>(a[1].asNum())) : nullptr;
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

}  // namespace forms::pit4r
