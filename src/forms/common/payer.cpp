/*
 * Decides whether a form's payer is a company or the enterprise's owner and copies that payer's
 * data into the box vector. payerIsNaturalPerson gives the answer, which fillPayerCells takes as
 * an argument. fillPayerCells seeks nothing: it reads PODATNIK or ZAKLAD at the current record, so
 * the tables must be positioned first. Employees are tied to their tax data separately, by
 * relations between the work areas.
 */
#include "forms/common/payer.h"

#include "db/work_areas.h"
#include "family/amounts.h"
#include "family/identifiers.h"
#include "family/payroll.h"
#include "forms/common/run_support.h"
#include "rt/datefmt.h"
#include "rt/text.h"

namespace forms {
namespace {

const char* const kAddressFields[] = {"kraj", "wojewodz", "powiat", "gmina", "ulica", "nr_d", "nr_m", "miasto"};

void fillAddress(const PayerCells& c, const char* alias) {
    std::string kraj = fieldTrim(alias, "kod_kraju");
    setVar("pla_kod_kraju", kraj.empty() ? std::string("PL") : kraj);
    // The eight cells follow one another in the order of kAddressFields, so reordering that list
    // moves data to other boxes of the form.
    for (size_t i = 0; i < 8; ++i) setCell(c.address + i, fieldTrim(alias, kAddressFields[i]));
    setCell(c.postCode, family::eTransfor(fieldText(alias, "kod"), "@R 99-999"));
    setCell(c.post, fieldTrim(alias, "poczta"));
}

// `p_przds` may hold a number or a text; a missing variable or another type gives an empty code.
std::string enterpriseCode() {
    rt::Value* p = rt::vars().find("p_przds");
    if (!p) return {};
    if (p->isNumber()) return std::to_string(static_cast<int>(p->asNum()));
    return p->isText() ? p->asText() : std::string();
}

}  // namespace

bool payerIsCompany(int year) { return family::spolka(enterpriseCode(), year); }

namespace {

void ownerWarning(int year, const char* copyLine) {
    storedMessage(lines({"Nie okres`lono wl`as`ciciela na rok " + padLeft(std::to_string(year), 10),
                         "Jex`eli chcesz, aby na deklaracji zostal`y uwzgle`dnione", copyLine,
                         "Ewidencja >> Pl`atniko`w >> Przedsie`biorstwo >> F7 >> CTRL+Insert"}));
}

}  // namespace

bool payerIsNaturalPerson(int year) {
    bool natural = !payerIsCompany(year);
    // The warning does not change the answer: a company in 2023 that was none in 2021 is warned
    // about and still counts as a company.
    if (!natural && (!payerIsCompany(year - 1) || !payerIsCompany(year - 2)))
        ownerWarning(year, "dane osoby fizycznej wykonaj kopiowanie udzial`o`w wl`as`ciciela:");
    return natural;
}

void warnOfOwnerBefore(int workingYear) {
    if (payerIsCompany(workingYear) && !payerIsCompany(workingYear - 1))
        ownerWarning(workingYear, "dane osoby fizycznej wykonaj kopiowanie wl`as`ciciela:");
}

std::string fillPayerCells(const PayerCells& c, bool naturalPerson) {
    setCell(c.kind, tick(naturalPerson ? 2 : 1));
    if (naturalPerson) {
        const char* p = "podatnik";
        std::string nip = fieldText(p, "nip");
        bool hasNip = !rt::isBlank(nip);
        // One cell serves both identifiers: the PESEL goes in only when the NIP is blank.
        setCell(c.nip, hasNip ? family::dajNip(nip) : fieldText(p, "pesel"));
        if (c.peselLine) setCell(c.peselLine, std::string(hasNip ? "" : "________________________"));
        if (c.nipLine) setCell(c.nipLine, std::string(hasNip ? "____________" : ""));
        rt::Value dur = field(p, "d_ur");
        // A field that holds no date is replaced by an empty date before it is formatted.
        setCell(c.personName, fieldTrim(p, "nazwisko") + ", " + fieldTrim(p, "imie1") + ", " +
                                  rt::dtoc(dur.isDate() ? dur.asDate() : rt::Date()));
        fillAddress(c, p);
        return {};
    }
    const char* z = "zaklad";
    setCell(c.nip, family::dajNip(fieldText(z, "nip")));
    if (c.nipLine) setCell(c.nipLine, std::string(12, '_'));
    if (c.peselLine) setCell(c.peselLine, std::string());
    setCell(c.name, fieldTrim(z, "nazwa"));
    fillAddress(c, z);
    std::string nazwa2 = fieldText(z, "nazwa2");
    // The name lines joined by one blank, not by the padding of the field.
    return rt::isBlank(nazwa2) ? std::string() : rt::trim(fieldText(z, "nazwa")) + " " + rt::trim(nazwa2);
}

bool findChosenPlant() {
    db::Table* zaklad = db::areas().find("zaklad");
    db::Table* przeds = db::areas().find("przeds");
    if (!zaklad || !przeds) return false;
    db::areas().select("przeds");
    bool ok = przeds->seek(rt::Value(varText("p_przds")), false);
    db::areas().select("zaklad");
    // The seek stands before `ok`, so ZAKLAD is positioned even when the enterprise was not found.
    // Its key is the enterprise code followed directly by the plant code.
    return zaklad->seek(rt::Value(varText("p_przds") + varText("p_zkld")), false) && ok;
}

void relateEmployeesToTaxData() {
    db::Table& main = *db::areas().find("main");
    db::Table& main2 = *db::areas().find("main_2");
    db::areas().select("main");
    // Old relations are dropped first, so a repeated call does not add a second one. Both tables
    // must be open, as the pointers are not tested.
    main.clearRelations();
    main.setRelation(db::areas().areaOf("main_2"), main.compile("nr_prac"));
    db::areas().select("main_2");
    main2.clearRelations();
    main2.setRelation(db::areas().areaOf("skarbowy"), main2.compile("nr_skarb"));
    db::areas().select("main");
}

}  // namespace forms
