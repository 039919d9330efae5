/*
 * Moves an employee's tax data between the table row and the working copies, and words the notes
 * on what is lacking or merely proposed. loadTaxData replaces unusable values with defaults and
 * records some of them in `offers`; the form then edits the copies. On a save, normaliseForSave
 * settles the dependent fields on a copy of the data and storeTaxData writes that copy to the
 * locked row. The note functions compare the current values with the recorded offers, so they can
 * be called again after each edit.
 */
#include "shell/taxpayer/tax_data.h"

#include "rt/codepage.h"
#include "rt/money.h"
#include "rt/text.h"

namespace shell::taxpayer {

const char* const kPolandName = "Polska    ";
const char* const kNotAssigned = "nie przypisano";

namespace {

// A value of another type, nil included, becomes an empty text, so callers may use asText() on the
// result unchecked.
rt::Value textField(db::Table& t, const char* name) {
    rt::Value v = t.get(name);
    return v.isText() ? v : rt::Value(std::string());
}

int numberField(db::Table& t, const char* name) {
    rt::Value v = t.get(name);
    return v.isNumber() ? static_cast<int>(v.asNum()) : 0;
}

bool logicalField(db::Table& t, const char* name) {
    rt::Value v = t.get(name);
    return v.isLogical() && v.asBool();
}

// Numbers and logicals are never blank here, not even 0 or false.
bool blank(const rt::Value& v) {
    if (v.isText()) return rt::isBlank(v.asText());
    if (v.isDate()) return v.asDate().empty();
    return v.isNil();
}

}  // namespace

std::string textOf(const rt::Value& v) { return v.isText() ? v.asText() : std::string(); }

// A code that is not text, such as nil, counts as Polish too; otherwise a non-blank code must be
// exactly "PL".
bool isPolish(const rt::Value& code) {
    if (!code.isText()) return true;
    return rt::isBlank(code.asText()) || code.asText() == "PL";
}

TaxData loadTaxData(db::Table& t, const rt::Value& mainBirth) {
    TaxData d;
    d.imie2 = textField(t, "IMIE_2");
    d.imieO = textField(t, "IMIE_O");
    d.imieM = textField(t, "IMIE_M");
    d.miejsceUr = textField(t, "MIEJSCE_UR");
    d.dataUr = t.get("DATA_UR");
    // The row's own date wins, then MAIN's, then an empty date. No offer is recorded for it, so
    // the form's note does not name a date taken from MAIN.
    if (blank(d.dataUr)) d.dataUr = mainBirth.isDate() ? mainBirth : rt::Value(rt::Date());
    d.pesel = textField(t, "NR_PESEL");
    d.nip = textField(t, "NR_NIP");
    d.kraj = textField(t, "KRAJ");
    if (blank(d.kraj)) d.kraj = rt::Value(std::string(kPolandName));
    d.krajKod = textField(t, "KRAJ_KOD");
    // Recording the offer beside the default is what lets the note call "PL" unsaved; a "PL"
    // already in the row leaves the offer unset.
    if (blank(d.krajKod)) {
        d.krajKod = rt::Value(std::string("PL"));
        d.offers.krajKod = "PL";
    }
    d.wojewodz = textField(t, "WOJEWODZ");
    d.powiat = textField(t, "POWIAT");
    d.gmina = textField(t, "GMINA");
    d.ulica = textField(t, "ULICA");
    d.nrDomu = textField(t, "NR_DOMU");
    d.nrMieszk = textField(t, "NR_MIESZK");
    d.kod = textField(t, "KOD");
    d.miasto = textField(t, "MIASTO");
    d.poczta = textField(t, "POCZTA");
    d.nrSkarb = textField(t, "NR_SKARB").asText();
    rt::Value dokszt = t.get("DOKSZT");
    d.dokszt = dokszt.isNumber() ? dokszt : rt::Value(0.0);
    d.koszty = numberField(t, "KOSZTY");
    // Below the range means none chosen, above it means option 1 as an offer: -2 becomes 0 and
    // shows as lacking, 7 becomes 1 and is named in the note.
    if (d.koszty < 0) d.koszty = 0;
    if (d.koszty > 6) {
        d.koszty = 1;
        d.offers.koszty = 1;
    }
    d.pitr = logicalField(t, "PITR");
    d.drukNip = logicalField(t, "DRUK_NIP");
    // The raw number is kept before the next line reduces it: a stored 3 gives rezydent 0 and
    // rezydentStored 3, and normaliseForSave puts the 3 back if the clerk chooses nothing for a
    // residence abroad.
    d.rezydentStored = d.rezydent = numberField(t, "REZYDENT");
    if (d.rezydent != 1 && d.rezydent != 2) d.rezydent = 0;
    d.zagrnrid = textField(t, "ZAGRNRID");
    d.rodznrid = numberField(t, "RODZNRID");
    d.krajnrid = textField(t, "KRAJNRID");
    d.street = textField(t, "STREET");
    d.houseNo = textField(t, "HOUSE_NO");
    d.flatNo = textField(t, "FLAT_NO");
    d.city = textField(t, "CITY");
    d.zipcode = textField(t, "ZIPCODE");
    d.nip3 = numberField(t, "NIP3");
    if (d.nip3 != 1 && d.nip3 != 2) d.nip3 = 2;
    return d;
}

// The save runs this on a copy, so the foreign data stay in the open form if the save is then
// refused.
void normaliseForSave(TaxData& d) {
    // A blank code takes this branch as well, before it is filled in with "PL" below.
    if (isPolish(d.krajKod)) {
        d.rezydent = 1;
        d.rodznrid = 0;
        for (rt::Value* v : {&d.zagrnrid, &d.krajnrid, &d.street, &d.houseNo, &d.flatNo, &d.city, &d.zipcode})
            *v = rt::Value(std::string());
    } else if (d.rezydent != 1 && d.rezydent != 2) {
        // None chosen: kept as the row holds it, for the clerk to choose.
        d.rezydent = d.rezydentStored;
    }
    // 0 is let through on purpose: a cost option nobody chose is stored as 0 and stays lacking.
    if (d.koszty < 0 || d.koszty > 6) d.koszty = 1;
    if (d.nip3 != 1 && d.nip3 != 2) d.nip3 = 2;
    if (blank(d.krajKod)) d.krajKod = rt::Value(std::string("PL"));
    if (blank(d.kraj)) d.kraj = rt::Value(std::string(kPolandName));
}

// Has to be asked before normaliseForSave, which empties the number in the data it is given.
std::string foreignNumberCleared(const TaxData& d) {
    return isPolish(d.krajKod) ? rt::trim(textOf(d.zagrnrid)) : std::string();
}

void storeTaxData(db::Table& t, const TaxData& d) {
    // Anything that is not text is written as an empty text, the counterpart of textField on
    // loading.
    auto text = [&](const char* name, const rt::Value& v) { t.put(name, v.isText() ? v : rt::Value(std::string())); };
    text("IMIE_2", d.imie2);
    text("IMIE_O", d.imieO);
    text("IMIE_M", d.imieM);
    text("MIEJSCE_UR", d.miejsceUr);
    t.put("DATA_UR", d.dataUr.isDate() ? d.dataUr : rt::Value(rt::Date()));
    text("NR_PESEL", d.pesel);
    text("NR_NIP", d.nip);
    text("GMINA", d.gmina);
    text("ULICA", d.ulica);
    text("NR_DOMU", d.nrDomu);
    text("NR_MIESZK", d.nrMieszk);
    text("KOD", d.kod);
    text("MIASTO", d.miasto);
    // The refund goes in exactly to the grosz, not through a double's digits.
    rt::Money dokszt = d.dokszt.isNumber() ? rt::Money::fromDouble(d.dokszt.asNum()) : rt::Money();
    t.putNumberText(static_cast<size_t>(t.fieldIndexOrThrow("DOKSZT")), dokszt.toString());
    text("KRAJ", d.kraj);
    text("KRAJ_KOD", d.krajKod);
    text("WOJEWODZ", d.wojewodz);
    text("POWIAT", d.powiat);
    text("POCZTA", d.poczta);
    t.put("KOSZTY", rt::Value(d.koszty));
    t.put("NIP3", rt::Value(d.nip3));
    t.put("PITR", rt::Value(d.pitr));
    t.put("NR_SKARB", rt::Value(d.nrSkarb));
    t.put("DRUK_NIP", rt::Value(d.drukNip));
    // May be a value other than 1 or 2 when normaliseForSave kept what the row held.
    t.put("REZYDENT", rt::Value(d.rezydent));
    text("ZAGRNRID", d.zagrnrid);
    t.put("RODZNRID", rt::Value(d.rodznrid));
    text("KRAJNRID", d.krajnrid);
    text("STREET", d.street);
    text("HOUSE_NO", d.houseNo);
    text("FLAT_NO", d.flatNo);
    text("CITY", d.city);
    text("ZIPCODE", d.zipcode);
}

namespace {

// Compares contents, not edits: a code changed from the offered "PL" to "DE" stops being an offer,
// and changed back to "PL" it is one again.
bool stillOffered(const std::optional<std::string>& offer, const rt::Value& now) {
    return offer && rt::trim(textOf(now)) == *offer;
}

}  // namespace

// Trimming makes the stored "  0" equal to "0"; a code such as "00" would count as an office.
bool officeLacking(const std::string& code) {
    const std::string c = rt::trim(code);
    return c.empty() || c == "0";
}

bool costLacking(const TaxData& d) { return d.koszty < 1 || d.koszty > 6; }

bool liabilityLacking(const TaxData& d) { return !isPolish(d.krajKod) && d.rezydent != 1 && d.rezydent != 2; }

// The lacking test comes first because it also guards the index: options 1 to 6 map to entries 0
// to 5. The blank in front matches the option texts, which start with one too.
std::string costText(const TaxData& d) {
    return costLacking(d) ? std::string(" ") + kNotAssigned : costTexts()[static_cast<size_t>(d.koszty - 1)];
}

std::vector<std::string> offersOnForm(const TaxData& d) {
    std::vector<std::string> names;
    if (stillOffered(d.offers.krajKod, d.krajKod)) names.push_back("kraj");
    if (d.offers.koszty && d.koszty == *d.offers.koszty) names.push_back("koszty uzyskania");
    return names;
}

// The office comes as a parameter because the clerk's current choice is held in the `_nr_skarb`
// variable; d.nrSkarb keeps the loaded code.
std::vector<std::string> lackingOnForm(const TaxData& d, const std::string& officeCode) {
    std::vector<std::string> names;
    if (officeLacking(officeCode)) names.push_back(rt::fromBackquote("urza`d skarbowy"));
    if (costLacking(d)) names.push_back("koszty uzyskania");
    if (liabilityLacking(d)) names.push_back(rt::fromBackquote("rodzaj obowia`zku (F4)"));
    return names;
}

std::string formNote(const TaxData& d, const std::string& officeCode) {
    const std::string offers = offersNote(offersOnForm(d));
    const std::vector<std::string> lacking = lackingOnForm(d, officeCode);
    if (lacking.empty()) return offers;
    // One row holds both: what lacks first, the offers after it.
    std::string s = "Brak: ";
    for (size_t i = 0; i < lacking.size(); ++i) s += (i ? ", " : "") + lacking[i];
    // Swaps the capital P of "Propozycje" for a small one after the semicolon, so offersNote's
    // text must go on starting with that letter.
    if (!offers.empty()) s += "; p" + offers.substr(1);
    return s;
}

// loadTaxData sets no krajnrid offer, so "kraj wydania" appears only after other code has recorded
// one in d.offers.
std::vector<std::string> offersInForeignDialog(const TaxData& d) {
    std::vector<std::string> names;
    if (stillOffered(d.offers.krajnrid, d.krajnrid)) names.push_back("kraj wydania");
    if (stillOffered(d.offers.krajKod, d.krajKod)) names.push_back("kraj zamieszkania");
    return names;
}

std::string offersNote(const std::vector<std::string>& names) {
    if (names.empty()) return std::string();
    std::string s = "Propozycje (niezapisane): ";
    for (size_t i = 0; i < names.size(); ++i) s += (i ? ", " : "") + names[i];
    return s;
}

// Built on the first call and kept, so the reference stays valid for callers. The position is the
// stored option number less one; reordering the texts would change what saved rows mean.
const std::vector<std::string>& costTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        for (const char* s : {" z jednego stosunku pracy", " z wie`cej, nix` jednego stosunku pracy",
                              " z jednego stosunku pracy podwyx`szone o 25%",
                              " z wie`cej, nix` jednego stosunku pracy podwyx`szone o 25% ",
                              " na podstawie wydatko`w faktycznie poniesionych...", " bez koszto`w ze stosunku pracy"})
            t.push_back(rt::fromBackquote(s));
        return t;
    }();
    return texts;
}

}  // namespace shell::taxpayer
