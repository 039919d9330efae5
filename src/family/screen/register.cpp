/*
 * Hands one function table to the registrar of each screen area in turn, so that their routines
 * can be called by name.
 */
#include "family/screen/register.h"

namespace family {

void registerFamilyScreen(rt::Functions& f) {
    screen::registerColours(f);
    screen::registerDialogs(f);
    screen::registerOptionEditors(f);
    screen::registerLockCheck(f);
    screen::registerMainLoop(f);
    screen::registerEmployeePickers(f);
    screen::registerPrintDevice(f);
    screen::registerBrowse(f);
    screen::registerDictionaries(f);
    screen::registerTaxOffices(f);
}

}  // namespace family
