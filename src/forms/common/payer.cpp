#include "forms/common/payer.h"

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
    for (size_t i = 0; i < 8; ++i) setCell(c.address + i, fieldTrim(alias, kAddressFields[i]));
    setCell(c.postCode, family::eTransfor(fieldText(alias, "kod"), "@R 99-999"));
    setCell(c.post, fieldTrim(alias, "poczta"));
}

std::string enterpriseCode() {
    rt::Value* p = rt::vars().find("p_przds");
    if (!p) return {};
    if (p->isNumber()) return std::to_string(static_cast<int>(p->asNum()));
    return p->isText() ? p->asText() : std::string();
}

}  // namespace

bool payerIsCompany(int year) { return family::spolka(enterpriseCode(), year); }

bool payerIsNaturalPerson(int year) {
    bool natural = !payerIsCompany(year);
    if (!natural && (!payerIsCompany(year - 1) || !payerIsCompany(year - 2))) {
        storedMessage(lines({"Nie okreslono wl`as`ciciela na rok " + padLeft(std::to_string(year), 10),
                    "Jex`eli chcesz, aby na deklaracji zostal`y uwzgle`dnione",
                    "dane osoby fizycznej wykonaj kopiowanie udzial`o`w wl`as`ciciela:",
                    "Ewidencja >> Pl`atniko`w >> Przedsie`biorstwo >> F7 >> CTRL+Insert"}));
    }
    return natural;
}

std::string fillPayerCells(const PayerCells& c, bool naturalPerson) {
    setCell(c.kind, tick(naturalPerson ? 2 : 1));
    if (naturalPerson) {
        const char* p = "podatnik";
        std::string nip = fieldText(p, "nip");
        bool hasNip = !rt::isBlank(nip);
        setCell(c.nip, hasNip ? family::dajNip(nip) : fieldText(p, "pesel"));
        if (c.peselLine) setCell(c.peselLine, std::string(hasNip ? "" : "________________________"));
        if (c.nipLine) setCell(c.nipLine, std::string(hasNip ? "____________" : ""));
        rt::Value dur = field(p, "d_ur");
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

}  // namespace forms
