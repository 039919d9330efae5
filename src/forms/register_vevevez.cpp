/*
 * Hands the caller's table to one registration function after another, the layers first and the
 * forms last, so that a single call fills it.
 */
#include "forms/register_vevevez.h"

#include "algorithms/algorithms.h"
#include "db/db_functions.h"
#include "declaration/declaration_tree.h"
#include "declaration/register_declaration.h"
#include "family/register_data.h"
#include "family/screen/register_family_screen.h"
#include "forms/pit11/pit11_run.h"
#include "forms/pit2/pit2_run.h"
#include "forms/pit4/monthly_run.h"
#include "forms/pit40/pit40_run.h"
#include "forms/pit4r/pit4r_run.h"
#include "forms/pit8ar/pit8ar_run.h"
#include "forms/pit8c/pit8c_run.h"
#include "shell/startup/register_shell.h"
#include "tui/tui_functions.h"

namespace forms {

void registerVevevez(rt::Functions& f) {
    db::registerDb(f);
    tui::registerTui(f);
    family::registerFamilyData(f);
    family::registerFamilyScreen(f);
    declaration::registerDeclarationTree(f);
    algorithms::registerAlgorithms(f);
    // The declaration module registers in two steps: its tree before the algorithms, its services
    // after them.
    declaration::registerDeclarationServices(f);
    shell::registerShell(f);
    // Each form's editions; a new form adds its line here.
    pit11::registerPit11(f);
    // registerForms lists pit11 and pit4r separately, so a form added here does not reach its
    // callers.
    pit4r::registerPit4r(f);
    pit8ar::registerPit8ar(f);
    pit40::registerPit40(f);
    pit8c::registerPit8c(f);
    pit4::registerPit4(f);
    pit2::registerPit2(f);
}

}  // namespace forms
