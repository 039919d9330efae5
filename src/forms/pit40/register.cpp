// The PIT-40 editions 21 and 22 by name: the menu's runs and the writer's
// builder of edition 22.

#include "forms/pit40/pit40_run.h"
#include "forms/pit40/xml_builder.h"
#include "rt/functions.h"

namespace forms::pit40 {

void registerPit40(rt::Functions& f) {
    // Each lambda copies the pointer, so PIT40_21 and PIT40_22 keep separate rows. Those rows must
    // outlive the registered functions.
    for (int number : {21, 22}) {
        const Pit40Edition* e = &pit40Edition(number);
        f.add("PIT40_" + std::to_string(number), [e](rt::Args& a) -> rt::Value {
            runPit40(*e, a.passed(0) ? a[0] : rt::Value());
            return rt::Value();
        });
    }
    // Shares runPit40 with the PIT-40 editions; the row's own person routine makes the difference.
    f.add("PIT8C_07", [](rt::Args& a) -> rt::Value {
        runPit40(pit8cEdition(), a.passed(0) ? a[0] : rt::Value());
        return rt::Value();
    });
    // An argument that is absent or not text falls back to PIT-40. The result tells whether the
    // tree was built.
    f.add("EDP40_22", [](rt::Args& a) -> rt::Value {
        std::string type = a.passed(0) && a[0].isText() ? a[0].asText() : std::string("PIT-40");
        return rt::Value(buildPit40Declaration(type, 22));
    });
    f.add("EDP8C_07", [](rt::Args& a) -> rt::Value {
        std::string type = a.passed(0) && a[0].isText() ? a[0].asText() : std::string("PIT-8C");
        return rt::Value(buildPit8cDeclaration(type, 7));
    });
}

}  // namespace forms::pit40
