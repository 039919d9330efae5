#pragma once
// The family's screen side, by name: windows and colours, messages and
// questions, option editors, the main loop and its menu, the employee
// pickers, dictionaries and offices, and the print device.

#include "rt/functions.h"

namespace family {

// Registers every by-name function of the screen side.
void registerFamilyScreen(rt::Functions& f);

namespace screen {

// The pieces, one per area.
void registerColours(rt::Functions& f);
void registerDialogs(rt::Functions& f);
void registerOptionEditors(rt::Functions& f);
void registerBrowse(rt::Functions& f);
void registerLockCheck(rt::Functions& f);
void registerMainLoop(rt::Functions& f);
void registerEmployeePickers(rt::Functions& f);
void registerDictionaries(rt::Functions& f);
void registerTaxOffices(rt::Functions& f);
void registerPrintDevice(rt::Functions& f);

// Loads the palette that the working context names (the colour palette
// when it names none).
void loadConfiguredPalette();

}  // namespace screen
}  // namespace family
