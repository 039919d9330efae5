/*
 * Lets the user edit one of three groups of parameters in a window and then saves that group: a
 * person's three texts in two cases, six yes/no answers in the third. The variables in rt::vars()
 * are the shared state. signingPersons builds the list of names for the group and gives it to
 * takeSavedParameters before editing and to saveParameters after the window has gone. The editor
 * in between reads and writes the same variables, and no key leads to a path that drops the input.
 */
#include "shell/params/signing_persons.h"

#include <string>

#include "family/screen/family_windows.h"
#include "family/screen/status_line.h"
#include "family/text_helpers.h"
#include "rt/codepage.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "shell/params/in_place.h"
#include "shell/params/parameter_file.h"
#include "tui/ui/palette.h"

namespace shell::params {

namespace {

struct PersonField {
    const char* name;
    int width;
    const char* label;
};

const char* const kMonths[6] = {"pl_03_2020", "pl_04_2020", "pl_05_2020", "pl_10_2020", "pl_11_2020", "pl_12_2020"};

// A parameter that is missing or holds another type reads as empty text, so callers can fit or
// trim the result without checking it.
std::string textOf(const char* name) {
    rt::Value* v = rt::vars().find(name);
    return v && v->isText() ? v->asText() : std::string();
}

void editPersons(int group) {
    const PersonField fields[3] = {
        {group == 1 ? "pl_imie" : "pl_up_imie", 20, "Imie`:"},
        {group == 1 ? "pl_nazwisko" : "pl_up_nazwisko", 40, "Nazwisko:"},
        {group == 1 ? "pl_stanowisko" : "pl_up_stanowisko", 30, "Stanowisko:"},
    };
    auto& v = rt::vars();
    // The values are fitted to the field widths before editing and trimmed after the loop, so the
    // padding stays out of what signingPersons saves.
    for (const auto& f : fields) v.assign(f.name, family::fitToWidth(textOf(f.name), f.width));

    say(13, 7,
        rt::fromBackquote(group == 1 ? "Wprowadz` dane osoby wyznaczonej do obliczania i pobierania podatku:"
                                     : "Wprowadz` dane osoby upowax`nionej do sporza`dzenia informacji:"));
    for (int i = 0; i < 3; ++i) say(14 + i, 7, rt::fromBackquote(fields[i].label));
    // Every value shows from the start, not only the one being edited.
    for (int i = 0; i < 3; ++i) say(14 + i, 19, textOf(fields[i].name));
    // Whichever key ends the screen, what was typed is kept.
    family::screen::StatusGuard keys(rt::fromBackquote("\x18\x19-Pole  Enter-Dalej  Esc-Koniec"));

    int option = 1;
    do {
        // The option counts from 1 and the array from 0: option 2 takes fields[1] and is edited on
        // row 15, where the loop above put its label (14 + 1).
        const PersonField& f = fields[option - 1];
        rt::Value value(textOf(f.name));
        editText(13 + option, 19, value);
        // Written back after each field, so returning to a field starts from what was last typed
        // there.
        v.assign(f.name, value);
    } while (!nextOption(option, 3));

    for (const auto& f : fields) v.assign(f.name, rt::trim(textOf(f.name)));
}

void editMonths() {
    int copies[6];
    for (int i = 0; i < 6; ++i) {
        rt::Value* p = rt::vars().find(kMonths[i]);
        // A missing or non-numeric month becomes 2, the default declarePublicParameters gives too.
        // Another number, say 0, is kept, but the loop below shows no text for it, because 0 - 1
        // is no index into the texts.
        copies[i] = p && p->isNumber() ? static_cast<int>(p->asNum()) : 2;
    }
    say(15, 7, rt::fromBackquote("Marzec 2020:"));
    say(15, 32, rt::fromBackquote("Kwiecien` 2020:"));
    say(15, 54, rt::fromBackquote("Maj 2020:"));
    say(17, 7, rt::fromBackquote("Paz`dziernik 2020:"));
    say(17, 32, rt::fromBackquote("Listopad 2020:"));
    say(17, 54, rt::fromBackquote("Grudzien` 2020:"));
    family::screen::StatusGuard keys(
        rt::fromBackquote("Spacja/\x1B\x1A-Tak/Nie  \x18\x19-Pole  Enter-Dalej  Esc-Koniec"));

    // Both tables follow the order of kMonths: index 3 is pl_10_2020, shown at row 17, column 25,
    // beside the October label.
    static const int rows[6] = {15, 15, 15, 17, 17, 17};
    static const int cols[6] = {25, 47, 69, 25, 47, 69};
    // Every month shows its answer from the start, not only under the cursor.
    for (int i = 0; i < 6; ++i)
        if (copies[i] == 1 || copies[i] == 2) say(rows[i], cols[i], yesNoTexts()[static_cast<size_t>(copies[i] - 1)]);
    int option = 1;
    do {
        chooseNumber(rows[option - 1], cols[option - 1], copies[option - 1], yesNoTexts());
    } while (!nextOption(option, 6));

    for (int i = 0; i < 6; ++i) rt::vars().assign(kMonths[i], copies[i]);
}

}  // namespace

void signingPersons(const rt::Value& which) {
    // Any other number or type becomes 0: the list of names stays empty and neither editor runs.
    int group = which.isNumber() ? static_cast<int>(which.asNum()) : 0;
    if (group != 1 && group != 2 && group != 3) group = 0;
    ParameterNames shown;
    if (group == 1) shown = {"pl_imie", "pl_nazwisko", "pl_stanowisko"};
    else if (group == 2) shown = {"pl_up_imie", "pl_up_nazwisko", "pl_up_stanowisko"};
    else if (group == 3) shown.assign(std::begin(kMonths), std::end(kMonths));
    // Has to come before the editors, which start from the values in memory.
    takeSavedParameters(shown);
    {
        const bool months = group == 3;
        family::screen::FamilyWindow win(
            2, months ? 13 : 11, 3, months ? 19 : 17, 77,
            months ? "Miesia`ce, w kto`rych uwzgle`dniono negatywne skutki ekonomiczne COVID-19" : "Wprowadz` dane",
            38);
        ui::SetGuard colours(38);
        if (group == 1 || group == 2) editPersons(group);
        else if (months) editMonths();
    }
    // Whatever key closed the screen, what was entered is kept.
    saveParameters(shown);
}

}  // namespace shell::params
