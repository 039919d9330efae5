#include "demo_data/demo_data.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <system_error>
#include <vector>

#include "db/work_areas.h"
#include "family/context.h"
#include "family/data_model.h"
#include "family/fun_tables.h"
#include "family/identifiers.h"
#include "family/payroll.h"
#include "family/table_sets.h"
#include "family/tax_scale.h"
#include "rt/error.h"
#include "rt/money.h"
#include "rt/path.h"
#include "rt/text.h"

namespace fs = std::filesystem;

namespace family {

namespace {

using rt::Money;

Money zl(int64_t z) { return Money::fromGrosze(z * 100); }
Money gr(int64_t g) { return Money::fromGrosze(g); }

// ---------------------------------------------------------------------------
// Writing a new table: created without indexes, filled exclusively, then
// indexed once, which keeps a large set fast to make.

class TableWriter {
public:
    TableWriter(const char* logical, const std::string& dosDir) : def_(*findTable(logical)), dir_(dosDir) {
        path_ = rt::Path::join(dosDir, def_.file);
        db::Table::create(path_, def_.fields);
        auto& wa = db::areas();
        if (rt::Status st = wa.use(path_, "__demo_" + def_.alias, db::OpenMode::Exclusive, -1); !st)
            throw rt::Error("cannot open " + path_ + ": " + st.message());
        area_ = wa.current();
        t_ = &wa.cur();
    }
    ~TableWriter() {
        if (area_) db::areas().close(area_);
    }
    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;

