/*
 * Fills the payer's cells of an employer's declaration from ZAKLAD or, for a natural person, from
 * PODATNIK. The same choice of table serves the address, the country and the key of the tax
 * office. The name cell and `_kod_us` are what employerHeaderAndPayer later reads, so the ", "
 * between the parts of a name is a format both sides depend on.
 */
#include "forms/common/employer_payer.h"

#include "db/work_areas.h"
#include "family/amounts.h"
#include "forms/common/declaration_parts.h"
#include "forms/common/run_support.h"
#include "rt/datefmt.h"
#include "rt/text.h"

namespace forms {
namespace {

// The order is the order of the cells: with the address at 7, `kraj` goes to 7 and `miasto` to 14,
// just before the post code at 15.
const char* const kAddress[] = {"kraj", "wojewodz", "powiat", "gmina", "ulica", "nr_d", "nr_m", "miasto"};
const char* const kTownAndStreet[] = {"miasto", "ulica", "nr_d", "nr_m"};
const char* const kCovid[] = {"pl_03_2020", "pl_04_2020", "pl_05_2020", "pl_10_2020", "pl_11_2020", "pl_12_2020"};

// A variable that does not exist leaves an empty text in the cell.
void signerCell(size_t cell, const char* var) {
    if (cell == 0) return;
    rt::Value* v = rt::vars().find(var);
    setCell(cell, v ? *v : rt::Value(std::string()));
}

}  // namespace

void fillEmployerPayer(const EmployerPayerCells& c, bool fizyk) {
    const char* from = fizyk ? "podatnik" : "zaklad";
    std::string kraj = fieldTrim(from, "kod_kraju");
    setVar("_kod_kraju", kraj.empty() ? std::string("PL") : kraj);
    setCell(c.kind, tick(fizyk ? 2 : 1));
    // The separator is added even to an empty REGON, so the name still ends in ", ".
    std::string regon = c.regonInName ? ", " + fieldTrim("zaklad", "regon") : std::string();
    if (fizyk) {
        rt::Value dur = field("podatnik", "d_ur");
        setCell(c.name, fieldTrim("podatnik", "nazwisko") + ", " + fieldTrim("podatnik", "imie1") + ", " +
                            rt::dtoc(dur.isDate() ? dur.asDate() : rt::Date()));
    } else {
        setCell(c.name, fieldTrim("zaklad", "nazwa") + regon);
    }
    db::Table* office = db::areas().find("skarbowy");
    bool found = false;
    if (office) {
        db::AreaGuard keep;
        db::areas().select("skarbowy");
        found = office->seek(field(from, "skarbowy"), false);
    }
    // SKARBOWY is read only where the seek found the office; otherwise the name and the code are
    // emptied, and employerHeaderAndPayer refuses the blank code.
    setCell(c.office, found ? fieldTrim("skarbowy", "nazwa") : std::string());
    setVar("_kod_us", found ? fieldText("skarbowy", "kod_urzedu") : std::string());
    if (c.townAndStreetOnly) {
        for (size_t i = 0; i < 4; ++i) setCell(c.address + i, fieldTrim(from, kTownAndStreet[i]));
    } else {
        for (size_t i = 0; i < 8; ++i) setCell(c.address + i, fieldTrim(from, kAddress[i]));
    }
    // The picture puts the hyphen in: "00950" becomes "00-950".
    if (c.postCode) setCell(c.postCode, family::eTransfor(rt::Value(fieldText(from, "kod")), "@R 99-999"));
    if (c.post) setCell(c.post, fieldTrim(from, "poczta"));

    // The limit of 6 is the length of kCovid; a month not marked gets an empty cell.
    for (int i = 0; i < c.covidCount && i < 6; ++i)
        setCell(c.covid + static_cast<size_t>(i), varNum(kCovid[i]) == 1 ? tick(1) : std::string());
    signerCell(c.signerFirst, "pl_imie");
    signerCell(c.signerSurname, "pl_nazwisko");
    signerCell(c.signerPosition, "pl_stanowisko");
    if (!c.longNameCell) return;
    std::string longName = fizyk ? std::string() : plantLongName();
    // Appended, not set by number, so the vector must already have its full length. A natural
    // person gets an empty cell here, and an empty long name takes no REGON.
    dane().emplace_back(longName.empty() ? longName : longName + regon);
}

}  // namespace forms
