#pragma once
// The taxpayer-data screen (_PODATNIK and its form WYP_POD) and what its
// dialogs share with it: the open form's working copies, its corner, and
// the handlers that F2, F3 and F4 run while it is up.

#include <string>

#include "shell/taxpayer/tax_data.h"
#include "tui/keyboard.h"

namespace shell::taxpayer {

// The form that is open: the dialogs edit its working copies directly and
// place what they write back by its corner.
struct OpenForm {
    int y = 2, x = 1;  // top-left corner of the inner box
    TaxData data;
    // The option the foreign-data dialog is on (0 while it is closed); the
    // F2 handler reads it to know which country it serves.
    int foreignOption = 0;
};

// The open form; nullptr when no taxpayer form is up.
OpenForm* openForm();

// _PODATNIK: the menu entry.
void taxpayerData();
// WYP_POD(y, x): the form for the employee on which MAIN stands.
void taxpayerForm(int y, int x);

// Names, on the form, the values it offers that the employee's row does
// not hold yet (the form's free row under the office); the dialogs call it
// when they change one.
void showOffers();

// The handlers, as the key bindings and the field checks call them.
void pickForField(const tui::KeyContext& c);   // WYBIERZ, F2
bool checkTaxOffice();                         // SPR_SKARB, check of the office field
void pickTaxOffice(const tui::KeyContext& c);  // DAJ_SKARB
bool checkCountry(const std::string& code);    // SPR_KRAJ
void declarationOptions();                     // PAR_PD, F3
bool editForeignData();                        // DANE_ZAGRA, F4 and check of the country field

// The bindings that the handlers put back: F2 to WYBIERZ, F3 to PAR_PD,
// F4 to DANE_ZAGRA; unbind() removes one.
void bindF2();
void bindF3();
void bindF4();
void unbind(int key);

// Whether a country code is in the country dictionary; SL_KRAJ stands on
// it when it is.
bool countryKnown(const std::string& code);
// The country on which SL_KRAJ stands: its code trimmed, its name as the
// dictionary stores it (the tax data keep it so; shown through _P).
std::string currentCountryCode();
std::string currentCountryName();
// The dictionary picker on a code; false when it was left with Esc.
bool pickCountry(const std::string& code);

}  // namespace shell::taxpayer
