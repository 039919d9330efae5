// The run skeleton of the PIT-4R, editions 05 to 11: its questions, the
// payer's cells, the walk of the employees and the final step.

#include "forms/pit4r/pit4r_run.h"

#include <memory>

#include "algorithms/run_engine.h"
#include "db/work_areas.h"
#include "family/amounts.h"
#include "family/identifiers.h"
#include "family/payroll.h"
#include "family/screen/employee_pickers.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/print_front.h"
#include "family/screen/status_line.h"
#include "family/table_sets.h"
#include "forms/common/declaration_parts.h"
#include "forms/common/income_year.h"
#include "forms/common/payer.h"
#include "forms/common/run_skeleton.h"
#include "forms/common/run_support.h"
#include "forms/pit4r/sums.h"
#include "forms/pit4r/walks.h"
#include "rt/codepage.h"
#include "rt/datefmt.h"
#include "rt/error.h"
#include "rt/functions.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "shell/declaration/declaration_writer.h"
#include "shell/declaration/boxed_entry.h"
#include "tui/keyboard.h"
#include "tui/screen.h"

namespace forms::pit4r {
namespace {

const char* kTables = "MAIN | SLOWNIK | ARCHIW | STATUS | PODATNIK | ALGORYTM | PRZEDS |ZAKLAD | WLASNOSC | SKARBOWY ";
// The run writes no table and locks no record: every table is opened shared
// for reading only, so that a clerk can make the declaration from a
// read-only copy of the data (a mounted backup), as the PIT-11.
const char* kModes = "ssssssssss";
const char* kAddress[] = {"kraj", "wojewodz", "powiat", "gmina", "ulica", "nr_d", "nr_m", "miasto"};

// The income year: the year the algorithm rows read, brought into the
// edition's years, unless the user types another the edition serves (Esc
// keeps the year offered).
int askYear(const Pit4rEdition& e) {
    rt::Value year(offeredIncomeYear(e.years));
    askIncomeYear("Wprowadz` rok, za kto`ry wykonywana jest deklaracja ", year, "_ROK_",
                  "PIT-4R wzo`r nr (" + std::to_string(e.number) + ")", e.years);
    return year.isNumber() ? static_cast<int>(year.asNum()) : 0;
}

// Cells 3, 5, 6 and 7 to 16, and the office code, from the plant or the
// owner; the long-name cell appended.
void payerCells(const Pit4rEdition& e, bool fizyk) {
    const char* from = fizyk ? "podatnik" : "zaklad";
    setCell(5, tick(fizyk ? 2 : 1));
    std::string regon = e.regonInName ? ", " + fieldTrim("zaklad", "regon") : std::string();
    if (fizyk) {
        rt::Value dur = field("podatnik", "d_ur");
        setCell(6, fieldTrim("podatnik", "nazwisko") + ", " + fieldTrim("podatnik", "imie1") +
                            ", " + rt::dtoc(dur.isDate() ? dur.asDate() : rt::Date()));
    } else {
        setCell(6, fieldTrim("zaklad", "nazwa") + regon);
    }
    db::Table* office = db::areas().find("skarbowy");
    bool found = false;
    if (office) {
        db::AreaGuard keep;
        db::areas().select("skarbowy");
        found = office->seek(field(from, "skarbowy"), false);
    }
    setCell(3, found ? fieldTrim("skarbowy", "nazwa") : std::string());
    setVar("_kod_us", found ? fieldText("skarbowy", "kod_urzedu") : std::string());
    for (size_t i = 0; i < 8; ++i) setCell(7 + i, fieldTrim(from, kAddress[i]));
    setCell(15, family::eTransfor(rt::Value(fieldText(from, "kod")), "@R 99-999"));
    setCell(16, fieldTrim(from, "poczta"));

    const char* covid[] = {"pl_03_2020", "pl_04_2020", "pl_05_2020", "pl_10_2020", "pl_11_2020", "pl_12_2020"};
    for (int i = 0; i < e.covidCells; ++i)
        setCell(184 + static_cast<size_t>(i), varNum(covid[i]) == 1 ? tick(1) : std::string());
    const char* signer[] = {"pl_imie", "pl_nazwisko", "pl_stanowisko"};
    for (size_t i = 0; i < (e.signerPosition ? 3u : 2u); ++i) {
        rt::Value* v = rt::vars().find(signer[i]);
        setCell(180 + i, v ? *v : rt::Value(std::string()));
    }
    std::string longName = fizyk ? std::string() : plantLongName();
    if (!longName.empty()) longName += regon;
    dane().emplace_back(longName);
}

void walk(Pit4rRun& run, Inclusion test) {
    const std::vector<SumStep>& steps = sumSteps(run.edition.keys);
    auto step = [&run, &steps] {
        int k = runState();
        sumCurrentEmployee(steps, run.months, k);
        setRunState(k);
    };
    RangeWalks walks;
    walks.all = [&] { dekl1(step, test); };
    walks.keyList = [&] { dekl2(step, test); };
    walks.one = walks.pickerStep = [step, test] { dekl3(step, test); };
    // After a stop the sums are partial: no declaration is made from them.
    walks.pickerEnd = [&run] {
        if (runState() != 1) finalStep(run);
    };
    walks.pickerTitle = "Drukowanie deklaracji PIT-4R";
    walkRange(walks, run.oryginal);
}

}  // namespace

int runState() { return static_cast<int>(varNum("komunikat")); }
void setRunState(int k) { setVar("komunikat", k); }

void runPit4r(const Pit4rEdition& e, const rt::Value& oryginalArg) {
    rt::PrivateFrame frame;
    auto& v = rt::vars();
    Pit4rRun run{e, oryginalArg.isLogical() && oryginalArg.asBool(), {}};
    v.declarePrivate("oryginal", run.oryginal);
    v.declarePrivate("komunikat", 0);
    v.declarePrivate("czy_algorytm", true);
    v.declarePrivate("czy_korekta", false);
    v.declarePrivate("same_xml", !e.textPrint);
    if (e.correctionKind) v.declarePrivate("rodz_korekty", false);
    v.declarePrivate("_kod_us");
    v.declarePrivate("kwota_zpchr", 0);
    v.declarePrivate("_kod_kraju");
    rt::Value blankLine(std::string(60, ' '));
    if (e.justification) v.declarePrivate("tabed1", rt::Value::array({blankLine, blankLine, blankLine}));

    if (!run.oryginal && !e.textPrint && declarationsSwitchedOff()) return;
    shell::decl::WriterRun writer;
    family::TableSet tables(kTables, kModes);
    if (!tables.isOpen()) return;
    if (!plantFound()) return;
    family::danePlac(1);
    v.declarePrivate("dane", rt::Value::array(std::vector<rt::Value>(static_cast<size_t>(e.cells), rt::Value(std::string()))));

    const int year = askYear(e);
    setCell(1, family::dajNip(fieldText("zaklad", "nip")));
    setCell(2, padLeft(std::to_string(year), 4));

    int purpose = askChoice("Cel zl`ox`enia formularza: ", {"Zl`ox`enie informacji", "Korekta informacji"});
    setVar("czy_korekta", purpose);
    if (purpose != 1 && purpose != 2) return;
    setCell(4, tick(purpose));
    if (purpose == 2 && e.justification) {
        rt::Value labels = rt::Value::array({rt::Value("   "), rt::Value("   "), rt::Value("   ")});
        shell::decl::edParDekl("Uzasadnienie przyczyn korekty", labels, v.get("tabed1"));
    }
    if (purpose == 2 && e.correctionKind) {
        int kind = askChoice("Rodzaj korekty: ", {"Zwykl`a", "Unikanie opodatkowania"});
        setVar("rodz_korekty", kind);
        setCell(183, kind == 1 || kind == 2 ? tick(kind) : std::string());
    }

    const bool fizyk = payerIsNaturalPerson(year);
    std::string kraj = fieldTrim(fizyk ? "podatnik" : "zaklad", "kod_kraju");
    setVar("_kod_kraju", kraj.empty() ? std::string("PL") : kraj);
    payerCells(e, fizyk);

    db::areas().select("main");
    declareDeviceVariables("PIT-4  ");
    askDismissed();

    const bool zakres4 = varNum("ky_zakres") == 4;
    const bool device = !run.oryginal && !zakres4 && e.textPrint;
    const Inclusion test = e.inclusion;
    // Declared after the tables: the device is closed before them.
    family::screen::DeviceScope printDevice;
    try {
        openWalkDevice(printDevice, device);
        algorithms::RunEngine engine;
        walk(run, test);
        if (!zakres4 && runState() != 1) finalStep(run);
    } catch (const rt::Break&) {
        // A break below the walk ends the protected block; the device and
        // the tables are closed as on a normal end.
    }
    printDevice.close();
}

}  // namespace forms::pit4r
