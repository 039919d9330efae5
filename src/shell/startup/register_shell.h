#pragma once
// The shell's functions reached by name: the parameter screens the menu
// calls, the print helpers the form runs call, and the empty procedures
// that the family's shared routines may call.

#include "rt/functions.h"

namespace shell {

// PAR_PODAT, DATY, WL_DATA, PARAM_DK, INI_ZNAKI, WYWAL_Z_NIPU and the
// twelve empty procedures (SLEPA, SUMA_READ, AGREG_READ, PION_PAS,
// SPRARCH, ROB_PAS, ROB_ARCH, POK_ARCH, DRUKUJ, WYRZUC_WEJ, PRZYG_WEJ,
// OBL_SKL); the taxpayer-data screen's functions (shell/taxpayer).
void registerShell(rt::Functions& f);

}  // namespace shell
