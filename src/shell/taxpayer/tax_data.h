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
    int koszty = 1;
    bool pitr = false, drukNip = false;
    int rezydent = 0;
    rt::Value zagrnrid;
    int rodznrid = 0;
    rt::Value krajnrid;
    rt::Value street, houseNo, flatNo, city, zipcode;
    int nip3 = 2;
    std::string nrSkarb;

    // What the screen offers where the row holds nothing: each is set only
    // when the row lacked the value, and it stays an offer while the
    // working copy still holds it (the clerk's save makes it stored).
    struct Offers {
        std::optional<std::string> krajKod;   // residence country ("PL")
        std::optional<int> koszty;            // cost option (1)
        std::optional<std::string> nrSkarb;   // tax office (the table's first)
        std::optional<int> rezydent;          // kind of liability (foreign-data dialog)
        std::optional<std::string> krajnrid;  // issuing country (foreign-data dialog)
    } offers;
};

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
// `officeCode` is the office the form holds now.
std::vector<std::string> offersOnForm(const TaxData& d, const std::string& officeCode);
// The same for the foreign-data dialog.
std::vector<std::string> offersInForeignDialog(const TaxData& d);
// The note that names them: "Propozycje (niezapisane): kraj, ..."; empty
// when there is none.
std::string offersNote(const std::vector<std::string>& names);

// The six cost options for display, in option order.
const std::vector<std::string>& costTexts();

}  // namespace shell::taxpayer
