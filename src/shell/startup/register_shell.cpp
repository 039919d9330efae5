/*
 * Enters the shell's routines in the runtime's function table, so that they can be called by name.
 * The entries are thin adapters: they unpack the arguments, call the C++ routine and wrap what it
 * gives, or return an empty value when the routine runs only for its effect.
 */
#include "shell/startup/register_shell.h"

#include "rt/vars.h"
#include "shell/params/annual_difference.h"
#include "shell/params/box_chars.h"
#include "shell/params/period_dates.h"
#include "shell/params/print_params.h"
#include "shell/params/signing_persons.h"
#include "shell/taxpayer/register_taxpayer.h"

namespace shell {

void registerShell(rt::Functions& f) {
    params::registerAnnualDifference(f);
    f.add("PAR_PODAT", [](rt::Args&) -> rt::Value {
        params::printParameters();
        return rt::Value();
    });
    f.add("DATY", [](rt::Args&) -> rt::Value {
        params::periodDates();
        return rt::Value();
    });
    // An argument that is not text gives an empty value and no check is made.
    f.add("WL_DATA", [](rt::Args& a) -> rt::Value {
        return a[0].isText() ? params::checkPeriodDate(a[0].asText()) : rt::Value();
    });
    f.add("PARAM_DK", [](rt::Args& a) -> rt::Value {
        params::signingPersons(a[0]);
        return rt::Value();
    });
    // p_graf is looked up at each call, not at registration, so a later change counts. Missing or
    // not logical, it reads as false; the result is true either way.
    f.add("INI_ZNAKI", [](rt::Args&) -> rt::Value {
        rt::Value* graf = rt::vars().find("p_graf");
        params::setBoxChars(graf && graf->isLogical() && graf->asBool());
        return rt::Value(true);
    });
    f.add("WYWAL_Z_NIPU", [](rt::Args& a) -> rt::Value {
        // Anything but a text has no dashes to remove.
        return a[0].isText() ? rt::Value(params::nipWithoutDashes(a[0].asText())) : a[0];
    });
    taxpayer::registerTaxpayer(f);
    // Names the family's shared routines may call; here they do nothing.
    for (const char* name : {"SLEPA", "SUMA_READ", "AGREG_READ", "PION_PAS", "SPRARCH", "ROB_PAS", "ROB_ARCH",
                             "POK_ARCH", "DRUKUJ", "WYRZUC_WEJ", "PRZYG_WEJ", "OBL_SKL"}) {
        f.add(name, [](rt::Args&) -> rt::Value { return rt::Value(); });
    }
}

}  // namespace shell
