// The run skeleton of the PIT-4R, editions 05 to 11: its questions, the
// payer's cells, the walk of the employees and the final step.

#include "forms/pit4r/pit4r_run.h"

#include <memory>

#include "algorithms/run_engine.h"
#include "db/work_areas.h"
#include "family/amounts.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/family_windows.h"
#include "family/screen/status_line.h"
#include "forms/pit4r/run_vars.h"
#include "forms/pit4r/sums.h"
#include "forms/pit4r/walks.h"
#include "rt/codepage.h"
#include "rt/datefmt.h"
#include "rt/error.h"
#include "rt/functions.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "shell/declaration/boxed_entry.h"
#include "tui/get.h"
#include "tui/keyboard.h"
#include "tui/read.h"
#include "tui/screen.h"
#include "tui/ui/palette.h"

namespace forms::pit4r {
namespace {

constexpr int kEsc = 27;
const char* kTables = "MAIN | SLOWNIK | ARCHIW | STATUS | PODATNIK | ALGORYTM | PRZEDS |ZAKLAD | WLASNOSC | SKARBOWY ";
const char* kModes = "SSSsSSSSSS";
const char* kAddress[] = {"kraj", "wojewodz", "powiat", "gmina", "ulica", "nr_d", "nr_m", "miasto"};

rt::Value call(std::string_view name, std::initializer_list<rt::Value> args) {
    return rt::functions().call(name, args);
}
bool truthy(const rt::Value& v) { return v.isLogical() && v.asBool(); }
std::string shown(const char* stored) { return rt::fromBackquote(stored); }

void closeSet() { call("_CLOSE_SET", {"MAIN"}); }

// The closures the family's picker evaluates: the walk of the employee it
// stands on, and the final step once the choice is done.
class Closure : public rt::Callable {
public:
    explicit Closure(std::function<void()> f) : f_(std::move(f)) {}
    rt::Value call(rt::Args&) override {
        f_();
        return rt::Value();
    }

private:
    std::function<void()> f_;
};
rt::Value block(std::function<void()> f) { return rt::Value(rt::BlockRef(std::make_shared<Closure>(std::move(f)))); }

bool findPlant() {
    db::Table* zaklad = db::areas().find("zaklad");
    if (!zaklad) return false;
    db::areas().select("zaklad");
    return zaklad->seek(rt::Value(varString("p_przds") + varString("p_zkld")), false);
}

// The income year: the year of kav_data unless the user types another.
int askYear() {
    rt::Value* kav = rt::vars().find("kav_data");
    rt::Value year(kav && kav->isDate() ? kav->asDate().year() : 0);
    family::screen::FamilyWindow window(-2, 11, 9, 14, 70, "Wprowadz` rok, za kto`ry wykonywana jest deklaracja ", 38);
    ui::SetGuard colours(38);
    std::string prompt = shown("Rok uzyskania dochodo`w: ");
    tui::screen().say(13, 23, prompt);
    tui::GetList list;
    list.add(tui::Get::bind(13, 23 + static_cast<int>(prompt.size()) + 1, year, "_ROK_", "9999"));
    list.display();
    tui::readModal(list);
    return year.isNumber() ? static_cast<int>(year.asNum()) : 0;
}

int choose(const char* storedQuestion, std::initializer_list<const char*> storedOptions) {
    std::vector<std::string> options;
    for (const char* o : storedOptions) options.push_back(shown(o));
    return family::screen::choose(shown(storedQuestion), options, 1);
}

bool spolka(int year) {
    rt::Value p = rt::vars().find("p_przds") ? rt::vars().get("p_przds") : rt::Value();
    return truthy(call("SPOLKA", {p, false, year, false}));
}

std::string padYear(int year) {
    std::string s = std::to_string(year);
    return s.size() >= 4 ? s : std::string(4 - s.size(), ' ') + s;
}

// Cells 3, 5, 6 and 7 to 16, and the office code, from the plant or the
// owner; the long-name cell appended.
void payerCells(const Pit4rEdition& e, bool fizyk) {
    const char* from = fizyk ? "podatnik" : "zaklad";
    setCellValue(5, std::string(fizyk ? "@2" : "@1"));
    std::string regon = e.regonInName ? ", " + rt::trim(fieldString("zaklad", "regon")) : std::string();
    if (fizyk) {
        rt::Value dur = fieldValue("podatnik", "d_ur");
        setCellValue(6, rt::trim(fieldString("podatnik", "nazwisko")) + ", " + rt::trim(fieldString("podatnik", "imie1")) +
                            ", " + rt::dtoc(dur.isDate() ? dur.asDate() : rt::Date()));
    } else {
        setCellValue(6, rt::trim(fieldString("zaklad", "nazwa")) + regon);
    }
    db::Table* office = db::areas().find("skarbowy");
    bool found = false;
    if (office) {
        db::AreaGuard keep;
        db::areas().select("skarbowy");
        found = office->seek(fieldValue(from, "skarbowy"), false);
    }
    setCellValue(3, found ? rt::trim(fieldString("skarbowy", "nazwa")) : std::string());
    setVariable("_kod_us", found ? fieldString("skarbowy", "kod_urzedu") : std::string());
    for (size_t i = 0; i < 8; ++i) setCellValue(7 + i, rt::trim(fieldString(from, kAddress[i])));
    setCellValue(15, family::eTransfor(rt::Value(fieldString(from, "kod")), "@R 99-999"));
    setCellValue(16, rt::trim(fieldString(from, "poczta")));

    const char* covid[] = {"pl_03_2020", "pl_04_2020", "pl_05_2020", "pl_10_2020", "pl_11_2020", "pl_12_2020"};
    for (int i = 0; i < e.covidCells; ++i)
        setCellValue(184 + static_cast<size_t>(i), std::string(varNumber(covid[i]) == 1 ? "@1" : ""));
    const char* signer[] = {"pl_imie", "pl_nazwisko", "pl_stanowisko"};
    for (size_t i = 0; i < (e.signerPosition ? 3u : 2u); ++i) {
        rt::Value* v = rt::vars().find(signer[i]);
        setCellValue(180 + i, v ? *v : rt::Value(std::string()));
    }
    std::string longName;
    std::string nazwa2 = fieldString("zaklad", "nazwa2");
    if (!fizyk && !rt::isBlank(nazwa2)) longName = rt::trim(fieldString("zaklad", "nazwa") + nazwa2) + regon;
    boxVector().emplace_back(longName);
}

void ownerWarning(int year) {
    if (spolka(year - 1) && spolka(year - 2)) return;
    std::vector<std::string> lines = {
        "Nie okreslono wl`as`ciciela na rok " + std::to_string(year),
        "Jex`eli chcesz, aby na deklaracji zostal`y uwzgle`dnione",
        "dane osoby fizycznej wykonaj kopiowanie udzial`o`w wl`as`ciciela:",
        "Ewidencja >> Pl`atniko`w >> Przedsie`biorstwo >> F7 >> CTRL+Insert"};
    for (auto& l : lines) l = rt::fromBackquote(l);
    family::screen::message(lines, true, 0, 0);
}

void walk(Pit4rRun& run, Inclusion test) {
    const std::vector<SumStep>& steps = sumSteps(run.edition.keys);
    EmployeeStep step = [&run, &steps] {
        int k = runState();
        sumCurrentEmployee(steps, run.months, k);
        setRunState(k);
    };
    switch (static_cast<int>(varNumber("ky_zakres"))) {
        case 1: dekl1(step, test); break;
        case 2: dekl2(step, test); break;
        case 3: dekl3(step, test); break;
        case 4: {
            rt::Args a;
            a.push(std::string("podatki"));
            a.push(9);
            a.push(60);
            a.push(block([step, test] { dekl3(step, test); }));
            // After a stop the sums are partial: no declaration is made
            // from them.
            a.push(block([&run] {
                if (runState() != 1) finalStep(run);
            }));
            a.push(run.oryginal);
            a.push(std::string("Drukowanie deklaracji PIT-4R"));
            rt::functions().call("GEN_PLACE", a);
            break;
        }
        default: break;
    }
}

}  // namespace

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

