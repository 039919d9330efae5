#pragma once
// An employee's tax data (the MAIN_2 row) as the taxpayer screen edits it:
// the working copies, the rules that read them from the row and the rules
// that a save applies before it writes them back.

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

// Writes the working copies into the current (locked) MAIN_2 row.
void storeTaxData(db::Table& main2, const TaxData& d);

// The six cost options for display, in option order.
const std::vector<std::string>& costTexts();

}  // namespace shell::taxpayer
