/*
 * Turns the chosen enterprise and plant into the payer's cells of a form. findChosenPlant
 * positions the tables from the run variables, and payerIsNaturalPerson tells which kind of payer
 * the year has. fillPayerCells takes that answer and reads PODATNIK or ZAKLAD at the record it
 * stands on, so both must be settled before it. It also leaves the tax office's code in the run in
 * progress, for later readers.
 */
#include "forms/kit/payer.h"

#include "db/work_areas.h"
#include "family/amounts.h"
#include "family/identifiers.h"
#include "family/payroll.h"
#include "forms/kit/box_cells.h"
#include "forms/kit/questions.h"
#include "forms/kit/run_report.h"
#include "forms/kit/run_variables.h"
#include "forms/kit/stored_texts.h"
#include "forms/kit/table_fields.h"
#include "rt/datefmt.h"
#include "rt/text.h"

namespace forms {
namespace {

// In the order of the cells: with the default `address` of 7, kraj goes to cell 7 and miasto to
// 14, just before the post code's 15. fillAddress has the lengths 8 and 4 written out.
const char* const kAddressFields[] = {"kraj", "wojewodz", "powiat", "gmina", "ulica", "nr_d", "nr_m", "miasto"};
const char* const kTownAndStreet[] = {"miasto", "ulica", "nr_d", "nr_m"};

void fillAddress(const PayerCells& c, const char* alias) {
    if (c.townAndStreetOnly) {
        for (size_t i = 0; i < 4; ++i) setCell(c.address + i, fieldTrim(alias, kTownAndStreet[i]));
    } else {
        for (size_t i = 0; i < 8; ++i) setCell(c.address + i, fieldTrim(alias, kAddressFields[i]));
    }
    if (c.postCode) setCell(c.postCode, family::formatByPicture(fieldText(alias, "kod"), "@R 99-999"));
    if (c.post) setCell(c.post, fieldTrim(alias, "poczta"));
}

// The tax office of the payer's record, its name into `cell` and its code
// into the run's office code (both empty when SKARBOWY has no such office).
void fillOffice(size_t cell, const char* alias) {
    db::Table* office = db::areas().find("skarbowy");
    bool found = false;
    if (office) {
        db::AreaGuard keep;
        db::areas().select("skarbowy");
        found = office->seek(field(alias, "skarbowy"), false);
    }
    setCell(cell, found ? fieldTrim("skarbowy", "nazwa") : std::string());
    if (RunContext* run = currentRun()) run->officeCode = found ? fieldText("skarbowy", "kod_urzedu") : std::string();
}

void signerCell(size_t cell, const runvar::Named& var) {
    if (cell == 0) return;
    rt::Value* v = var.find();
    setCell(cell, v ? *v : rt::Value(std::string()));
}

// A numeric code loses its fraction and gets no padding, so 7 becomes "7"; an absent variable, or
// one of another type, gives an empty code.
std::string enterpriseCode() {
    rt::Value* p = runvar::p_przds().find();
    if (!p) return {};
    if (p->isNumber()) return std::to_string(static_cast<int>(p->asNum()));
    return p->isText() ? p->asText() : std::string();
}

}  // namespace

bool payerIsCompany(int year) { return family::enterpriseIsCompany(enterpriseCode(), year); }

namespace {

// The year takes ten characters, so 2023 follows six blanks with Directly and seven with
// AfterBlank.
void ownerWarning(int year, OwnerYear ownerYear, const char* copyLine) {
    const char* words = ownerYear == OwnerYear::Directly ? "Nie okres`lono wl`as`ciciela na rok"
                                                         : "Nie okres`lono wl`as`ciciela na rok ";
    storedMessage(
        lines({words + padLeft(std::to_string(year), 10), "Jex`eli chcesz, aby na deklaracji zostal`y uwzgle`dnione",
               copyLine, "Ewidencja >> Pl`atniko`w >> Przedsie`biorstwo >> F7 >> CTRL+Insert"}));
}

}  // namespace

bool payerIsNaturalPerson(int year, OwnerYear ownerYear) {
    bool natural = !payerIsCompany(year);
    // The warning does not change the answer: a company in 2020 and 2019 but not in 2018 is warned
    // about and still counts as a company for 2020.
    if (!natural && (!payerIsCompany(year - 1) || !payerIsCompany(year - 2)))
        ownerWarning(year, ownerYear, "dane osoby fizycznej wykonaj kopiowanie udzial`o`w wl`as`ciciela:");
    return natural;
}

void warnOfOwnerBefore(int workingYear) {
    if (payerIsCompany(workingYear) && !payerIsCompany(workingYear - 1))
        ownerWarning(workingYear, OwnerYear::Directly, "dane osoby fizycznej wykonaj kopiowanie wl`as`ciciela:");
}

std::string plantLongName(BlankSecondLine blank) {
    // Not the two fields joined as they are stored (the first with the
    // blanks that pad it to its width, then the second): a name printed
    // on a form or filed in a declaration would then carry a gap as wide
    // as the first line is short of its field, which no reader of the
    // name expects.  The lines are the name's two parts, joined by one
    // blank as the name reads.
    std::string first = fieldTrim("zaklad", "nazwa");
    std::string second = fieldTrim("zaklad", "nazwa2");
    if (second.empty()) return blank == BlankSecondLine::FirstLineAlone ? first : std::string();
    // "A" and "B" give "A B"; a blank first line gives "B" without a leading blank.
    return first.empty() ? second : first + " " + second;
}

std::string fillPayerCells(const PayerCells& c, bool naturalPerson) {
    const char* from = naturalPerson ? "podatnik" : "zaklad";
    setCell(c.kind, tick(naturalPerson ? 2 : 1));
    const std::string regon = c.regonInName ? ", " + fieldTrim("zaklad", "regon") : std::string();
    if (naturalPerson) {
        // With a NIP, nipLine gets the underscores and peselLine is emptied; without one, the
        // PESEL takes the NIP's cell and the two lines change roles. A natural person on a form
        // without ownersNip has neither line written.
        if (c.ownersNip) {
            std::string nip = fieldText(from, "nip");
            bool hasNip = !rt::isBlank(nip);
            setCell(c.nip, hasNip ? family::formatNip(nip) : fieldText(from, "pesel"));
            if (c.peselLine) setCell(c.peselLine, std::string(hasNip ? "" : "________________________"));
            if (c.nipLine) setCell(c.nipLine, std::string(hasNip ? "____________" : ""));
        } else {
            setCell(c.nip, family::formatNip(fieldText("zaklad", "nip")));
        }
        rt::Value dur = field(from, "d_ur");
        // payerOfForm splits such a text at its first two commas, so the order and the separators
        // must stay. A missing birth date still leaves the second comma.
        setCell(c.personName, fieldTrim(from, "nazwisko") + ", " + fieldTrim(from, "imie1") + ", " +
                                  rt::dtoc(dur.isDate() ? dur.asDate() : rt::Date()));
    } else {
        setCell(c.nip, family::formatNip(fieldText("zaklad", "nip")));
        if (c.nipLine) setCell(c.nipLine, std::string(12, '_'));
        if (c.peselLine) setCell(c.peselLine, std::string());
        setCell(c.name, fieldTrim("zaklad", "nazwa") + regon);
    }
    // A form without this cell leaves the run's office code as it was.
    if (c.office) fillOffice(c.office, from);
    fillAddress(c, from);
    for (int i = 0; i < c.covidCount && i < 6; ++i)
        setCell(c.covid + static_cast<size_t>(i),
                runvar::covidMonths()[static_cast<size_t>(i)].num() == 1 ? tick(1) : std::string());
    signerCell(c.signerFirst, runvar::pl_imie());
    signerCell(c.signerSurname, runvar::pl_nazwisko());
    signerCell(c.signerPosition, runvar::pl_stanowisko());
    std::string longName = naturalPerson ? std::string() : plantLongName(c.blankSecondLine);
    if (!longName.empty()) longName += regon;
    // Appended even when empty, so the vector grows by one cell for either kind of payer, and by
    // another if it is filled twice.
    if (c.appendLongName) dane().emplace_back(longName);
    return longName;
}

bool findChosenPlant() {
    db::Table* zaklad = db::areas().find("zaklad");
    db::Table* przeds = db::areas().find("przeds");
    if (!zaklad || !przeds) return false;
    db::areas().select("przeds");
    bool ok = przeds->seek(rt::Value(runvar::p_przds().text()), false);
    db::areas().select("zaklad");
    // The key is the enterprise's code followed directly by the plant's: "01" and "02" give
    // "0102". The seek stands before `ok` so that ZAKLAD is positioned even when the enterprise
    // was not found.
    return zaklad->seek(rt::Value(runvar::p_przds().text() + runvar::p_zkld().text()), false) && ok;
}

// MAIN and MAIN_2 must be open; kEmployerTables, for one, lists no MAIN_2. Earlier relations are
// cleared first, so a repeated call does not add to them.
void relateEmployeesToTaxData() {
    db::Table& main = *db::areas().find("main");
    db::Table& main2 = *db::areas().find("main_2");
    db::areas().select("main");
    main.clearRelations();
    main.setRelation(db::areas().areaOf("main_2"), main.compile("nr_prac"));
    db::areas().select("main_2");
    main2.clearRelations();
    main2.setRelation(db::areas().areaOf("skarbowy"), main2.compile("nr_skarb"));
    db::areas().select("main");
}

}  // namespace forms
