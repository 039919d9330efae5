/*
 * Fills the caller's function table with the screen side's by-name routines by passing it through
 * one registrar per area; nothing is kept here.
 */
#include "family/screen/register_family_screen.h"
#include "family/screen/notice_window.h"
#include "family/screen/official_form_front.h"
#include "family/screen/print_origin.h"
#include "family/screen/text_page_front.h"
#include "family/screen/transfer_order.h"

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
    // The registrars from here on are not declared in register_family_screen.h but come from the
    // headers included beside it.
    screen::registerOfficialForm(f);
    screen::registerTextPage(f);
    screen::registerPrintOrigin(f);
    screen::registerNotice(f);
    screen::registerTransferOrders(f);
}

}  // namespace family
