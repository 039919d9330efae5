#pragma once
// An employee's tax data (the MAIN_2 row) as the taxpayer screen edits it:
// the working copies, the rules that read them from the row and the rules
// that a save applies before it writes them back.

#include <optional>
#include <string>
#include <vector>

#include "db/table.h"
#include "rt/value.h"

namespace shell::taxpayer {

// The working copies.  Texts keep the width of their fields, since an
// input field is as wide as its variable; the three values that the form
// only carries through (contributions, income period) are not copied, so
// a save leaves them as they are in the row.
struct TaxData {
    rt::Value imie2, imieO, imieM, miejsceUr;
    rt::Value dataUr;  // date
    rt::Value pesel, nip;
    rt::Value kraj, krajKod;
    rt::Value wojewodz, powiat, gmina, ulica, nrDomu, nrMieszk, kod, miasto, poczta;
    rt::Value dokszt;  // number, zloty with grosze
    int koszty = 1;    // 0: none chosen yet (costLacking)
    bool pitr = false, drukNip = false;
    int rezydent = 0;        // 1, 2, or 0 while none is chosen
    int rezydentStored = 0;  // as the row holds it (a save keeps a lacking one so)
    rt::Value zagrnrid;
    int rodznrid = 0;
    rt::Value krajnrid;
    rt::Value street, houseNo, flatNo, city, zipcode;
    int nip3 = 2;
    std::string nrSkarb;

    // What the screen offers where the row holds nothing: each is set only
    // when the row lacked the value, and it stays an offer while the
    // working copy still holds it (the clerk's save makes it stored).
    // The tax office, the cost option and, abroad, the kind of liability
    // are never offered: what the employee lacks stays lacking, shown so,
    // until the clerk chooses one, and the runs refuse him as before.
    struct Offers {
        std::optional<std::string> krajKod;   // residence country ("PL")
        std::optional<int> koszty;            // cost option (1) for a value out of range
        std::optional<std::string> krajnrid;  // issuing country (foreign-data dialog)
    } offers;
};

// What a value the employee lacks shows ("nie przypisano", display form).
extern const char* const kNotAssigned;
// The employee has no tax office (`nr_skarb` blank or "  0").
bool officeLacking(const std::string& code);
// No cost option is chosen.
bool costLacking(const TaxData& d);
// No kind of liability is chosen while the residence is abroad.
bool liabilityLacking(const TaxData& d);
// The cost option as the form shows it: its text, or kNotAssigned.
std::string costText(const TaxData& d);

// The text of a value; "" for anything else.
std::string textOf(const rt::Value& v);

// The name every empty country defaults to ("Polska" and four blanks).
extern const char* const kPolandName;

// A country code that stands for Poland: "PL" or blank.
bool isPolish(const rt::Value& code);

// Loads the working copies from the MAIN_2 row; an empty birth date is
// offered from MAIN's `mainBirth`.
TaxData loadTaxData(db::Table& main2, const rt::Value& mainBirth);

// The rules of a save: a residence in Poland clears the foreign
// identification and the address abroad and makes the obligation
// unlimited; an obligation not stated becomes unlimited; the cost option
// and the filing flag are kept within their ranges.
void normaliseForSave(TaxData& d);
// The foreign identification number that such a save clears (trimmed):
// the dialog holds one while the residence is in Poland.  Empty when the
// save keeps the number or there is none.
std::string foreignNumberCleared(const TaxData& d);

// Writes the working copies into the current (locked) MAIN_2 row.
void storeTaxData(db::Table& main2, const TaxData& d);

// The names of the values of the form that are still the screen's offers
// (display form, in the order the form shows them); empty when none is.
std::vector<std::string> offersOnForm(const TaxData& d);
// The same for the foreign-data dialog.
std::vector<std::string> offersInForeignDialog(const TaxData& d);
// The note that names them: "Propozycje (niezapisane): kraj, ..."; empty
// when there is none.
std::string offersNote(const std::vector<std::string>& names);
// The values the form shows as lacking (display form), `officeCode` the
// office the form holds now; the note that names them, and the offers
// after them: "Brak: urza`d skarbowy, koszty uzyskania; propozycje
// (niezapisane): kraj".
std::vector<std::string> lackingOnForm(const TaxData& d, const std::string& officeCode);
std::string formNote(const TaxData& d, const std::string& officeCode);

// The six cost options for display, in option order.
const std::vector<std::string>& costTexts();

}  // namespace shell::taxpayer
