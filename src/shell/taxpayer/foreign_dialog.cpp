// DANE_ZAGRA: the residence abroad with the foreign identification and
// address; the check of the form's country field and its F4.

#include <algorithm>
#include <optional>

#include "db/work_areas.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/family_windows.h"
#include "family/screen/status_line.h"
#include "rt/codepage.h"
#include "rt/text.h"
#include "shell/params/in_place.h"
#include "shell/taxpayer/taxpayer_screen.h"
#include "tui/get.h"
#include "tui/keyboard.h"
#include "tui/keys.h"
#include "tui/read.h"
#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"

namespace shell::taxpayer {

namespace key = tui::key;

namespace {

// One row above the form's outer frame, so that the dialog's bottom lies on
// the form's inner frame and not beside the outer one.
constexpr int kTop = 7, kOptions = 10, kLabelCol = 4;
// The free row under the title: the note naming the values offered.
constexpr int kOffersRow = kTop + 1;
const char* const kStatusText = "F2-Sl`owniki,Ctrl_W-Wyjs`cie,Esc-Wyjs`cie ";

const std::vector<std::string>& liabilityTexts() {
    static const std::vector<std::string> t{"1-nieograniczony", "2-ograniczony"};
    return t;
}

const std::vector<std::string>& identificationTexts() {
    static const std::vector<std::string> t = [] {
        std::vector<std::string> r;
        for (const char* s : {"0-brak", "1-numer identyfikacyjny TIN", "2-numer ubezpieczeniowy", "3-paszport",
                              "4-urze`dowy dokument stwierdzaja`cy tox`samos`c`",
                              "8-inny rodzaj identyfikacji podatkowej", "9-inny dokument potwierdzaja`cy tox`samos`c`"})
            r.push_back(rt::fromBackquote(s));
        return r;
    }();
    return t;
}

// The kind of liability as the dialog shows it; "nie przypisano" while
// none is chosen.
std::string liabilityText(const TaxData& d) {
    return d.rezydent == 1 || d.rezydent == 2 ? liabilityTexts()[static_cast<size_t>(d.rezydent - 1)] : kNotAssigned;
}

struct Line {
    int row;
    const char* label;  // stored
};
// Rows and labels of options 1 to 10.
const Line kLines[kOptions] = {
    {kTop + 2, "Rodzaj obowia`zku podatkowego:"},
    {kTop + 3, "Zagraniczny numer identyfikacyjny:"},
    {kTop + 4, "Rodzaj numeru identyfikacyjnego (dokumentu tox`samos`ci):"},
    {kTop + 6, "Kraj wydania numeru identyfikacyjnego (dokumentu):"},
    {kTop + 8, "Kraj zamieszkania:"},
    {kTop + 9, "Ulica:"},
    {kTop + 10, "Nr domu:"},
    {kTop + 11, "Nr mieszkania:"},
    {kTop + 12, "Miasto:"},
    {kTop + 13, "Kod (zipcode)"},
};
constexpr int kAddressHeadRow = kTop + 7;

// From the column after the frame's blank to the frame: the note's room.
void showDialogOffers(const TaxData& d) {
    ui::port::put(kOffersRow, 3, params::fit(offersNote(offersInForeignDialog(d)), 75), ui::boldString(38));
}

// A code the country dictionary lacks is refused, with the reason.
void tellUnknownCountry(const std::string& code) {
    family::screen::message(
        {rt::fromBackquote("Kodu kraju \"") + rt::trim(code) + rt::fromBackquote("\" nie ma w sl`owniku krajo`w."),
         rt::fromBackquote("Wpisz dwuliterowy kod kraju albo wybierz kraj z listy (F2).")},
        true, 0, 0, 37);
}

// The residence country from the dictionary on entry (the list when the
// code is not there or F2 asked for it), unless Esc.  false when the code
// stays one the dictionary lacks.
bool settleResidence(TaxData& d) {
    std::string code = rt::trim(textOf(d.krajKod));
    if (!countryKnown(code) || tui::lastKey() == key::F2) {
        if (tui::lastKey() != key::Esc) pickCountry(code);
        if (tui::lastKey() == key::Esc) return countryKnown(code);
    }
    d.krajKod = rt::Value(currentCountryCode());
    d.kraj = rt::Value(currentCountryName());
    return true;
}

// After a country code was typed in the dialog: the dictionary's code in
// its place and the country's name behind it.  `option` goes one back when
// the list replaced the typed code, so the user sees what was taken.
void dictionaryStep(rt::Value& var, const rt::Value& before, int row, int labelWidth, int& option, rt::Value* name) {
    const std::string typed = textOf(var);
    const int col = kLabelCol + labelWidth + static_cast<int>(typed.size()) + 1;
    auto show = [&](const std::string& n) {
        ui::port::put(row, col, params::fit(n, static_cast<size_t>(std::max(0, 78 - col))));
    };
    if (!countryKnown(rt::trim(typed)) || tui::lastKey() == key::F2) {
        if (tui::lastKey() != key::Esc && !pickCountry(rt::trim(typed))) tui::drainKeys();
        if (tui::lastKey() == key::Esc) {
            // Left without a country: the code typed is not kept.
            if (!countryKnown(rt::trim(typed))) {
                tellUnknownCountry(typed);
                var = before;
            }
            return;
        }
        const std::string code = currentCountryCode();
        show(rt::fromBackquote(currentCountryName()));
        if (rt::trim(typed) != code && tui::lastKey() != key::F2) --option;
        var = rt::Value(code);
    } else {
        show(rt::fromBackquote(currentCountryName()));
        var = rt::Value(currentCountryCode());
    }
    if (name) *name = rt::Value(currentCountryName());
}

// Blanks as wide as the value, so the field can still be typed into when
// the residence comes back to Poland.
void blankOut(rt::Value& v) { v = rt::Value(std::string(textOf(v).size(), ' ')); }

}  // namespace

bool editForeignData() {
    OpenForm* f = openForm();
    if (!f) return true;
    TaxData& d = f->data;
    struct OptionScope {
        OpenForm* f;
        int saved;
        ~OptionScope() { f->foreignOption = saved; }
    } optionScope{f, f->foreignOption};
    f->foreignOption = 1;
    {
        db::AreaGuard area;
        if (!settleResidence(d)) {
            tellUnknownCountry(textOf(d.krajKod));
            return false;
        }
        ui::port::put(f->y + 7, f->x + 27, params::fit(rt::fromBackquote(textOf(d.kraj)), 16));
    }
    if (tui::lastKey() != key::F4 && isPolish(d.krajKod)) {
        showOffers();
        return true;
    }

    unbind(key::F4);
    unbind(key::F3);
    if (rt::isBlank(textOf(d.krajnrid))) {
        d.krajnrid = d.krajKod;
        d.offers.krajnrid = rt::trim(textOf(d.krajKod));
    }
    // A residence in Poland is an unlimited liability; abroad none is
    // offered: the clerk chooses it, or it stays lacking.
    if (d.rezydent != 1 && d.rezydent != 2 && isPolish(d.krajKod)) d.rezydent = 1;
    if (d.rodznrid < 1) d.rodznrid = 1;
    {
        ui::SetGuard colours(38);
        family::screen::FamilyWindow win(-2, kTop, 1, kTop + 2 + kOptions + 2, 78,
                                         "Dane dot. zagranicznych identyfikatoro`w podatnika", 38);
        int widths[kOptions];
        for (int i = 0; i < kOptions; ++i) {
            std::string l = rt::fromBackquote(kLines[i].label);
            widths[i] = static_cast<int>(l.size()) + 1;
            ui::port::put(kLines[i].row, kLabelCol, l);
        }
        ui::port::put(kAddressHeadRow, kLabelCol, "ADRES ZAGRANICZNY:");
        // The dialog has no cancel: Ctrl-W and Esc both leave it.
        family::screen::showStatus(rt::fromBackquote(kStatusText));
        showDialogOffers(d);
        int& option = f->foreignOption;
        rt::Value* address[5] = {&d.street, &d.houseNo, &d.flatNo, &d.city, &d.zipcode};
        // Every value shows from the start, not only the one being edited.
        ui::port::put(kLines[0].row, kLabelCol + widths[0], liabilityText(d));
        ui::port::put(kLines[1].row, kLabelCol + widths[1], textOf(d.zagrnrid));
        ui::port::put(kLines[2].row + 1, kLabelCol,
                      identificationTexts()[static_cast<size_t>(std::min(d.rodznrid, 7) - 1)]);
        ui::port::put(kLines[3].row, kLabelCol + widths[3], textOf(d.krajnrid));
        ui::port::put(kLines[4].row, kLabelCol + widths[4], textOf(d.krajKod));
        for (int i = 0; i < 5; ++i)
            ui::port::put(kLines[5 + i].row, kLabelCol + widths[5 + i], rt::fromBackquote(textOf(*address[i])));
        for (;;) {
            const int row = kLines[option - 1].row, col = kLabelCol + widths[option - 1];
            // Space changes the value only where it is chosen from a list.
            std::optional<family::screen::StatusGuard> chooserKeys;
            if (option == 1 || option == 3)
                chooserKeys.emplace(rt::fromBackquote(std::string("Spacja-Zmiana,") + kStatusText));
            switch (option) {
                // One lacking stays lacking unless the clerk chooses a kind.
                case 1: params::chooseNumberOrNone(row, col, d.rezydent, liabilityTexts(), kNotAssigned); break;
                case 2: params::editText(row, col, d.zagrnrid); break;
                case 3: params::chooseNumber(row + 1, kLabelCol, d.rodznrid, identificationTexts()); break;
                case 4: {
                    const rt::Value before = d.krajnrid;
                    params::editText(row, col, d.krajnrid);
                    dictionaryStep(d.krajnrid, before, row, widths[3], option, nullptr);
                } break;
                case 5: {
                    const rt::Value before = d.krajKod;
                    params::editText(row, col, d.krajKod);
                    dictionaryStep(d.krajKod, before, row, widths[4], option, &d.kraj);
                } break;
                default: params::editStoredText(row, col, *address[option - 6]); break;
            }
            showDialogOffers(d);
            if (params::nextOption(option, kOptions)) {
                if (rt::trim(textOf(d.krajnrid)) == rt::trim(textOf(d.krajKod))) break;
                if (family::screen::decide(
                        false, rt::fromBackquote("Czy mimo to chcesz zakon`czyc` edycje` danych ?"),
                        {rt::fromBackquote("Kraj zamieszkania ro`x`ny od kraju wydania dokumentu !")}))
                    break;
            }
            if (option == 4 || option == 5) bindF2();
            else unbind(key::F2);
        }
    }
    bindF4();
    bindF2();
    bindF3();
    family::screen::restoreStatus();
    if (!isPolish(d.krajKod)) {
        for (rt::Value* v :
             {&d.wojewodz, &d.powiat, &d.gmina, &d.ulica, &d.nrDomu, &d.nrMieszk, &d.kod, &d.miasto, &d.poczta})
            blankOut(*v);
        // The form's fields show the emptied address at once.
        for (const tui::GetRef& g : tui::pendingGets().items()) {
            if (g.get() == tui::activeGet()) continue;
            g->updateBuffer();
            g->display();
        }
    }
    showOffers();
    return true;
}

}  // namespace shell::taxpayer
