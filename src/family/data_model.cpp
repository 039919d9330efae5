#include "family/data_model.h"

#include <cstdio>

#include "db/dbf_structure.h"

namespace family {

namespace {

db::FieldDef C(const char* n, int len) { return db::FieldDef{n, 'C', len, 0, 0}; }
db::FieldDef N(const char* n, int len, int dec = 0) { return db::FieldDef{n, 'N', len, dec, 0}; }
db::FieldDef D(const char* n) { return db::FieldDef{n, 'D', 8, 0, 0}; }
db::FieldDef L(const char* n) { return db::FieldDef{n, 'L', 1, 0, 0}; }

// The address block that plants, owners and employees share, in the names
// the forms read.
void addAddress(std::vector<db::FieldDef>& f, const char* house, const char* flat, int postcodeLen) {
    f.push_back(C("KRAJ", 20));
    f.push_back(C("WOJEWODZ", 20));
    f.push_back(C("POWIAT", 25));
    f.push_back(C("GMINA", 25));
    f.push_back(C("ULICA", 30));
    f.push_back(C(house, 8));
    f.push_back(C(flat, 8));
    f.push_back(C("MIASTO", 25));
    f.push_back(C("KOD", postcodeLen));
    f.push_back(C("POCZTA", 25));
}

std::vector<TableDef> build() {
    std::vector<TableDef> t;

    {  // Employee register.  The first kMainConst fields are the family's;
        // the four after them are the enterprise's own (the picker shows
        // them as extra columns).
        TableDef m{"MAIN", "MAIN.DBF", "main", Location::Enterprise, {}, {}};
        m.fields = {C("NR_PRAC", 5), C("NAZWISKO", 30), C("IMIE", 20),       N("STATUS", 2),
                    D("DATA_UR"),    N("MIES_ARC", 2),  N("ROK_ARC", 4),     C("NR_PSEUDO", 10),
                    D("DATA_PRZY"),  D("DATA_ZWOL"),    C("STANOWISKO", 30), C("ZAKLAD", 4),
                    C("DZIAL", 10),  C("TELEFON", 15),  C("KARTA", 8),       C("UWAGI", 30)};
        m.orders = {{"MAIN1", "MAIN1.NTX", "NR_PRAC"},
                    {"MAIN2", "MAIN2.NTX", "UPPER(NAZWISKO+IMIE)"},
                    {"NR_PSEUDO", "NR_PSEUDO.NTX", "NR_PSEUDO"}};
        t.push_back(std::move(m));
    }
    {  // Tax data of an employee.
        TableDef m{"MAIN_2", "MAIN_2.DBF", "main_2", Location::Enterprise, {}, {}};
        m.fields = {C("NR_PRAC", 5),     C("NR_SKARB", 3),  C("IMIE_2", 20),   C("IMIE_O", 20),     C("IMIE_M", 20),
                    C("MIEJSCE_UR", 25), D("DATA_UR"),      C("NR_PESEL", 11), C("NR_NIP", 13),     C("KRAJ", 20),
                    C("KRAJ_KOD", 2),    C("WOJEWODZ", 20), C("POWIAT", 25),   C("GMINA", 25),      C("ULICA", 30),
                    C("NR_DOMU", 8),     C("NR_MIESZK", 8), C("KOD", 6),       C("MIASTO", 25),     C("POCZTA", 25),
                    C("STREET", 30),     C("HOUSE_NO", 8),  C("FLAT_NO", 8),   C("CITY", 25),       C("ZIPCODE", 10),
                    N("REZYDENT", 1),    C("ZAGRNRID", 20), N("RODZNRID", 1),  C("KRAJNRID", 2),    N("KOSZTY", 1),
                    N("NIP3", 1),        L("PITR"),         L("DRUK_NIP"),     N("SKLADKI", 12, 2), N("DOKSZT", 12, 2),
                    D("DATA_R"),         D("DATA_Z"),       C("ZUS", 46),      C("GR_INW", 3),      D("DATA_INW")};
        m.orders = {{"MAIN_2", "MAIN_2.NTX", "NR_PRAC"}};
        t.push_back(std::move(m));
    }
    {  // Personnel data set's employee table (only where MIRT is installed).
        TableDef m{"MIRTMAIN", "MIRTMAIN.DBF", "mirtmain", Location::Enterprise, {}, {}};
        m.fields = {C("NR_PRAC", 5), D("OLD_UR"), C("OLD_PESEL", 11), C("OLD_NIP", 13)};
        m.orders = {{"MIRTMAIN", "MIRTMAIN.NTX", "NR_PRAC"}};
        t.push_back(std::move(m));
    }
    {  // Enterprises.  FORMA: 1 legal person, 2 a natural person's business
        // (the years and the owner are in WLASNOSC).
        TableDef m{"PRZEDS", "PRZEDS.DBF", "przeds", Location::System, {}, {}};
        m.fields = {C("PRZEDS", 4), C("SKROT", 15), C("NAZWA", 60), C("NIP", 13), C("REGON", 14), N("FORMA", 1)};
        m.orders = {{"PRZEDS", "PRZEDS.NTX", "PRZEDS"}};
        t.push_back(std::move(m));
    }
    {  // Plants (payer units), keyed by enterprise and plant code: the
        // enterprise's own, in its folder (data_model.h).  KONTO: the bank
        // account the plant pays its taxes from.
        TableDef m{"ZAKLAD", "ZAKLAD.DBF", "zaklad", Location::Enterprise, {}, {}};
        m.fields = {C("PRZEDS", 4), C("ZAKLAD", 4), C("NAZWA", 60),   C("NAZWA2", 60),
                    C("NIP", 13),   C("REGON", 14), C("SKARBOWY", 3), C("KOD_KRAJU", 2)};
        addAddress(m.fields, "NR_D", "NR_M", 5);
        m.fields.push_back(C("KONTO", 32));
        m.orders = {{"ZAKLAD", "ZAKLAD.NTX", "PRZEDS+ZAKLAD"}};
        t.push_back(std::move(m));
    }
    {  // Owners who are natural persons.
        TableDef m{"PODATNIK", "PODATNIK.DBF", "podatnik", Location::System, {}, {}};
        m.fields = {C("NR_PODAT", 5), C("NAZWISKO", 30), C("IMIE1", 20),   C("IMIE2", 20),   D("D_UR"),
                    C("PESEL", 11),   C("NIP", 13),      C("SKARBOWY", 3), C("KOD_KRAJU", 2)};
        addAddress(m.fields, "NR_D", "NR_M", 5);
        m.orders = {{"PODATNIK", "PODATNIK.NTX", "NR_PODAT"}};
        t.push_back(std::move(m));
    }
    {  // Who owns an enterprise over which years (ROK_DO 0: still).
        TableDef m{"WLASNOSC", "WLASNOSC.DBF", "wlasnosc", Location::System, {}, {}};
        m.fields = {C("PRZEDS", 4), N("ROK_OD", 4), N("ROK_DO", 4), L("FIZYCZNA"), C("NR_PODAT", 5)};
        m.orders = {{"WLASNOSC", "WLASNOSC.NTX", "PRZEDS+STR(ROK_OD,4)"}};
        t.push_back(std::move(m));
    }
    {  // Tax offices.
        TableDef m{"SKARBOWY", "SKARBOWY.DBF", "skarbowy", Location::System, {}, {}};
        m.fields = {C("SKARBOWY", 3), C("NAZWA", 60), C("KOD_URZEDU", 4), C("ULICA", 30),
                    C("NR_D", 8),     C("KOD", 6),    C("MIASTO", 25),    C("KONTO", 32)};
        m.orders = {{"SKARBOW1", "SKARBOW1.NTX", "SKARBOWY"}, {"SKARBOW2", "SKARBOW2.NTX", "UPPER(NAZWA)"}};
        t.push_back(std::move(m));
    }
    {  // Countries (dictionary "KRAJ"): ISO codes.
        TableDef m{"SL_KRAJ", "SL_KRAJ.DBF", "sl_kraj", Location::System, {}, {}};
        m.fields = {C("SKROT", 2), C("NAZWA", 40)};
        m.orders = {{"SL_KRAJ1", "SL_KRAJ1.NTX", "SKROT"}, {"SL_KRAJ2", "SL_KRAJ2.NTX", "UPPER(NAZWA)"}};
        t.push_back(std::move(m));
    }
    {  // The family's other dictionaries: an entry is sought by its code.
        TableDef m{"SLOWNIK", "SLOWNIK.DBF", "sl", Location::System, {}, {}};
        m.fields = {C("KOD", 6), C("SLOWNIK", 8), C("SKROT", 10), C("NAZWA", 60)};
        m.orders = {{"SLOWNIK1", "SLOWNIK1.NTX", "KOD"}, {"SLOWNIK2", "SLOWNIK2.NTX", "SLOWNIK+SKROT"}};
        t.push_back(std::move(m));
    }
    {  // Employment status texts.
        TableDef m{"STATUS", "STATUS.DBF", "status", Location::System, {}, {}};
        m.fields = {N("STATUS", 2), C("NAZWA", 30)};
        m.orders = {{"STATUS", "STATUS.NTX", "STR(STATUS,2)"}};
        t.push_back(std::move(m));
    }
    {  // Payroll archive: one record per employee and item.  M01 is the
        // month ROK/MIES (the last month archived into this record), M02
        // the month before it, and so on back.
        TableDef m{"ARCHIW", "ARCHIW.DBF", "archiw", Location::Enterprise, {}, {}};
        m.fields = {C("NR_PRAC", 5), C("KOD", 2), N("ROK", 4), N("MIES", 2)};
        for (int i = 1; i <= kArchiveMonths; ++i) {
            char n[8];
            std::snprintf(n, sizeof n, "M%02d", i);
            m.fields.push_back(N(n, 12, 2));
        }
        m.orders = {{"ARCHIW", "ARCHIW.NTX", "NR_PRAC+KOD"}};
        t.push_back(std::move(m));
    }
    {  // Payroll input for a month: one row per employee, item and month.
        TableDef m{"DANE_WE", "DANE_WE.DBF", "dane_we", Location::Enterprise, {}, {}};
        m.fields = {C("NR_PRAC", 5),   C("KOD", 2),    N("ROK", 4),  N("MIES", 2),
                    N("KWOTA", 12, 2), C("ZRODLO", 8), D("DATA_WPR")};
        m.orders = {{"DANE_WE", "DANE_WE.NTX", "NR_PRAC+KOD+STR(ROK,4)+STR(MIES,2)"}};
        t.push_back(std::move(m));
    }
    {  // Payroll-item catalogue.  WEJSCIE: the item takes payroll input
        // (the annual difference can go there).
        TableDef m{"DANEPLAC", "DANEPLAC.DBF", "daneplac", Location::Enterprise, {}, {}};
        m.fields = {C("KOD", 2), C("SKROT", 10), C("NAZWA", 40), N("RODZAJ", 2), L("WEJSCIE")};
        m.orders = {{"DANEPLAC", "DANEPLAC.NTX", "KOD"}, {"SKROT", "SKROT.NTX", "UPPER(SKROT)"}};
        t.push_back(std::move(m));
    }
    {  // Income-tax function tables: one row per bracket.
        TableDef m{"FUN_TABL", "FUN_TABL.DBF", "fun_tabl", Location::System, {}, {}};
        m.fields = {C("NAZWA", 10),    C("OPIS", 50),       N("LP", 3),       N("OD", 12, 2),
                    N("STAWKA", 6, 2), N("PODATEK", 12, 2), N("ULGA", 10, 2), N("ULGA_DO", 10, 2)};
        m.orders = {{"FUN_TABL", "FUN_TABL.NTX", "UPPER(NAZWA)+STR(LP,3)"}};
        t.push_back(std::move(m));
    }
    {  // Tax algorithms of the forms' boxes.
        TableDef m{"ALGORYTM", "ALGORYTM.DBF", "algorytm", Location::Spec, {}, {}};
        m.fields = {C("POZYCJA", 7),  C("ZNAK", 1),      C("KOD", 2),      C("S_LUB_L", 11), N("MIES_POCZ", 2),
                    N("ROK_POCZ", 1), N("MIES_KONC", 2), N("ROK_KONC", 1), C("PIT", 6)};
        m.orders = {{"ALGORYTM", "ALGORYTM.NTX", "POZYCJA"}};
        t.push_back(std::move(m));
    }
    {  // Archive of named algorithm sets.
        TableDef m{"ARCH_ALG", "ARCH_ALG.DBF", "arch_alg", Location::Spec, {}, {}};
        m.fields = {C("NAZWA", 8), C("OPIS", 60), C("PIT", 6), L("WZOR")};
        m.orders = {{"ARCH_ALG", "ARCH_ALG.NTX", "NAZWA"}};
        t.push_back(std::move(m));
    }
    {  // Banks for the tax-office editor's bank choice; only where the
        // enterprise keeps them (read by file name, "kasa.dbf").
        TableDef m{"KASA", "kasa.dbf", "kasa", Location::Spec, {}, {}};
        m.fields = {C("NAZWA", 40), C("KONTO", 32), C("MIASTO", 25)};
        t.push_back(std::move(m));
    }
    {  // The conversion of algorithm sets made before 2020 (read by file
        // name, "alg_konw.dbf"): an old box key and a form symbol to the
        // key of the same box in the 2020 forms.
        TableDef m{"ALG_KONW", "alg_konw.dbf", "alg_konw", Location::Spec, {}, {}};
        m.fields = {C("PIT", 6), C("POZ_OLD", 7), C("POZYCJA", 7)};
        t.push_back(std::move(m));
    }
    for (auto& d : t) db::normalizeFields(d.fields);
    return t;
}

}  // namespace

const std::vector<TableDef>& tableDefs() {
    static const std::vector<TableDef> defs = build();
    return defs;
}

const TableDef* findTable(std::string_view logical) {
    while (!logical.empty() && logical.front() == ' ') logical.remove_prefix(1);
    while (!logical.empty() && logical.back() == ' ') logical.remove_suffix(1);
    std::string up = db::upperName(logical);
    for (const auto& d : tableDefs())
        if (d.logical == up) return &d;
    return nullptr;
}

}  // namespace family
