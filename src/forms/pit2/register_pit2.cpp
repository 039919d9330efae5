// The PIT-2's run by name (PIT2_06).

#include "forms/kit/edition_registration.h"
#include "forms/pit2/pit2_run.h"

namespace forms::pit2 {

void registerPit2(rt::Functions& f) {
    registerEditions(f, std::span<const StatementEdition>(&pit2Edition(), 1),
                     {.menuGroup = kMonthlyMenuGroup, .run = runPit2});
}

}  // namespace forms::pit2
