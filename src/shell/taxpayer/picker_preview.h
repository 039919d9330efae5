#pragma once
// The address preview that the family's employee picker shows beside its
// list (ADRES_PRAC, ADRES_WYP, USTAW_BYLA_RAMA).

#include <string>

namespace shell::taxpayer {

// ADRES_PRAC(x, y, szer): the frame and its labels; the window's handle
// (the frame stays as part of the picker's display).
std::string openAddressPreview(int x, int y, int szer);
// ADRES_WYP(x, y): the address of the employee on which MAIN stands; the
// frame is drawn first when it is not on the screen.
void showAddressPreview(int x, int y);
// USTAW_BYLA_RAMA(): the next preview draws the frame again.
void redrawPreviewFrame();

}  // namespace shell::taxpayer
