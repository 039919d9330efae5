/*
 * Finds which of an employee's tax values changed in the table between a form's loading and its
 * save. loadedRow takes a snapshot through a fixed field list, changedSinceLoaded reads those
 * fields again and turns the differences into form names, and askToSaveOverChanges puts the names
 * to the clerk. One list serves both the snapshot and the naming, so a field that storeTaxData
 * writes but the list lacks would be overwritten without a question.
 */
#include "shell/taxpayer/row_changes.h"

#include <algorithm>

#include "family/screen/family_dialogs.h"
#include "rt/codepage.h"
#include "tui/ui/box_text.h"

namespace shell::taxpayer {

namespace {

struct WrittenField {
    const char* field;
    const char* name;  // stored notation
};

// Every field storeTaxData writes, in the order the form shows them; the
// address abroad is one name for its five fields.
const WrittenField kWritten[] = {
    {"IMIE_2", "imie` 2"},
    {"IMIE_O", "imie` ojca"},
    {"IMIE_M", "imie` matki"},
    {"MIEJSCE_UR", "miejsce urodzenia"},
    {"DATA_UR", "data urodzenia"},
    {"NR_PESEL", "PESEL"},
    {"NR_NIP", "NIP"},
    {"KRAJ_KOD", "kraj"},
    {"KRAJ", "kraj"},
    {"WOJEWODZ", "wojewo`dztwo"},
    {"POWIAT", "powiat"},
    {"GMINA", "gmina"},
    {"ULICA", "ulica"},
    {"NR_DOMU", "nr domu"},
    {"NR_MIESZK", "nr mieszkania"},
    {"KOD", "kod pocztowy"},
    {"POCZTA", "poczta"},
    {"MIASTO", "miejscowos`c`"},
    {"NR_SKARB", "urza`d skarbowy"},
    {"DOKSZT", "zwrot s`wiadczen`"},
    {"KOSZTY", "koszty uzyskania"},
    {"PITR", "PIT-R"},
    {"DRUK_NIP", "druk NIP"},
    {"NIP3", "rodzaj identyfikatora"},
    {"REZYDENT", "rodzaj obowia`zku"},
    {"ZAGRNRID", "numer zagraniczny"},
    {"RODZNRID", "rodzaj numeru zagranicznego"},
    {"KRAJNRID", "kraj wydania numeru"},
    {"STREET", "adres za granica`"},
    {"HOUSE_NO", "adres za granica`"},
    {"FLAT_NO", "adres za granica`"},
    {"CITY", "adres za granica`"},
    {"ZIPCODE", "adres za granica`"},
};

}  // namespace

LoadedRow loadedRow(db::Table& main2) {
    LoadedRow r;
    // A field the table does not have is left out here, so the later comparison does not ask for
    // it either.
    for (const WrittenField& w : kWritten)
        if (main2.fieldIndex(w.field) >= 0) r.fields.emplace_back(w.field, main2.get(w.field));
    return r;
}

// The table must stand on the row that was loaded; the save seeks and locks it first, so the
// answer still holds when it writes.
std::vector<std::string> changedSinceLoaded(const LoadedRow& loaded, db::Table& main2) {
    std::vector<std::string> names;
    for (const auto& [field, before] : loaded.fields) {
        if (main2.get(field).identical(before)) continue;
        for (const WrittenField& w : kWritten) {
            if (field != w.field) continue;
            const std::string name = rt::fromBackquote(w.name);
            // Fields can share a name: changes to both KRAJ_KOD and KRAJ give "kraj" once.
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        }
    }
    return names;
}

bool askToSaveOverChanges(const std::vector<std::string>& changed) {
    std::string list;
    for (size_t i = 0; i < changed.size(); ++i) list += (i ? ", " : "") + changed[i];
    std::vector<std::string> comment = {
        rt::fromBackquote("Od otwarcia formularza inny ux`ytkownik zapisal` dane tego pracownika:")};
    // The full stop is added before wrapping, so it counts towards the 70 columns.
    for (const std::string& l : ui::wrapText(list + ".", {.width = 70})) comment.push_back(l);
    comment.push_back(rt::fromBackquote("Tak - zapis danych z tego formularza w miejsce zapisanych,"));
    comment.push_back(rt::fromBackquote("Nie - nic nie zostanie zapisane, formularz pokax`e dane zapisane."));
    return family::screen::decide(false, rt::fromBackquote("Czy zapisac` dane z tego formularza ?"), comment);
}

}  // namespace shell::taxpayer
