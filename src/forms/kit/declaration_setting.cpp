/*
 * Turns the number in `pl_edekl`, read afresh at each call, into a yes or no for the run.
 */
#include "forms/kit/declaration_setting.h"

#include "forms/kit/questions.h"
#include "forms/kit/run_variables.h"

namespace forms {

bool declarationWanted() {
    const double edekl = runvar::pl_edekl().num();
    return edekl == 3 || (edekl == 2 && askYesNo(true, "Utworzyc` E-deklaracje?"));
}

bool declarationsSwitchedOff() {
    const double edekl = runvar::pl_edekl().num();
    // Anything but 2 or 3 counts as switched off, a 0 as much as the 1.
    if (edekl == 2 || edekl == 3) return false;
    storedMessage(lines({"E-deklaracje sa` wyl`a`czone (Tworzenie e-deklaracji: Nie tworzyc`).",
                         "Ten wzo`r bez oryginal`u tworzy tylko e-deklaracje,", "wie`c nic nie zostanie utworzone.",
                         "Wl`a`cz je w menu Parametry >> Parametry wydruku i e-deklaracji, punkt 8."}));
    return true;
}

}  // namespace forms