    db::Table& table() { return *t_; }
    void append() {
        if (!t_->appendBlank()) throw rt::Error("cannot append to " + path_);
    }
    // A text longer than its field would show the clerk a cut name: the
    // data set is not made so.
    void set(const char* field, const rt::Value& v) {
        if (v.isText()) {
            const int i = t_->fieldIndexOrThrow(field);
            const auto& f = t_->fields()[static_cast<size_t>(i)];
            if (f.type == 'C' && rt::trimRight(v.asText()).size() > static_cast<size_t>(f.len))
                throw rt::Error("demo text longer than " + def_.file + " " + field + ": " + v.asText());
        }
        t_->put(field, v);
    }
    void money(const char* field, Money m) {
        t_->putNumberText(static_cast<size_t>(t_->fieldIndexOrThrow(field)), m.toString());
    }
    // Commits, builds the index files and closes the table.
    void finish() {
        t_->commit();
        for (const auto& o : def_.orders) t_->createIndex(rt::Path::join(dir_, o.file), o.key);
        db::areas().close(area_);
        area_ = 0;
    }

private:
    const TableDef& def_;
    std::string dir_;
    std::string path_;
    int area_ = 0;
    db::Table* t_ = nullptr;
};

void emptyTable(const char* logical, const std::string& dir) {
    TableWriter w(logical, dir);
    w.finish();
}

std::string pad5(int n) {
    char b[16];
    std::snprintf(b, sizeof b, "%5d", n);
    return b;
}

std::string code3(int n) {
    char b[16];
    std::snprintf(b, sizeof b, "%3d", n);
    return b;
}

// ---------------------------------------------------------------------------
// Dictionaries.

// clang-format off
struct Country { const char* iso; const char* name; };
const Country kCountries[] = {
    {"PL", "Polska"}, {"DE", "Niemcy"}, {"CZ", "Czechy"}, {"SK", "Sl`owacja"}, {"UA", "Ukraina"},
    {"BY", "Bial`orus`"}, {"LT", "Litwa"}, {"LV", "L`otwa"}, {"EE", "Estonia"}, {"RU", "Rosja"},
    {"GB", "Wielka Brytania"}, {"IE", "Irlandia"}, {"FR", "Francja"}, {"ES", "Hiszpania"},
    {"PT", "Portugalia"}, {"IT", "Wl`ochy"}, {"AT", "Austria"}, {"CH", "Szwajcaria"},
    {"NL", "Holandia"}, {"BE", "Belgia"}, {"LU", "Luksemburg"}, {"DK", "Dania"}, {"SE", "Szwecja"},
    {"NO", "Norwegia"}, {"FI", "Finlandia"}, {"IS", "Islandia"}, {"HU", "We`gry"}, {"RO", "Rumunia"},
    {"BG", "Bul`garia"}, {"GR", "Grecja"}, {"HR", "Chorwacja"}, {"SI", "Sl`owenia"}, {"RS", "Serbia"},
    {"MD", "Mol`dawia"}, {"GE", "Gruzja"}, {"AM", "Armenia"}, {"TR", "Turcja"}, {"CY", "Cypr"},
    {"MT", "Malta"}, {"US", "Stany Zjednoczone Ameryki"}, {"CA", "Kanada"}, {"AU", "Australia"},
    {"JP", "Japonia"}, {"CN", "Chiny"}, {"IN", "Indie"}, {"VN", "Wietnam"}, {"KZ", "Kazachstan"},
    {"IL", "Izrael"}, {"BR", "Brazylia"}, {"AR", "Argentyna"}, {"MX", "Meksyk"}, {"EG", "Egipt"},
    {"PH", "Filipiny"}, {"KR", "Korea Pol`udniowa"}, {"NZ", "Nowa Zelandia"}, {"ZA", "Republika Pol`udniowej Afryki"},
    {"AE", "Zjednoczone Emiraty Arabskie"}, {"AL", "Albania"}, {"AD", "Andora"}, {"AZ", "Azerbejdx`an"},
    {"BA", "Bos`nia i Hercegowina"}, {"BD", "Bangladesz"}, {"CL", "Chile"}, {"CO", "Kolumbia"},
    {"CR", "Kostaryka"}, {"CU", "Kuba"}, {"DZ", "Algieria"}, {"ET", "Etiopia"}, {"GH", "Ghana"},
    {"ID", "Indonezja"}, {"IQ", "Irak"}, {"IR", "Iran"}, {"JO", "Jordania"}, {"KE", "Kenia"},
    {"KG", "Kirgistan"}, {"LB", "Liban"}, {"LI", "Liechtenstein"}, {"LK", "Sri Lanka"}, {"MA", "Maroko"},
    {"MC", "Monako"}, {"ME", "Czarnogo`ra"}, {"MK", "Macedonia Po`l`nocna"}, {"MN", "Mongolia"},
    {"MY", "Malezja"}, {"NG", "Nigeria"}, {"NP", "Nepal"}, {"PA", "Panama"}, {"PE", "Peru"},
    {"PK", "Pakistan"}, {"QA", "Katar"}, {"SA", "Arabia Saudyjska"}, {"SG", "Singapur"},
    {"SM", "San Marino"}, {"SY", "Syria"}, {"TH", "Tajlandia"}, {"TJ", "Tadx`ykistan"},
    {"TM", "Turkmenistan"}, {"TN", "Tunezja"}, {"TW", "Tajwan"}, {"UY", "Urugwaj"}, {"UZ", "Uzbekistan"},
    {"VA", "Watykan"}, {"VE", "Wenezuela"},
};
// clang-format on

// Tax offices: local code, name, the office's code in e-declarations, its
// town, whether it has a bank account.
struct Office {
    int local;
    const char* name;
    const char* code;
    const char* city;
    bool withAccount;
};
const Office kOffices[] = {
    {1, "Pierwszy Urza`d Skarbowy Warszawa-S`ro`dmies`cie", "1471", "Warszawa", true},
    {2, "Urza`d Skarbowy Warszawa-Mokoto`w", "1435", "Warszawa", true},
    {3, "Urza`d Skarbowy Warszawa-Ursyno`w", "1438", "Warszawa", true},
    {4, "Pierwszy Urza`d Skarbowy w Krakowie", "1228", "Krako`w", true},
    {5, "Pierwszy Urza`d Skarbowy w Poznaniu", "3021", "Poznan`", true},
    {6, "Pierwszy Urza`d Skarbowy w Gdan`sku", "2206", "Gdan`sk", false},
};

// ---------------------------------------------------------------------------
// The payroll-item catalogue and the items the archive uses.

// A name fits DANEPLAC's NAZWA (40 characters) in the stored notation, in
// which a Polish letter takes two.
struct Item {
    const char* kod;
    const char* skrot;
    const char* nazwa;
    int rodzaj;
    bool input;
};
const Item kItems[] = {
    {"01", "PL.ZASADN", "Pl`aca zasadnicza", 1, false},
    {"02", "PREMIA", "Premia", 1, true},
    {"03", "NAGRODA", "Nagroda", 1, true},
    {"04", "WYN.CHOR", "Wynagrodzenie za czas choroby", 1, false},
    {"05", "ZAS.CHOR", "Zasil`ek chorobowy", 1, false},
    {"06", "PRZ.OPOD", "Przycho`d ze stosunku pracy opodatkowany", 2, false},
    {"07", "PRZ.ZW26", "Przycho`d zwolniony - ulga dla ml`odych", 2, false},
    {"08", "SKL.ZW26", "Skl`adki spol`eczne - ulga dla ml`odych", 3, false},
    {"09", "ZDR.ZW26", "Skl`adka zdrowotna - ulga dla ml`odych", 3, false},
    {"10", "SKL.EMER", "Skl`adka emerytalna pracownika", 3, false},
    {"11", "SKL.RENT", "Skl`adka rentowa pracownika", 3, false},
    {"12", "SKL.CHOR", "Skl`adka chorobowa pracownika", 3, false},
    {"13", "SKL.SPOL", "Skl`adki spol`eczne pracownika razem", 3, false},
    {"14", "ZDR.POBR", "Skl`adka zdrowotna pobrana", 3, false},
    {"15", "ZDR.ODL", "Skl`adka zdrowotna odliczona od podatku", 3, false},
    {"16", "KOSZTY", "Koszty uzyskania przychodu", 4, false},
    {"17", "ZALICZKA", "Zaliczka na podatek dochodowy", 4, false},
    {"18", "ULGA.POD", "Kwota zmniejszaja`ca zaliczke`", 4, false},
    {"19", "ZLEC.ZDZW", "Zlecenie - zdrowotna, ulga dla ml`odych", 5, false},
    {"20", "ZLEC.PRZ", "Umowa zlecenia - przycho`d", 5, false},
    {"21", "ZLEC.KOSZ", "Umowa zlecenia - koszty uzyskania", 5, false},
    {"22", "ZLEC.ZAL", "Umowa zlecenia - zaliczka na podatek", 5, false},
    {"23", "ZLEC.SPOL", "Umowa zlecenia - skl`adki spol`eczne", 5, false},
    {"24", "ZLEC.ZDR", "Umowa zlecenia - skl`adka zdrowotna", 5, false},
    {"25", "ZLEC.ZW26", "Zlecenie - przycho`d, ulga dla ml`odych", 5, false},
    {"26", "ZLEC.SPZW", "Zlecenie - skl`adki, ulga dla ml`odych", 5, false},
    {"27", "RYCZ.PRZ", "Umowy do 200 zl` - przycho`d", 6, false},
    {"28", "RYCZALT", "Ryczal`t od umo`w do 200 zl`", 6, false},
    {"29", "INNE.PRZ", "Inne przychody (nagrody, s`wiadczenia)", 6, false},
    {"40", "ROZN.PIT", "Ro`x`nica z rocznego obliczenia podatku", 7, true},
    // Income of other sources, each a row of the annual calculation (and of
    // the PIT-11 of editions 23 and 24, which read the same boxes).
    {"30", "PRZ.AUT", "Prawa autorskie w stosunku pracy", 6, false},
    {"31", "KOSZ.AUT", "Koszty 50% od praw autorskich", 6, false},
    {"32", "PRZ.SPOL", "Czl`onkostwo w spo`l`dzielni", 6, false},
    {"33", "ZAL.SPOL", "Zaliczka od przychodu ze spo`l`dzielni", 6, false},
    {"34", "PRZ.SWIA", "S`wiadczenia z Funduszu Pracy", 6, false},
    {"35", "ZAL.SWIA", "Zaliczka od s`wiadczen` z Funduszu Pracy", 6, false},
    {"36", "STYPEND", "Stypendium", 6, false},
    {"37", "ZAL.STYP", "Zaliczka od stypendium", 6, false},
    {"38", "RADA.PRZ", "Rada nadzorcza - przycho`d", 6, false},
    {"39", "RADA.KOS", "Rada nadzorcza - koszty uzyskania", 6, false},
    {"42", "RADA.ZAL", "Rada nadzorcza - zaliczka na podatek", 6, false},
    {"43", "RADA.ZDR", "Rada nadzorcza - skl`adka zdrowotna", 6, false},
    {"44", "KONT.PRZ", "Kontrakt menedx`erski - przycho`d", 6, false},
    {"45", "KONT.KOS", "Kontrakt menedx`erski - koszty", 6, false},
    {"46", "KONT.ZAL", "Kontrakt menedx`erski - zaliczka", 6, false},
    {"47", "KONT.SPO", "Kontrakt menedx`erski - spol`eczne", 6, false},
    {"48", "KONT.ZDR", "Kontrakt menedx`erski - zdrowotna", 6, false},
    {"49", "ZROD.PRZ", "Inne z`ro`dl`a - przycho`d", 6, false},
    {"50", "ZROD.KOS", "Inne z`ro`dl`a - koszty uzyskania", 6, false},
    {"51", "ZROD.ZAL", "Inne z`ro`dl`a - zaliczka na podatek", 6, false},
    // Other kinds of income of the PIT-8C information.
    {"52", "NAGR.KON", "Nagrody w konkursach", 6, false},
    {"53", "SW.ZFSS", "S`wiadczenia z funduszu socjalnego", 6, false},
    // Kinds of income only the monthly PIT-4 has a column of, and the
    // refund in cash of the year before's overpayment.
    {"54", "FGSP.PRZ", "S`wiadczenia z FGS`P", 6, false},
    {"55", "FGSP.ZAL", "Zaliczka od s`wiadczen` z FGS`P", 6, false},
    {"56", "ZAS.REN", "Zasil`ki wypl`acone przez organ rentowy", 6, false},
    {"57", "ZAL.ZASR", "Zaliczka od zasil`ko`w organu rentowego", 6, false},
    {"58", "ZWROT.NAD", "Zwrot nadpl`aty z rozliczenia w goto`wce", 4, false},
    // The health contribution of a contract of mandate deducted from its
    // advance (7,75 %, up to the tax; up to 2021).
    {"59", "ZLEC.ODL", "Zlecenie - zdrowotna odliczona", 5, false},
};

}  // namespace

std::vector<std::pair<std::string, std::string>> demoPayrollItems() {
    std::vector<std::pair<std::string, std::string>> items;
    for (const auto& i : kItems) items.emplace_back(i.kod, i.nazwa);
    return items;
}

namespace {

const char* abbreviationOf(const char* kod) {
    for (const auto& i : kItems)
        if (std::string(i.kod) == kod) return i.skrot;
    return "";
}

// ---------------------------------------------------------------------------
// Employees.

enum class Kind { Employment, Mandate, SmallContract };

struct Person {
    std::string nazwisko, imie;
    int by = 1980, bm = 1, bd = 1;  // birth date
    Kind kind = Kind::Employment;
    int64_t pay = 0;  // monthly base pay or contract amount, grosze
    int koszty = 1;
    int hiredY = 0, hiredM = 0;  // first month of work (0: before the archive)
    int leftY = 0, leftM = 0;    // last month of work (0: still employed)
    bool student = false;        // a mandate contractor under 26 studying: no contributions
    bool pit2 = true;            // the monthly reduction is applied
    bool main2 = true;           // has a MAIN_2 row
    bool longSick = false;       // a long sickness paid as benefit in 2022
    bool otherIncome = false;    // PIT-8C income in November 2022
    bool otherSources = false;   // income of every other row of the PIT-40 in October 2022,
                                 // with deductions in the tax data, and of the PIT-4's
                                 // columns of its own
    bool refund = false;         // last year's overpayment refunded in cash in December 2022
    std::string kraj = "Polska", krajKod = "PL";
    int rezydent = 1;
    std::string zagrnrid, krajnrid, street, city, zipcode;
    int rodznrid = 0;
    bool noPesel = false;
    bool polishAddressKept = false;  // living abroad, the Polish address of before still in MAIN_2
    bool nip = false;                // identified by NIP
    // The PESEL's sex digit (its tenth) even for a woman, odd for a man;
    // unstated, the digit the serial number gives (the first enterprise's
    // people, whose numbers the forms' expected files hold).
    enum class Sex { Unstated, Woman, Man } sex = Sex::Unstated;
    int office = 1;
    std::string plant = "0001";
    std::string ulica = "Marszal`kowska", miasto = "Warszawa", kod = "00-950", wojewodz = "MAZOWIECKIE",
                powiat = "Warszawa", gmina = "Warszawa";
    int status = 1;
};

std::vector<Person> casePeople() {
    std::vector<Person> v;
    auto add = [&](Person p) { v.push_back(std::move(p)); };
    Person p;
    // clang-format off
    // Ordinary employees, each cost option.
    p = {}; p.nazwisko = "Kowalski"; p.imie = "Jan"; p.by = 1975; p.bm = 3; p.bd = 14; p.pay = zl(6500).grosze(); p.koszty = 1; add(p);
    p = {}; p.nazwisko = "Nowak"; p.imie = "Anna"; p.by = 1982; p.bm = 11; p.bd = 2; p.pay = zl(8200).grosze(); p.koszty = 2; p.pit2 = false; p.refund = true; add(p);
    p = {}; p.nazwisko = "Wis`niewska"; p.imie = "Magdalena"; p.by = 1990; p.bm = 7; p.bd = 30; p.pay = zl(5400).grosze(); p.koszty = 3; p.office = 2; add(p);
    p = {}; p.nazwisko = "Wo`jcik"; p.imie = "Piotr"; p.by = 1968; p.bm = 1; p.bd = 21; p.pay = zl(12000).grosze(); p.koszty = 4; p.pit2 = false; p.office = 3; add(p);
    p = {}; p.nazwisko = "Kowalczyk"; p.imie = "Krzysztof"; p.by = 1985; p.bm = 5; p.bd = 9; p.pay = zl(7300).grosze(); p.koszty = 5; add(p);
    p = {}; p.nazwisko = "Kamin`ski"; p.imie = "Tomasz"; p.by = 1979; p.bm = 9; p.bd = 17; p.pay = zl(4100).grosze(); p.koszty = 6; add(p);
    // Polish letters throughout, and "&" in a name.
    p = {}; p.nazwisko = "X`o`l`kiewska-S`cibor"; p.imie = "Grax`yna"; p.by = 1972; p.bm = 12; p.bd = 5; p.pay = zl(5900).grosze(); p.ulica = "S`wie`tokrzyska"; p.miasto = "L`o`dz`"; p.kod = "90-001"; p.wojewodz = "L`O`DZKIE"; p.powiat = "L`o`dz`"; p.gmina = "L`o`dz`"; add(p);
    p = {}; p.nazwisko = "Dudek & Syn"; p.imie = "L`ukasz"; p.by = 1988; p.bm = 4; p.bd = 4; p.pay = zl(4800).grosze(); p.plant = "0002"; p.office = 4; p.miasto = "Krako`w"; p.kod = "30-001"; p.wojewodz = "MAL`OPOLSKIE"; p.powiat = "Krako`w"; p.gmina = "Krako`w"; add(p);
    // Dismissed during 2022 and during 2021 (the latter's archive ends two
    // years before the working year).
    p = {}; p.nazwisko = "Zielin`ski"; p.imie = "Marek"; p.by = 1983; p.bm = 6; p.bd = 12; p.pay = zl(6100).grosze(); p.leftY = 2022; p.leftM = 6; p.status = 0; add(p);
    p = {}; p.nazwisko = "Szyman`ska"; p.imie = "Ewa"; p.by = 1991; p.bm = 2; p.bd = 28; p.pay = zl(5200).grosze(); p.leftY = 2022; p.leftM = 3; p.status = 0; p.plant = "0002"; add(p);
    p = {}; p.nazwisko = "Woz`niak"; p.imie = "Stanisl`aw"; p.by = 1960; p.bm = 10; p.bd = 1; p.pay = zl(4500).grosze(); p.leftY = 2021; p.leftM = 11; p.status = 0; add(p);
    // Hired during the archive.
    p = {}; p.nazwisko = "Dabrowski"; p.imie = "Pawel`"; p.by = 1987; p.bm = 8; p.bd = 19; p.pay = zl(6900).grosze(); p.hiredY = 2022; p.hiredM = 4; add(p);
    // Under 26: exempt employment income; one turns 26 in August 2022.
    p = {}; p.nazwisko = "Lewandowska"; p.imie = "Julia"; p.by = 2000; p.bm = 5; p.bd = 15; p.pay = zl(4200).grosze(); add(p);
    p = {}; p.nazwisko = "Kaczmarek"; p.imie = "Jakub"; p.by = 1996; p.bm = 8; p.bd = 1; p.pay = zl(4600).grosze(); add(p);
    p = {}; p.nazwisko = "Pawl`owski"; p.imie = "Michal`"; p.by = 2003; p.bm = 1; p.bd = 10; p.pay = zl(3600).grosze(); p.hiredY = 2021; p.hiredM = 9; p.plant = "0002"; add(p);
    // Foreigners working here: no PESEL, a passport and a Polish address.
    p = {}; p.nazwisko = "Shevchenko"; p.imie = "Olena"; p.by = 1989; p.bm = 3; p.bd = 8; p.pay = zl(4300).grosze(); p.noPesel = true; p.zagrnrid = "FE123456"; p.rodznrid = 4; p.krajnrid = "UA"; add(p);
    p = {}; p.nazwisko = "Kovalenko"; p.imie = "Andrii"; p.by = 1993; p.bm = 9; p.bd = 23; p.pay = zl(4700).grosze(); p.zagrnrid = "EK765432"; p.rodznrid = 4; p.krajnrid = "UA"; add(p);
    // A resident of another country (limited tax obligation), address
    // abroad and a foreign tax number.
    // (His u-umlaut is the code-page-852 byte: the notation has no letter for it.)
    p = {}; p.nazwisko = "M\x81ller"; p.imie = "Hans"; p.by = 1970; p.bm = 6; p.bd = 6; p.pay = zl(9800).grosze(); p.kraj = "Niemcy"; p.krajKod = "DE"; p.rezydent = 2; p.zagrnrid = "12345678901"; p.rodznrid = 2; p.krajnrid = "DE"; p.street = "Hauptstrasse"; p.city = "Berlin"; p.zipcode = "10115"; p.noPesel = true; add(p);
    p = {}; p.nazwisko = "Novak"; p.imie = "Petr"; p.by = 1984; p.bm = 2; p.bd = 11; p.kind = Kind::Mandate; p.pay = zl(3000).grosze(); p.kraj = "Czechy"; p.krajKod = "CZ"; p.rezydent = 2; p.zagrnrid = "840211/1234"; p.rodznrid = 3; p.krajnrid = "CZ"; p.street = "Narodni"; p.city = "Praha"; p.zipcode = "110 00"; p.noPesel = true; p.status = 4; add(p);
    // Without tax data (no MAIN_2 row).
    p = {}; p.nazwisko = "Jankowski"; p.imie = "Adam"; p.by = 1977; p.bm = 4; p.bd = 27; p.pay = zl(5000).grosze(); p.main2 = false; add(p);
    // Identified by NIP.
    p = {}; p.nazwisko = "Mazur"; p.imie = "Barbara"; p.by = 1966; p.bm = 12; p.bd = 12; p.pay = zl(7700).grosze(); p.nip = true; p.office = 5; p.miasto = "Poznan`"; p.kod = "60-001"; p.wojewodz = "WIELKOPOLSKIE"; p.powiat = "Poznan`"; p.gmina = "Poznan`"; add(p);
    // A long sickness in 2022.
    p = {}; p.nazwisko = "Krawczyk"; p.imie = "Agnieszka"; p.by = 1986; p.bm = 7; p.bd = 3; p.pay = zl(5600).grosze(); p.longSick = true; add(p);
    // Mandate contracts: ordinary, a student under 26, and a contract
    // worker with other income (PIT-8C).
    p = {}; p.nazwisko = "Grabowski"; p.imie = "Robert"; p.by = 1974; p.bm = 11; p.bd = 29; p.kind = Kind::Mandate; p.pay = zl(2800).grosze(); p.status = 4; p.otherIncome = true; add(p);
    p = {}; p.nazwisko = "Michalska"; p.imie = "Zofia"; p.by = 2002; p.bm = 3; p.bd = 3; p.kind = Kind::Mandate; p.pay = zl(2000).grosze(); p.student = true; p.status = 4; add(p);
    p = {}; p.nazwisko = "Zaja`c"; p.imie = "Wiesl`aw"; p.by = 1958; p.bm = 5; p.bd = 20; p.kind = Kind::Mandate; p.pay = zl(3500).grosze(); p.status = 4; p.office = 6; p.miasto = "Gdan`sk"; p.kod = "80-001"; p.wojewodz = "POMORSKIE"; p.powiat = "Gdan`sk"; p.gmina = "Gdan`sk"; add(p);
    // Small contracts up to 200 zł (flat-rate tax, PIT-8AR).
    p = {}; p.nazwisko = "Krol"; p.imie = "Henryk"; p.by = 1955; p.bm = 1; p.bd = 1; p.kind = Kind::SmallContract; p.pay = zl(180).grosze(); p.status = 4; add(p);
    p = {}; p.nazwisko = "Wieczorek"; p.imie = "Danuta"; p.by = 1962; p.bm = 8; p.bd = 8; p.kind = Kind::SmallContract; p.pay = zl(150).grosze(); p.status = 4; p.plant = "0002"; add(p);
    // On parental leave for part of 2022 (status 2).
    p = {}; p.nazwisko = "Jabl`on`ska"; p.imie = "Katarzyna"; p.by = 1992; p.bm = 10; p.bd = 10; p.pay = zl(6300).grosze(); p.status = 2; add(p);
    p = {}; p.nazwisko = "Majewski"; p.imie = "Grzegorz"; p.by = 1981; p.bm = 2; p.bd = 2; p.pay = zl(10500).grosze(); p.office = 2; p.otherSources = true; add(p);
    p = {}; p.nazwisko = "Olszewska"; p.imie = "Natalia"; p.by = 1998; p.bm = 12; p.bd = 24; p.pay = zl(3900).grosze(); p.plant = "0002"; add(p);
    // clang-format on
    return v;
}

// The variant's taxpayers abroad, made of two of the cases (their
// payroll as it is).
void sendAbroad(std::vector<Person>& people) {
    for (Person& p : people) {
        if (p.nazwisko == "Shevchenko") {
            p.kraj = "Ukraina";
            p.krajKod = "UA";
            p.rezydent = 2;
            p.polishAddressKept = true;
            p.street = "Khreshchatyk";
            p.city = "Kyiv";
            p.zipcode = "01001";
        } else if (p.nazwisko == "Kovalenko") {
            p.rezydent = 2;
        }
    }
}

const char* const kSurnames[] = {"Adamczyk",   "Baran",     "Czarnecki", "Duda",        "Go`rski",
                                 "Kubiak",     "Lis",       "Makowski",  "Nowicki",     "Ostrowski",
                                 "Piotrowski", "Rutkowski", "Sikora",    "Tomaszewski", "Urban",
                                 "Walczak",    "Wilk",      "Zawadzki",  "Pietrzak",    "Sadowski"};
const char* const kNames[] = {"Andrzej", "Beata", "Celina", "Dariusz", "Elx`bieta", "Filip",  "Hanna",  "Ireneusz",
                              "Joanna",  "Kamil", "Lucyna", "Mariusz", "Olga",      "Patryk", "Renata", "Sl`awomir"};

Person syntheticPerson(int i) {
    Person p;
    p.nazwisko = kSurnames[i % 20];
    p.imie = kNames[(i / 20) % 16];
    p.by = 1960 + i % 40;
    p.bm = 1 + i % 12;
    p.bd = 1 + i % 28;
    p.pay = zl(3500 + (i * 137) % 9000).grosze();
    p.koszty = 1 + i % 6;
    p.pit2 = p.koszty != 2 && p.koszty != 4;
    p.plant = i % 3 == 0 ? "0002" : "0001";
    p.office = 1 + i % 6;
    if (i % 25 == 0) p.kind = Kind::Mandate, p.status = 4;
    if (i % 40 == 7) p.leftY = 2022, p.leftM = 1 + i % 12, p.status = 0;
    return p;
}

// ---------------------------------------------------------------------------
// One month of payroll, computed as the payroll of those years did.

struct MonthRates {
    int rateBp;           // advance rate
    Money reduction;      // monthly reduction with PIT-2
    bool healthDeducted;  // 7.75 % of the base deducted from the advance
    Money costs, costsRaised;
    int flatBp;  // flat-rate tax on small contracts
};

MonthRates ratesFor(int y, int m) {
    MonthRates r{};
    if (y < 2019 || (y == 2019 && m <= 9)) {
        r = {1800, gr(4633), true, gr(11125), gr(13906), 1800};
    } else if (y <= 2021) {
        r = {1700, gr(4376), true, zl(250), zl(300), 1700};
    } else if (y == 2022 && m <= 6) {
        r = {1700, zl(425), false, zl(250), zl(300), 1700};
    } else {
        r = {1200, zl(300), false, zl(250), zl(300), 1200};
    }
    return r;
}

Money pct(Money base, const char* rate) { return base.times(std::string_view(rate)); }

bool under26(const Person& p, int y, int m) {
    // Exempt up to the month before the 26th birthday's month.
    int birth26 = monthIndex(p.by + 26, p.bm);
    return monthIndex(y, m) < birth26 && monthIndex(y, m) >= monthIndex(2019, 8);
}

// The youth relief's limit of a year: from August 2019 only in its first.
Money youthLimit(int y) { return y == 2019 ? gr(3563667) : zl(85528); }

using MonthValues = std::map<std::string, Money>;

// Month m of year y of the demo's payroll (2022's calendar), paid under the
// rules of year y + shift, the year the archive is moved to: its rates,
// reduction, costs, the health contribution deducted up to 2021 and the
// youth relief from August 2019, the people's birth dates as they are.
MonthValues payrollMonth(const Person& p, int idx, int y, int m, int shift, Money& exemptThisYear) {
    MonthValues v;
    const int ry = y + shift;
    MonthRates r = ratesFor(ry, m);
    if (p.kind == Kind::SmallContract) {
        v["27"] = Money::fromGrosze(p.pay);
        v["28"] = Money::fromGrosze(p.pay).times(r.flatBp / 10000.0).roundToZloty();
        return v;
    }
    if (p.kind == Kind::Mandate) {
        Money rev = Money::fromGrosze(p.pay);
        bool young = under26(p, ry, m);
        Money soc;
        if (!p.student) soc = pct(rev, "0.0976") + pct(rev, "0.015") + pct(rev, "0.0245");
        Money healthBase = rev - soc;
        Money health = pct(healthBase, "0.09");
        if (young && exemptThisYear + rev <= youthLimit(ry)) {
            exemptThisYear += rev;
            v["25"] = rev;
            if (!soc.isZero()) v["26"] = soc;
            v["19"] = health;
            return v;
        }
        Money costs = pct(healthBase, "0.20");
        Money base = (healthBase - costs).roundToZloty();
        Money tax = base.times(r.rateBp / 10000.0);
        // The health contribution is deducted only up to the tax.
        Money healthTaken = r.healthDeducted ? pct(healthBase, "0.0775") : Money();
        if (healthTaken > tax) healthTaken = tax;
        v["20"] = rev;
        v["21"] = costs;
        v["22"] = (tax - healthTaken).roundToZloty();
        v["59"] = healthTaken;
        if (!soc.isZero()) v["23"] = soc;
        v["24"] = health;
        if (p.otherIncome && y == 2022 && m == 11) {
            v["29"] = zl(2500);
            v["52"] = zl(800);
            v["53"] = gr(125050);
        }
        return v;
    }
    // Employment.
    Money base = Money::fromGrosze(p.pay), bonus, award, sickPay, benefit;
    if (m % 3 == 0) bonus = base.dividedBy(10);
    if (y == 2022 && m == 12 && idx % 4 == 0) award = zl(1000);
    if ((idx + m) % 11 == 0) {
        Money lost = base.times(10.0 / 30.0);
        base -= lost;
        sickPay = lost.times(0.8);
    }
    if (p.longSick && y == 2022 && m >= 2 && m <= 4) {
        benefit = base.times(0.8);
        base = Money();
        bonus = Money();
    }
    if (p.status == 2 && y == 2022 && m >= 9) {  // parental leave: paid by the insurer, not here
        return v;
    }
    Money socBase = base + bonus + award;
    Money e = pct(socBase, "0.0976"), rn = pct(socBase, "0.015"), ch = pct(socBase, "0.0245");
    Money soc = e + rn + ch;
    Money revenue = socBase + sickPay + benefit;
    Money exempt;
    if (under26(p, ry, m) && exemptThisYear + revenue <= youthLimit(ry)) exempt = revenue;
    exemptThisYear += exempt;
    Money healthBase = revenue - soc;
    Money health = pct(healthBase, "0.09");
    Money healthDed = r.healthDeducted ? pct(healthBase, "0.0775") : Money();
    Money taxable = revenue - exempt;
    Money costs;
    if (!taxable.isZero()) {
        if (p.koszty == 3 || p.koszty == 4) costs = r.costsRaised;
        else if (p.koszty != 6) costs = r.costs;
        Money room = taxable - soc;
        if (room.isNegative()) room = Money();
        if (costs > room) costs = room;
    }
    Money adv, reduction, healthTaken;
    if (!taxable.isZero()) {
        Money taxBase = (taxable - soc - costs).roundToZloty();
        if (taxBase.isNegative()) taxBase = Money();
        Money tax = taxBase.times(r.rateBp / 10000.0);
        if (p.pit2) reduction = r.reduction;
        tax -= reduction;
        if (tax.isNegative()) tax = Money();
        // The health contribution is deducted only up to the tax.
        healthTaken = healthDed > tax ? tax : healthDed;
        adv = (tax - healthTaken).roundToZloty();
    }
    v["01"] = base;
    v["02"] = bonus;
    v["03"] = award;
    v["04"] = sickPay;
    v["05"] = benefit;
    v["06"] = taxable;
    v["07"] = exempt;
    v["10"] = e;
    v["11"] = rn;
    v["12"] = ch;
    v[exempt.isZero() ? "13" : "08"] = soc;
    v[exempt.isZero() ? "14" : "09"] = health;
    v["15"] = healthTaken;
    v["16"] = costs;
    v["17"] = adv;
    v["18"] = taxable.isZero() ? Money() : reduction;
    if (p.refund && y == 2022 && m == 12) v["58"] = zl(150);
    if (p.otherSources && y == 2022 && m == 10) {
        // One payment of each other source, its advance in whole złoty.
        const std::pair<const char*, Money> other[] = {
            {"30", zl(4000)},  {"31", zl(2000)},                                    // copyright within employment
            {"32", zl(1500)},  {"33", zl(180)},                                     // co-operative membership
            {"34", zl(2400)},  {"35", zl(288)},                                     // Labour Fund benefits
            {"36", zl(1000)},  {"37", zl(120)},                                     // scholarship
            {"38", zl(3000)},  {"39", zl(600)},  {"42", zl(288)}, {"43", zl(270)},  // supervisory board
            {"44", zl(6000)},  {"45", zl(250)},  {"46", zl(480)}, {"47", gr(82260)},
            {"48", gr(46597)},                                     // management contract
            {"49", zl(1200)},  {"50", zl(240)},  {"51", zl(115)},  // other sources
            {"54", zl(1800)},  {"55", zl(216)},                    // guaranteed-benefits fund
            {"56", zl(900)},   {"57", zl(108)},                    // benefits paid as a pension body
        };
        for (const auto& [kod, amount] : other) v[kod] = amount;
    }
    return v;
}

std::string peselFor(const Person& p, int serial) {
    int mm = p.bm + (p.by >= 2000 ? 20 : 0);
    int number = serial % 10000;
    if (p.sex != Person::Sex::Unstated && (number % 2 == 0) != (p.sex == Person::Sex::Woman))
        number = (number + 1) % 10000;
    char b[16];
    std::snprintf(b, sizeof b, "%02d%02d%02d%04d", p.by % 100, mm, p.bd, number);
    static const int w[10] = {1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
    int sum = 0;
    for (int i = 0; i < 10; ++i) sum += (b[i] - '0') * w[i];
    std::string s(b);
    s.push_back(static_cast<char>('0' + (10 - sum % 10) % 10));
    return s;
}

std::string nipFor(int seed) {
    static const int w[9] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
    for (int k = 0;; ++k) {
        char b[16];
        std::snprintf(b, sizeof b, "%09d", 526000000 + (seed * 7919 + k * 13) % 400000000);
        int sum = 0;
        for (int i = 0; i < 9; ++i) sum += (b[i] - '0') * w[i];
        if (sum % 11 == 10) continue;
        std::string s(b);
        s.push_back(static_cast<char>('0' + sum % 11));
        return s;
    }
}

// A Polish bank account (NRB) as it is written: the check digits of its
// IBAN ("PL"), the bank's eight-digit sort code and sixteen digits of the
// account, in groups of four.
std::string accountNumber(const std::string& bank, const std::string& account) {
    const std::string digits = bank + account + "252100";  // P = 25, L = 21
    int rest = 0;
    for (char c : digits) rest = (rest * 10 + (c - '0')) % 97;
    char check[4];
    std::snprintf(check, sizeof check, "%02d", 98 - rest);
    std::string out = check;
    const std::string bban = bank + account;
    for (size_t i = 0; i < bban.size(); i += 4) out += " " + bban.substr(i, 4);
    return out;
}

// ---------------------------------------------------------------------------

void writeIni(const std::string& hostDir, const std::string& workDate) {
    fs::create_directories(fs::path(hostDir) / "SYS_TOR");
    std::ofstream out(fs::path(hostDir) / "SYS_TOR" / "VOVOR.INI", std::ios::binary | std::ios::trunc);
    out << "; Konfiguracja rodziny programo`w TORVELA\r\n"
           "[Default]\r\n"
           "SYSTEM=C:\\VOVOR\r\n"
           "\r\n"
           "[TORVELA]\r\n"
           "PRZEDS=0001\r\n"
           "ZAKLAD=0001\r\n"
        << "DATA=" << workDate << "\r\n"
        << "KAV_ALFA=N\r\n"
           "ZAGLARCH=24\r\n"
        << "MAIN_CONST=" << kMainConst << "\r\n"
        << "KAVHEADER=TORVELA e-Deklaracje /wer.1-0E\r\n"
           "P_LPT=10\r\n"
           "P_GRAF=T\r\n"
           "P_10_CALI=N\r\n"
           "DEV_B_ON=27,69\r\n"
           "DEV_B_OFF=27,70\r\n"
           "DEV_U_ON=27,45,49\r\n"
           "DEV_U_OFF=27,45,48\r\n"
           "DEV_S_ON=15\r\n"
           "DEV_S_OFF=18\r\n";
    if (!out) throw rt::Error("cannot write the configuration");
}

// The tables of the system directory, and the plants of each enterprise
// in its folder below it.
void writeSystemTables(const std::string& sys, const DemoOptions& options) {
    {
        TableWriter w("PRZEDS", sys);
        w.append();
        w.set("PRZEDS", "0001");
        w.set("SKROT", "KOMPLEKS");
        w.set("NAZWA", "Kompleks & Partnerzy Sp. z o.o.");
        w.set("NIP", "5260250274");
        w.set("REGON", "012345675");
        w.set("FORMA", options.naturalPersonPayer ? 2 : 1);
        w.append();
        w.set("PRZEDS", "0002");
        w.set("SKROT", "PIEKARNIA");
        w.set("NAZWA", "Piekarnia \"Pod Kl`osem\" Ryszard Sl`owik");
        w.set("NIP", "7770000005");
        w.set("REGON", "300000019");
        w.set("FORMA", 2);
        w.finish();
    }
    {
        // Each enterprise's plants in its own folder, where the installer
        // finds the enterprise (data_model.h): the plants come enterprise by
        // enterprise, each one's table finished before the next is begun.
        std::optional<TableWriter> plants;
        std::string plantsOf;
        auto plant = [&](const char* prz, const char* zak, const char* nazwa, const char* nip, const char* regon,
                         int office, const char* ulica, const char* nr, const char* miasto, const char* kod,
                         const char* woj, const std::string& konto, const char* nazwa2 = "") {
            if (plantsOf != prz) {
                if (plants) plants->finish();
                plants.reset();
                plants.emplace("ZAKLAD", sys + "PRZEDS\\" + prz + "\\");
                plantsOf = prz;
            }
            TableWriter& w = *plants;
            w.append();
            w.set("PRZEDS", prz);
            w.set("ZAKLAD", zak);
            w.set("NAZWA", nazwa);
            w.set("NIP", nip);
            if (*nazwa2) w.set("NAZWA2", nazwa2);
            w.set("REGON", regon);
            w.set("SKARBOWY", code3(office));
            w.set("KOD_KRAJU", "PL");
            w.set("KRAJ", "Polska");
            w.set("WOJEWODZ", woj);
            w.set("POWIAT", miasto);
            w.set("GMINA", miasto);
            w.set("ULICA", ulica);
            w.set("NR_D", nr);
            w.set("MIASTO", miasto);
            w.set("KOD", kod);
            w.set("POCZTA", miasto);
            w.set("KONTO", konto);
        };
        // The second lines, where asked for, with an "&" and Polish letters
        // of their own; the first lines do not fill their field, so a join
        // shows whether it keeps the field's padding.
        const bool second = options.secondNameLines;
        // Each plant with the REGON of its enterprise and an account of its
        // own, which its transfers to the tax office are paid from.
        plant("0001", "0001", "Kompleks & Partnerzy Sp. z o.o. - Centrala", "5260250274", "012345675", 1, "X`elazna",
              "12", "Warszawa", "00806", "MAZOWIECKIE", accountNumber("10201026", "0000120203456789"),
              second ? "Biuro Kadr & Pl`ac, Oddzial` Wola" : "");
        plant("0001", "0002", "Kompleks & Partnerzy Sp. z o.o. - Zakl`ad w Krakowie", "5260250274", "012345675", 4,
              "Wielicka", "40A", "Krako`w", "30552", "MAL`OPOLSKIE", accountNumber("12401037", "1111000012345678"),
              second ? "Oddzial` Mal`opolski" : "");
        plant("0002", "0001", "Piekarnia \"Pod Kl`osem\" Ryszard Sl`owik", "7770000005", "300000019", 5, "Gl`ogowska",
              "7", "Poznan`", "60702", "WIELKOPOLSKIE", accountNumber("10500099", "7890123400001111"));
        plants->finish();
    }
    {
        TableWriter w("PODATNIK", sys);
        w.append();
        w.set("NR_PODAT", pad5(1));
        w.set("NAZWISKO", "Sl`owik");
        w.set("IMIE1", "Ryszard");
        w.set("IMIE2", "Jo`zef");
        w.set("D_UR", rt::Date::fromYmd(1965, 4, 22));
        w.set("PESEL", "65042201235");
        w.set("NIP", "7770000005");
        w.set("SKARBOWY", code3(5));
        w.set("KOD_KRAJU", "PL");
        w.set("KRAJ", "Polska");
        w.set("WOJEWODZ", "WIELKOPOLSKIE");
        w.set("POWIAT", "Poznan`");
        w.set("GMINA", "Poznan`");
        w.set("ULICA", "Kos`ciuszki");
        w.set("NR_D", "3");
        w.set("NR_M", "5");
        w.set("MIASTO", "Poznan`");
        w.set("KOD", "61716");
        w.set("POCZTA", "Poznan`");
        if (options.naturalPersonPayer) {
            // The first enterprise's owner: a post town other than the
            // town, a second first name and a NIP of his own.
            w.append();
            w.set("NR_PODAT", pad5(2));
            w.set("NAZWISKO", "Ke`dzierski-X`o`l`kiewski");
            w.set("IMIE1", "Bartl`omiej");
            w.set("IMIE2", "Stefan");
            w.set("D_UR", rt::Date::fromYmd(1968, 11, 7));
            w.set("PESEL", "68110703570");
            w.set("NIP", "5272525995");
            w.set("SKARBOWY", code3(2));
            w.set("KOD_KRAJU", "PL");
            w.set("KRAJ", "Polska");
            w.set("WOJEWODZ", "MAZOWIECKIE");
            w.set("POWIAT", "piaseczyn`ski");
            w.set("GMINA", "Lesznowola");
            w.set("ULICA", "Szkolna");
            w.set("NR_D", "14B");
            w.set("NR_M", "2");
            w.set("MIASTO", "Mysiadl`o");
            w.set("KOD", "05500");
            w.set("POCZTA", "Piaseczno");
        }
        w.finish();
    }
    {
        TableWriter w("WLASNOSC", sys);
        w.append();
        w.set("PRZEDS", "0001");
        w.set("ROK_OD", 2000);
        w.set("ROK_DO", 0);
        w.set("FIZYCZNA", options.naturalPersonPayer);
        if (options.naturalPersonPayer) w.set("NR_PODAT", pad5(2));
        w.append();
        w.set("PRZEDS", "0002");
        w.set("ROK_OD", 2010);
        w.set("ROK_DO", 0);
        w.set("FIZYCZNA", true);
        w.set("NR_PODAT", pad5(1));
        w.finish();
    }
    {
        TableWriter w("SKARBOWY", sys);
        for (const auto& o : kOffices) {
            w.append();
            w.set("SKARBOWY", code3(o.local));
            w.set("NAZWA", o.name);
            w.set("KOD_URZEDU", o.code);
            w.set("MIASTO", o.city);
            // The account a transfer to the office is paid into, at the
            // central bank; the office no payer of the demo pays to has
            // none, as an office typed in without it.
            if (o.withAccount) w.set("KONTO", accountNumber("10101010", std::string("00") + o.code + "2223000000"));
        }
        w.finish();
    }
    {
        TableWriter w("SL_KRAJ", sys);
        for (const auto& c : kCountries) {
            w.append();
            w.set("SKROT", c.iso);
            w.set("NAZWA", c.name);
        }
        w.finish();
    }
    {
        TableWriter w("SLOWNIK", sys);
        struct E {
            const char* kod;
            const char* sl;
            const char* skrot;
            const char* nazwa;
        };
        const E entries[] = {
            {"ZAW001", "ZAWOD", "KSIEG", "Ksie`gowy"},
            {"ZAW002", "ZAWOD", "MAGAZ", "Magazynier"},
            {"ZAW003", "ZAWOD", "KIER", "Kierownik"},
            {"ZAW004", "ZAWOD", "PIEK", "Piekarz"},
            {"NFZ007", "NFZ", "07R", "Mazowiecki Oddzial` Wojewo`dzki NFZ"},
            {"NFZ006", "NFZ", "06R", "Mal`opolski Oddzial` Wojewo`dzki NFZ"},
            {"TYT011", "TYTUL", "0110", "Pracownik"},
            {"TYT041", "TYTUL", "0411", "Zleceniobiorca"},
        };
        for (const auto& e : entries) {
            w.append();
            w.set("KOD", e.kod);
            w.set("SLOWNIK", e.sl);
            w.set("SKROT", e.skrot);
            w.set("NAZWA", e.nazwa);
        }
        w.finish();
    }
    {
        TableWriter w("STATUS", sys);
        const std::pair<int, const char*> st[] = {{0, "zwolniony"},
                                                  {1, "zatrudniony"},
                                                  {2, "urlop wychowawczy"},
                                                  {3, "urlop bezpl`atny"},
                                                  {4, "umowa cywilnoprawna"}};
        for (const auto& [n, t] : st) {
            w.append();
            w.set("STATUS", n);
            w.set("NAZWA", t);
        }
        w.finish();
    }
    {
        TableWriter w("FUN_TABL", sys);
        db::AreaGuard g(w.table().area());
        appendFunTables(statutoryTables());
        w.finish();
    }
}

void writeCatalogue(const std::string& dir) {
    TableWriter w("DANEPLAC", dir);
    for (const auto& i : kItems) {
        w.append();
        w.set("KOD", i.kod);
        w.set("SKROT", i.skrot);
        w.set("NAZWA", i.nazwa);
        w.set("RODZAJ", i.rodzaj);
        w.set("WEJSCIE", i.input);
    }
    w.finish();
}

// The conversion table of algorithm sets made before 2020: every box that
// the algorithm editor's catalogues of the 2019 and 2018 edition sets
// describe in the same words as a box of the 2020 set, column kind by
// column kind (the algorithm subsystem derives the same rows from its
// catalogues, and its tests hold the two equal).
struct ConversionRow {
    const char* pit;
    const char* pozOld;
    const char* pozycja;
};
const ConversionRow kConversion[] = {
    {"PIT4R", " 114   ", "4054   "},  {"PIT4R", " 134   ", "4064   "},  {"PIT4R", " 164   ", "4074   "},
    {"PIT4R", " 1104  ", "4034   "},  {"PIT4R", " 1124  ", "4024   "},  {"PIT11", "241    ", "50521  "},
    {"PIT11", "242    ", "50522  "},  {"PIT11", " 91    ", "50621  "},  {"PIT11", "101    ", "50551  "},
    {"PIT11", "104    ", "50554  "},  {"PIT11", "106    ", "50556  "},  {"PIT11", "107    ", "50557  "},
    {"PIT11", "109    ", "50559  "},  {"PIT11", "1811   ", "505611 "},  {"PIT11", "1812   ", "505612 "},
    {"PIT11", "1814   ", "505614 "},  {"PIT11", "1816   ", "505616 "},  {"PIT11", "1819   ", "505619 "},
    {"PIT11", "1831   ", "505631 "},  {"PIT11", "1832   ", "505632 "},  {"PIT11", "1834   ", "505634 "},
    {"PIT11", "1836   ", "505636 "},  {"PIT11", "1839   ", "505639 "},  {"PIT11", "1861   ", "505661 "},
    {"PIT11", "1862   ", "505662 "},  {"PIT11", "1864   ", "505664 "},  {"PIT11", "1866   ", "505666 "},
    {"PIT11", "1869   ", "505669 "},  {"PIT11", "1881   ", "505681 "},  {"PIT11", "1882   ", "505682 "},
    {"PIT11", "1884   ", "505684 "},  {"PIT11", "1886   ", "505686 "},  {"PIT11", "1889   ", "505689 "},
    {"PIT11", "18111  ", "5056111"},  {"PIT11", "18112  ", "5056112"},  {"PIT11", "18114  ", "5056114"},
    {"PIT11", "18116  ", "5056116"},  {"PIT11", "18119  ", "5056119"},  {"PIT11", "201    ", "50591  "},
    {"PIT11", "204    ", "50594  "},  {"PIT11", "206    ", "50596  "},  {"PIT11", "209    ", "50599  "},
    {"PIT8AR", "2615   ", "6015   "}, {"PIT8AR", "2625   ", "6025   "}, {"PIT8AR", "2635   ", "6035   "},
    {"PIT8AR", "2655   ", "6055   "}, {"PIT8AR", "2665   ", "6065   "}, {"PIT8AR", "2675   ", "6075   "},
    {"PIT8AR", "2695   ", "6095   "}, {"PIT8AR", "26105  ", "60105  "}, {"PIT8AR", "26115  ", "60115  "},
    {"PIT8AR", "26125  ", "60125  "}, {"PIT8AR", "26135  ", "60135  "}, {"PIT8AR", "26155  ", "60155  "},
    {"PIT8AR", "26175  ", "60175  "}, {"PIT8AR", "26185  ", "60185  "}, {"PIT8AR", "26205  ", "60205  "},
    {"PIT8AR", "26215  ", "60215  "}, {"PIT8AR", "26235  ", "60235  "}, {"PIT8AR", "26255  ", "60255  "},
    {"PIT8AR", "26265  ", "60265  "}, {"PIT8AR", "26275  ", "60275  "}, {"PIT8AR", "26285  ", "60285  "},
    {"PIT8AR", "26295  ", "60295  "}, {"PIT8AR", "26305  ", "60305  "}, {"PIT8AR", "26325  ", "60325  "},
    {"PIT8AR", "26345  ", "60345  "}, {"PIT8AR", "26355  ", "60355  "}, {"PIT8AR", "2315   ", "6025   "},
    {"PIT8AR", "2325   ", "6035   "}, {"PIT8AR", "2365   ", "6015   "}, {"PIT8AR", "23115  ", "60205  "},
    {"PIT8AR", "23125  ", "60215  "}, {"PIT8AR", "23145  ", "60255  "}, {"PIT8AR", "23155  ", "60265  "},
    {"PIT8AR", "23175  ", "60355  "},
};

void writeAlgorithms(const std::string& spec, DemoAlgorithms set) {
    {
        TableWriter w("ALGORYTM", spec);
        for (const DemoAlgorithmRow& a : demoAlgorithmRows(set)) {
            w.append();
            w.set("POZYCJA", a.key);
            w.set("ZNAK", "+");
            w.set("KOD", a.kod);
            w.set("S_LUB_L", abbreviationOf(a.kod.c_str()));
            w.set("MIES_POCZ", 1);
            w.set("ROK_POCZ", 0);
            w.set("MIES_KONC", 12);
            w.set("ROK_KONC", 0);
        }
        w.finish();
    }
    {
        TableWriter w("ARCH_ALG", spec);
        w.append();
        w.set("NAZWA", "wzorzec");
        w.set("OPIS", "Algorytmy wzorcowe formularzy 2022");
        w.set("PIT", "PIT11");
        w.set("WZOR", true);
        w.finish();
    }
    {
        TableWriter w("ALG_KONW", spec);
        for (const auto& c : kConversion) {
            w.append();
            w.set("PIT", c.pit);
            w.set("POZ_OLD", c.pozOld);
            w.set("POZYCJA", c.pozycja);
        }
        w.finish();
    }
    // The template set's file: a copy of the algorithm table's data file.
    std::string src = rt::Path::toHost(rt::Path::join(spec, "ALGORYTM.DBF"));
    std::string dst = rt::Path::toHost(rt::Path::join(spec, "wzorzec.alg"));
    fs::copy_file(src, dst, fs::copy_options::overwrite_existing);
}

void writeBanks(const std::string& spec) {
    TableWriter w("KASA", spec);
    w.append();
    w.set("NAZWA", "PKO Bank Polski S.A.");
    w.set("KONTO", "61 1090 1014 0000 0712 1981 2874");
    w.set("MIASTO", "Warszawa");
    w.append();
    w.set("NAZWA", "Bank Pekao S.A.");
    w.set("KONTO", "62 1020 3017 0000 0123 4567 8901");
    w.set("MIASTO", "Krako`w");
    w.finish();
}

// `shift` years added to every date and year written (the archived year
// less 2022); each month is paid under the rules of the year it is moved to.
void writeEnterprise(const std::string& dir, const std::vector<Person>& people, int months, bool mirt, int shift) {
    const int lastY = 2022, lastM = 12;
    auto moved = [shift](int y, int m, int d) { return rt::Date::fromYmd(y + shift, m, d); };
    const int lastIdx = monthIndex(lastY, lastM);
    const int firstIdx = lastIdx - months + 1;
    TableWriter main("MAIN", dir);
    TableWriter main2("MAIN_2", dir);
    TableWriter arch("ARCHIW", dir);
    int serial = 100;
    for (size_t i = 0; i < people.size(); ++i) {
        const Person& p = people[i];
        int nr = static_cast<int>(i) + 1;
        std::string nrs = pad5(nr);
        int hired = p.hiredY ? monthIndex(p.hiredY, p.hiredM) : firstIdx;
        int left = p.leftY ? monthIndex(p.leftY, p.leftM) : lastIdx;
        int archLast = std::min(left, lastIdx);
        rt::Date birth = rt::Date::fromYmd(p.by, p.bm, p.bd);

        main.append();
        main.set("NR_PRAC", nrs);
        main.set("NAZWISKO", p.nazwisko);
        main.set("IMIE", p.imie);
        main.set("STATUS", p.status);
        main.set("DATA_UR", birth);
        main.set("MIES_ARC", archLast % 12 + 1);
        main.set("ROK_ARC", archLast / 12 + shift);
        char ps[16];
        std::snprintf(ps, sizeof ps, "P%05d", nr);
        main.set("NR_PSEUDO", ps);
        main.set("DATA_PRZY", moved(hired / 12, hired % 12 + 1, 1));
        if (p.leftY) main.set("DATA_ZWOL", moved(p.leftY, p.leftM, rt::Date::daysInMonth(p.leftY, p.leftM)));
        main.set("STANOWISKO", p.kind == Kind::Employment ? "Specjalista" : "Zleceniobiorca");
        main.set("ZAKLAD", p.plant);
        main.set("DZIAL", p.plant == "0001" ? "ADM" : "PROD");

        if (p.main2) {
            main2.append();
            main2.set("NR_PRAC", nrs);
            main2.set("NR_SKARB", code3(p.office));
            main2.set("DATA_UR", birth);
            if (!p.noPesel) main2.set("NR_PESEL", peselFor(p, serial += 7));
            if (p.nip || i % 5 == 0) main2.set("NR_NIP", nipFor(nr));
            main2.set("DRUK_NIP", p.nip);
            main2.set("KRAJ", p.kraj);
            main2.set("KRAJ_KOD", p.krajKod);
            if (p.krajKod == "PL" || p.polishAddressKept) {
                main2.set("WOJEWODZ", p.wojewodz);
                main2.set("POWIAT", p.powiat);
                main2.set("GMINA", p.gmina);
                main2.set("ULICA", p.ulica);
                main2.set("NR_DOMU", std::to_string(1 + nr % 90));
                if (nr % 3) main2.set("NR_MIESZK", std::to_string(1 + nr % 40));
                main2.set("KOD", p.kod);
                main2.set("MIASTO", p.miasto);
                main2.set("POCZTA", p.miasto);
            }
            if (p.krajKod != "PL") {
                main2.set("STREET", p.street);
                main2.set("HOUSE_NO", std::to_string(1 + nr % 90));
                main2.set("CITY", p.city);
                main2.set("ZIPCODE", p.zipcode);
            }
            main2.set("REZYDENT", p.rezydent);
            main2.set("ZAGRNRID", p.zagrnrid);
            main2.set("RODZNRID", p.rodznrid);
            main2.set("KRAJNRID", p.krajnrid);
            main2.set("KOSZTY", p.koszty);
            main2.set("NIP3", 2);
            main2.set("PITR", false);
            if (p.otherSources) {
                main2.money("DOKSZT", gr(35000));
                main2.money("SKLADKI", zl(1500));
            }
            main2.set("IMIE_O", "Jan");
            main2.set("IMIE_M", "Maria");
            main2.set("MIEJSCE_UR", p.miasto);
            // The income period of the last archived year (the PIT-11 of
            // edition 17 prints it); every ninth employee has none entered.
            if (i % 9 != 4) {
                const int from = std::max(hired, archLast / 12 * 12);
                main2.set("DATA_R", moved(from / 12, from % 12 + 1, 1));
                main2.set("DATA_Z", moved(archLast / 12, archLast % 12 + 1,
                                          rt::Date::daysInMonth(archLast / 12, archLast % 12 + 1)));
            }
        }

        // The archive: one record per item, M01 the last archived month.
        std::map<std::string, std::vector<Money>> byItem;
        std::map<int, Money> exempt;  // per year
        for (int mi = std::max(hired, firstIdx); mi <= archLast; ++mi) {
            int y = mi / 12, m = mi % 12 + 1;
            MonthValues mv = payrollMonth(p, static_cast<int>(i), y, m, shift, exempt[y]);
            for (const auto& [kod, val] : mv) {
                if (val.isZero()) continue;
                auto& vec = byItem[kod];
                if (vec.empty()) vec.assign(kArchiveMonths, Money());
                int k = archLast - mi;  // 0 is M01
                if (k < kArchiveMonths) vec[static_cast<size_t>(k)] = val;
            }
        }
        for (const auto& [kod, vec] : byItem) {
            arch.append();
            arch.set("NR_PRAC", nrs);
            arch.set("KOD", kod);
            arch.set("ROK", archLast / 12 + shift);
            arch.set("MIES", archLast % 12 + 1);
            for (int k = 0; k < kArchiveMonths; ++k) {
                if (vec[static_cast<size_t>(k)].isZero()) continue;
                char f[8];
                std::snprintf(f, sizeof f, "M%02d", k + 1);
                arch.money(f, vec[static_cast<size_t>(k)]);
            }
        }
    }
    main.finish();
    main2.finish();
    arch.finish();
    emptyTable("DANE_WE", dir);
    if (mirt) emptyTable("MIRTMAIN", dir);
    writeCatalogue(dir);
}

// The bakery's four, each with the sex the PESEL's digit tells.
std::vector<Person> ownerPeople() {
    std::vector<Person> v;
    Person p;
    // clang-format off
    p = {}; p.nazwisko = "Piekarska"; p.imie = "Teresa"; p.sex = Person::Sex::Woman; p.by = 1970; p.bm = 9; p.bd = 9; p.pay = zl(4200).grosze(); p.office = 5; p.miasto = "Poznan`"; p.kod = "60-001"; p.wojewodz = "WIELKOPOLSKIE"; p.powiat = "Poznan`"; p.gmina = "Poznan`"; v.push_back(p);
    p = {}; p.nazwisko = "Ro`x`an`ski"; p.imie = "Zbigniew"; p.sex = Person::Sex::Man; p.by = 1985; p.bm = 3; p.bd = 30; p.pay = zl(4900).grosze(); p.office = 5; p.koszty = 3; p.miasto = "Poznan`"; p.kod = "60-002"; p.wojewodz = "WIELKOPOLSKIE"; p.powiat = "Poznan`"; p.gmina = "Poznan`"; v.push_back(p);
    p = {}; p.nazwisko = "Bielecka"; p.imie = "Marta"; p.sex = Person::Sex::Woman; p.by = 2001; p.bm = 6; p.bd = 1; p.pay = zl(3600).grosze(); p.office = 5; v.push_back(p);
    p = {}; p.nazwisko = "Wrona"; p.imie = "Kazimierz"; p.sex = Person::Sex::Man; p.by = 1959; p.bm = 12; p.bd = 31; p.kind = Kind::SmallContract; p.pay = zl(200).grosze(); p.status = 4; p.office = 5; v.push_back(p);
    // clang-format on
    return v;
}

}  // namespace

std::string makeDemo(const std::string& hostDir, const DemoOptions& options) {
    try {
        int months = std::clamp(options.months, 1, kArchiveMonths);
        if (options.employees > 99999) return "at most 99999 employees";
        std::vector<Person> people = casePeople();
        if (options.employees < static_cast<int>(people.size()))
            people.resize(static_cast<size_t>(std::max(options.employees, 1)));
        for (int i = static_cast<int>(people.size()); i < options.employees; ++i) people.push_back(syntheticPerson(i));
        if (options.moreTaxpayersAbroad) sendAbroad(people);

        std::error_code ec;
        fs::create_directories(fs::path(hostDir) / "VOVOR" / "PRZEDS" / "0001" / "SPEC", ec);
        fs::create_directories(fs::path(hostDir) / "VOVOR" / "PRZEDS" / "0002" / "SPEC", ec);
        // The installed system's program folder, where the supplement
        // installer writes the time stamp of each installation.
        fs::create_directories(fs::path(hostDir) / "VOVOR" / "EXE", ec);
        if (ec) return "cannot create the directories under " + hostDir + ": " + ec.message();
        // The payroll is 2022's; another archived year moves its dates.
        const int shift = options.archivedYear - 2022;
        if (shift < -100 || shift > 100) return "the archived year lies too far from 2022";
        char workDate[16];
        std::snprintf(workDate, sizeof workDate, "%04d-01-20", options.archivedYear + 1);
        writeIni(hostDir, workDate);
        setFamilyRoot(fs::absolute(hostDir).string());

        const std::string sys = "C:\\VOVOR\\";
        const std::string e1 = sys + "PRZEDS\\0001\\", e2 = sys + "PRZEDS\\0002\\";
        // A data set made before the plants moved into the enterprises'
        // folders keeps them in the system directory; replaced, it keeps
        // them in one place only, as a new one does.
        for (const char* stale : {"ZAKLAD.DBF", "ZAKLAD.NTX"}) fs::remove(rt::Path::toHost(sys + stale), ec);
        writeSystemTables(sys, options);
        writeEnterprise(e1, people, months, true, shift);
        writeAlgorithms(e1 + "SPEC\\", options.algorithms);
        writeBanks(e1 + "SPEC\\");
        writeEnterprise(e2, ownerPeople(), months, false, shift);
        writeAlgorithms(e2 + "SPEC\\", options.algorithms);

        WorkingContext ctx;
        rt::Status loaded = loadContext(ctx, rt::Date::fromYmd(options.archivedYear + 1, 1, 20));
        if (!loaded) return loaded.message();
        applyContext(ctx);
        return "";
    } catch (const rt::Error& e) {
        return e.what();
    } catch (const std::exception& e) {
        return e.what();
    }
}

}  // namespace family
