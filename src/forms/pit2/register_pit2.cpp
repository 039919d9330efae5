// The PIT-2's run by name (PIT2_06).

#include "family/layout_names.h"
#include "forms/kit/editions.h"
#include "forms/pit2/pit2_run.h"

namespace forms::pit2 {

void registerPit2(rt::Functions& f) {
    family::nameLayout(pit2Edition().formCode, pit2Edition().clerkName);
    family::screen::addFormMenuEntry(kMonthlyMenuGroup,
                                     family::screen::editionMenuEntry(pit2Edition().menuLabel, pit2Edition().runName));
    f.add(pit2Edition().runName, [](rt::Args& a) -> rt::Value {
        runPit2(pit2Edition(), a.passed(0) ? a[0] : rt::Value());
        return rt::Value();
    });
}

}  // namespace forms::pit2