    if (!truthy(call("_OPEN", {kTables, kModes}))) return;
    if (!findPlant()) {
        family::screen::message({shown("Dokonaj ponownego wyboru przedsie`biorstwa/zakl`adu.")}, true, 0, 0);
        closeSet();
        return;
    }
    call("DANEPLAC", {1});
    v.declarePrivate("dane", rt::Value::array(std::vector<rt::Value>(static_cast<size_t>(e.cells), rt::Value(std::string()))));

    const int year = askYear();
    setCellValue(1, call("DAJ_NIP", {fieldValue("zaklad", "nip")}));
    setCellValue(2, padYear(year));

    int purpose = choose("Cel zl`ox`enia formularza: ", {"Zl`ox`enie informacji", "Korekta informacji"});
    setVariable("czy_korekta", purpose);
    if (purpose != 1 && purpose != 2) {
        closeSet();
        return;
    }
    setCellValue(4, std::string(purpose == 1 ? "@1" : "@2"));
    if (purpose == 2 && e.justification) {
        rt::Value labels = rt::Value::array({rt::Value("   "), rt::Value("   "), rt::Value("   ")});
        shell::decl::edParDekl("Uzasadnienie przyczyn korekty", labels, v.get("tabed1"));
    }
    if (purpose == 2 && e.correctionKind) {
        int kind = choose("Rodzaj korekty: ", {"Zwykl`a", "Unikanie opodatkowania"});
        setVariable("rodz_korekty", kind);
        setCellValue(183, std::string(kind == 1 ? "@1" : kind == 2 ? "@2" : ""));
    }

    const bool fizyk = !spolka(year);
    if (!fizyk) ownerWarning(year);
    std::string kraj = rt::trim(fieldString(fizyk ? "podatnik" : "zaklad", "kod_kraju"));
    setVariable("_kod_kraju", kraj.empty() ? std::string("PL") : kraj);
    payerCells(e, fizyk);

    db::areas().select("main");
    for (const char* name : {"dev_ss", "dev_ll", "dev_lp"}) v.declarePrivate(name);
    v.declarePrivate("urzadzenie", 0);
    v.declarePrivate("rap_file", "PIT-4  ");
    v.declarePrivate("p_eject", false);
    family::screen::showStatus(family::screen::numberedStatusText(0));
    bool zwolniony = family::screen::decide(false, shown("Czy uwzgle`dniac` pracowniko`w zwolnionych ?"));
    if (tui::lastKey() == kEsc) zwolniony = false;
    v.declarePrivate("zwolniony", zwolniony);

    const bool zakres4 = varNumber("ky_zakres") == 4;
    const bool device = !run.oryginal && !zakres4 && e.textPrint;
    const Inclusion test = e.negativeStatusCounts ? Inclusion::NonZeroStatus : Inclusion::PositiveStatus;
    try {
        if (device) {
            call("WYB_URZ", {});
            call("DEV_OPEN", {});
        }
        algorithms::RunEngine engine;
        walk(run, test);
        if (!zakres4 && runState() != 1) finalStep(run);
    } catch (const rt::Break&) {
        // A break below the walk ends the protected block; the device and
        // the tables are closed as on a normal end.
    }
    if (device) call("DEV_CLOSE", {});
    closeSet();
}

}  // namespace forms::pit4r
