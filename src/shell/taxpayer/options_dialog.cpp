// PAR_PD: the declaration options of the employee on the taxpayer form
// (the cost option, a PIT-R attached, the NIP printed), chosen in place
// and written back onto the form when the window closes.

#include "family/screen/family_windows.h"
#include "family/screen/status_line.h"
#include "rt/codepage.h"
#include "shell/params/in_place.h"
#include "shell/taxpayer/taxpayer_screen.h"
#include "tui/keys.h"
#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"

namespace shell::taxpayer {

void declarationOptions() {
    OpenForm* f = openForm();
    if (!f) return;
    unbind(tui::key::F3);
    {
        ui::SetGuard colours(38);
        family::screen::FamilyWindow win(-2, 11, 1, 16, 78, "Parametry deklaracji", 38);
        const char* labels[3] = {"Koszty uzyskania:", "Czy do deklaracji PIT-11 be`dzie dol`a`czony PIT-R ?",
                                 "Czy na deklaracjach PIT-11 i 2 drukowac` NIP ?"};
        int widths[3];
        for (int i = 0; i < 3; ++i) {
            std::string l = rt::fromBackquote(labels[i]);
            widths[i] = static_cast<int>(l.size()) + 1;
            params::say(13 + i, 3, l);
        }
        // The dialog has no cancel: whichever key ends it keeps the choices.
        family::screen::showStatus(rt::fromBackquote("Spacja/\x1B\x1A-Zmiana  \x18\x19-Pole  Enter-Dalej  Esc-Koniec"));
        TaxData& d = f->data;
        // Every value shows from the start, not only the one being chosen.
        params::say(13, 3 + widths[0], costText(d));
        params::say(14, 3 + widths[1], d.pitr ? "Tak" : "Nie");
        params::say(15, 3 + widths[2], d.drukNip ? "Tak" : "Nie");
        int option = 1;
        do {
            const int row = 12 + option, col = 3 + widths[option - 1];
            // An employee without a cost option is shown so ("nie
            // przypisano") and stays without one unless the clerk chooses.
            if (option == 1) params::chooseNumberOrNone(row, col, d.koszty, costTexts(), costText(d));
            else if (option == 2) params::chooseYesNo(row, col, d.pitr);
            else params::chooseYesNo(row, col, d.drukNip);
        } while (!params::nextOption(option, 3));

        const std::string bold = ui::boldString(38);
        ui::port::put(f->y + 16, f->x + 20, params::fit(costText(d), 55), bold);
        ui::port::put(f->y + 17, f->x + 52, d.pitr ? "Tak" : "Nie", bold);
        ui::port::put(f->y + 18, f->x + 48, d.drukNip ? "Tak" : "Nie", bold);
    }
    bindF3();
    family::screen::restoreStatus();
    showOffers();
}

}  // namespace shell::taxpayer
