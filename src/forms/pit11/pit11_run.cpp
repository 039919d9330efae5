// The run skeleton of the PIT-11 information, editions 25 to 27: its
// questions, the payer's cells, and the hand-over to the walks.

#include "forms/pit11/pit11_run.h"

#include <functional>
#include <optional>

#include "algorithms/run_engine.h"
#include "db/work_areas.h"
#include "forms/pit11/employee_routine.h"
#include "forms/common/payer.h"
#include "forms/common/run_support.h"
#include "forms/pit11/family_calls.h"
#include "rt/codepage.h"
#include "rt/datefmt.h"
#include "rt/error.h"
#include "out/atomic_file.h"
#include "rt/path.h"
#include "rt/vars.h"
#include "tui/read.h"
#include "tui/screen.h"

namespace forms::pit11 {
namespace {

const char* kStopAll = "Czy przerwac` wydruk deklaracji dla wszystkich pracowniko`w ?";
const char* kTables = "MAIN | SLOWNIK | ARCHIW | STATUS | PODATNIK | ALGORYTM | PRZEDS | ZAKLAD | MAIN_2 | WLASNOSC | SKARBOWY | SL_KRAJ";
const char* kModes = "SSSsSSSSSSSS";

// The closure the family's picker evaluates for each picked employee.
class PickerStep : public rt::Callable {
public:
    explicit PickerStep(const EmployeeRoutine& r) : routine_(r) {}
    rt::Value call(rt::Args&) override {
        infoOld3(routine_, varBool("czy_korekta"), true);
        return rt::Value();
    }

private:
    EmployeeRoutine routine_;
};

rt::Value emptyArray(size_t n) {
    std::vector<rt::Value> v(n, rt::Value(std::string()));
    return rt::Value::array(std::move(v));
}

// One input window of the run: a prompt and one field.  false after Esc.
bool askNumber(const char* storedPrompt, const char* var, const char* picture,
               std::function<bool(double)> accept) {
    setVar("okno", callByName("_ROZWIN", {-2, 11, 9, 14, 70, "Wprowadz` dane", 38}));
    rt::Value kolor = callByName("K_SET_ZESTAW", {38});
    std::string prompt = display(storedPrompt);
    tui::screen().say(13, 23, prompt);
    tui::GetList list;
    auto get = tui::Get::byName(13, 23 + static_cast<int>(prompt.size()) + 1, var, picture);
    get->valid = [accept](tui::Get& g) {
        rt::Value v = g.bufferValue();
        return v.isNumber() && accept(v.asNum());
    };
    list.add(get);
    list.display();
    tui::readModal(list);
    callByName("K_SET_ZESTAW", {kolor});
    callByName("ZWIN", {rt::vars().get("okno")});
    return lastKey() != kEsc;
}

// The payer part: cells 1, 2, 5 to 16, 119, 129, 130, 197 and the
// appended 199.
void payerPart() {
    const int rok = static_cast<int>(varNum("rok_ud"));
    bool fizyk = payerIsNaturalPerson(rok);
    setVar("_fizyk", fizyk);
    setCell(2, padLeft(std::to_string(rok), 4));
    setCell(197, padLeft(std::to_string(static_cast<long>(varNum("nr_info"))), 2));
    std::string full = fillPayerCells(PayerCells{}, fizyk);
    rt::vars().declarePrivate("data_r", rt::vars().find("pl_d_i") ? rt::vars().get("pl_d_i") : rt::Value());
    dane().emplace_back(full);
    if (lastKey() == kEsc && decyzja(false, kStopAll)) setVar("komunikat", 1);
}

bool openPlant() {
    db::Table* zaklad = db::areas().find("zaklad");
    db::Table* przeds = db::areas().find("przeds");
    if (!zaklad || !przeds) return false;
    auto code = [](const char* name) {
        rt::Value* v = rt::vars().find(name);
        return v && v->isText() ? v->asText() : std::string();
    };
    db::areas().select("przeds");
    bool ok = przeds->seek(rt::Value(code("p_przds")), false);
    db::areas().select("zaklad");
    return zaklad->seek(rt::Value(code("p_przds") + code("p_zkld")), false) && ok;
}

void relateEmployees() {
    db::Table& main = *db::areas().find("main");
    db::Table& main2 = *db::areas().find("main_2");
    db::areas().select("main");
    main.clearRelations();
    main.setRelation(db::areas().areaOf("main_2"), main.compile("nr_prac"));
    db::areas().select("main_2");
    main2.clearRelations();
    main2.setRelation(db::areas().areaOf("skarbowy"), main2.compile("nr_skarb"));
    db::areas().select("main");
    main.setOrder(varBool("kav_alfa") ? 2 : 1);
}

// Gives `pl_org_pdf` back when answer 2 of the PDF question cleared it.
void givePdfBack() {
    if (!varBool("pl_org_pdf") && varNum("wybor_pdf") == 2) setVar("pl_org_pdf", true);
}

void closeEarly() {
    givePdfBack();
    callByName("_CLOSE_SET", {"MAIN"});
    callByName("REL_FUN_TABL", {});
}

}  // namespace

void runPit11(const Pit11Edition& edition, const rt::Value& oryginalArg) {
    // The walks use no result of the routine.
    runPit11(edition, oryginalArg, [&edition](bool k) {
        oldDrukuj(edition, k);
        return true;
    });
}

void runPit11(const Pit11Edition& edition, const rt::Value& oryginalArg, const EmployeeRoutine& routine) {
    rt::PrivateFrame frame;
    auto& v = rt::vars();
    const bool oryginal = oryginalArg.isLogical() && oryginalArg.asBool();
    v.declarePrivate("oryginal", oryginal);
    v.declarePrivate("komunikat", 0);
    v.declarePrivate("czy_korekta", false);
    v.declarePrivate("_kod_us");
    v.declarePrivate("pla_kod_kraju");
    v.declarePrivate("pod_kod_kraju");
    v.declarePrivate("tab_kraj", rt::Value::array(0));
    v.declarePrivate("tab_kod_kr", rt::Value::array(0));
    tui::Screen& scr = tui::screen();
    const std::string saved = scr.save(2, 5, 22, 78);

    if (varNum("p_lpt") != 10 && oryginal && varBool("pl_wyd_org")) {
        kom3(lines({"Brak mox`liwos`ci wydruku deklaracji oryginalnych", "przy wyborze portu drukarki LPT.",
                    "Nalex`y zmienic` go w parametrach wydruku na Win GDI"}));
        return;
    }
    if (!truthy(callByName("_OPEN", {kTables, kModes}))) return;
    if (!openPlant()) {
        kom3(rt::Value("Dokonaj ponownego wyboru przedsie`biorstwa/zakl`adu."));
        callByName("_CLOSE_SET", {"MAIN"});
        return;
    }
    callByName("DANEPLAC", {1});
    relateEmployees();

    v.declarePrivate("ile_poz", kRows);
    for (const char* name : {"koszty", "przychod", "dochod", "doch_zwol", "zaliczka"})
        v.declarePrivate(name, rt::Value::array(kRows));
    for (const char* name : {"k_oszty", "p_rzychod", "z_aliczka", "d_ochzwol"}) v.declarePrivate(name, 0);
    for (const char* name : {"spolecz", "spolecz26", "zdr_p_o", "zdr_p_o26", "przy_zw", "przy_zwsty", "przy_zwP86",
                             "przy_zwP87", "przy_zwP88", "t_sklad_al"})
        v.declarePrivate(name);
    v.declarePrivate("sposob", 0);
    v.declarePrivate("dane", emptyArray(198));
    v.declarePrivate("okno", 0);
    rt::Value* kav = v.find("kav_data");
    v.declarePrivate("rok_ud", kav && kav->isDate() ? kav->asDate().year() : 0);
    v.declarePrivate("rodzaj_F", rt::Value::array(3));
    v.declarePrivate("przych_F", rt::Value::array(3));
    v.declarePrivate("nr_info", 1);
    v.declarePrivate("same_xml", true);
    v.declarePrivate("wybor_pdf", 0);
    v.declarePrivate("_fizyk", false);
    v.declarePrivate("kolor", 0);

    if (oryginal && varBool("pl_org_pdf")) {
        rt::Args a;
        a.push(std::string("Czy kontynuowac` cia`gl`y wydruk oryginal`o`w do pliko`w PDF?"));
        a.push(lines({"Tak", "Pojedyn`cze oryginal`y (na ekran bez PDF)", "Przerwij"}));
        a.push(1);
        a.pushSkipped();
        a.push(lines({"Parametr specjalny ustawiony na wydruk oryginal`o`w do pliko`w PDF"}));
        rt::Value r = rt::functions().call("_ALERT", a);
        int answer = r.isNumber() ? static_cast<int>(r.asNum()) : 0;
        setVar("wybor_pdf", answer);
        if (answer == 1) setVar("pl_org_pdf", true);
        else if (answer == 2) setVar("pl_org_pdf", false);
        else if (answer == 3) {
            callByName("_CLOSE_SET", {"MAIN"});
            callByName("REL_FUN_TABL", {});
            return;
        }
    }

    for (auto& c : dane()) c = std::string();
    // A year the edition is not filed for would make a declaration that no
    // tax office takes (and a year 0 a directory "   0").
    auto yearOfEdition = [&edition](double year) {
        if (edition.servesYear(static_cast<int>(year))) return true;
        const std::string first = std::to_string(edition.firstYear), last = std::to_string(edition.lastYear);
        std::string years = edition.lastYear == 0                  ? "od roku " + first
                            : edition.lastYear == edition.firstYear ? "za rok " + first
                                                                    : "za lata " + first + "-" + last;
        kom3(lines({std::string(edition.title) + " dotyczy dochodo`w " + years + "."}), 0, 0);
        return false;
    };
    if (!askNumber("Rok uzyskania dochodo`w: ", "rok_ud", "9999", yearOfEdition) ||
        !askNumber("Numer informacji (1-99): ", "nr_info", "99", [](double n) { return n > 0 && n < 100; })) {
        closeEarly();
        return;
    }

    payerPart();

    if (varNum("komunikat") != 1) {
        v.declarePrivate("czy_algorytm", true);
        for (const char* name : {"dev_ss", "dev_ll", "dev_lp"}) v.declarePrivate(name);
        v.declarePrivate("urzadzenie", 0);
        v.declarePrivate("rap_file", "PIT11");
        v.declarePrivate("p_eject", false);
        if (rt::functions().exists("INI_ZNAKI")) callByName("INI_ZNAKI", {});
        callByName("STATLINE", {0});
        bool zwolniony = decyzja(false, "Czy uwzgle`dniac` pracowniko`w zwolnionych ?");
        if (lastKey() == kEsc) zwolniony = false;
        v.declarePrivate("zwolniony", zwolniony);
        v.declarePrivate("czy_zerowe", decyzja(false, "Czy tworzyc` deklaracje dla zerowych kwot ?"));
        rt::Value purpose = callByName("_ALERT_1", {"Cel zl`ox`enia formularza: ",
                                                    lines({"Zl`ox`enie informacji", "Korekta informacji"}), 1, true});
        bool korekta = purpose.isNumber() && purpose.asNum() == 2;
        if (lastKey() == kEsc) {
            korekta = false;
            if (decyzja(false, kStopAll)) setVar("komunikat", 1);
        }
        setVar("czy_korekta", korekta);

        if (varNum("komunikat") != 1) {
            for (const char* name : {"u_on", "u_off", "s_on", "s_off"}) setVar(name, std::string());
            callByName("K_NORM", {});
            algorithms::RunEngine engine;
            // The walk writes one declaration after another into the year
            // directory: list it once, not once per new name, and put the
            // files on disk together at the end.
            rt::CachedListings listings;
            out::SyncBatch files;
            try {
                switch (static_cast<int>(varNum("ky_zakres"))) {
                    case 1: infoOld1(routine, korekta); break;
                    case 2: infoOld2(routine, korekta); break;
                    case 3: infoOld3(routine, korekta); break;
                    case 4: {
                        rt::Args a;
                        a.push(std::string("podatki"));
                        a.push(9);
                        a.push(60);
                        a.push(rt::Value(rt::BlockRef(std::make_shared<PickerStep>(routine))));
                        a.pushSkipped();
                        a.push(oryginal);
                        a.push(std::string("Drukowanie informacji o dochodach PIT-11"));
                        rt::functions().call("GEN_PLACE", a);
                        break;
                    }
                    default: break;
                }
            } catch (const rt::Break&) {
                // A break below the walk ends the protected block only.
            }
            std::string why;
            if (!files.flush(&why))
                kom3(lines({"Bl`a`d zapisu utworzonych pliko`w na dysk:", rt::toBackquote(rt::utf8ToCp852(why))}));
        }
    }

    givePdfBack();
    callByName("ZWIN", {v.get("okno")});
    callByName("_CLOSE_SET", {"MAIN"});
    scr.restore(2, 5, 22, 78, saved);
}

}  // namespace forms::pit11
