#include "shell/params/annual_difference.h"

#include <optional>

#include "db/work_areas.h"
#include "family/payroll.h"
#include "family/screen/dictionaries.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/family_windows.h"
#include "family/screen/status_line.h"
#include "family/table_sets.h"
#include "rt/codepage.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "shell/params/parameter_file.h"
#include "tui/keyboard.h"
#include "tui/keys.h"
#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"

namespace shell::params {

namespace {

std::string disp(const std::string& stored) { return rt::fromBackquote(stored); }

void setVar(const char* name, const rt::Value& v) {
    rt::Variables& vars = rt::vars();
    if (vars.exists(name)) vars.assign(name, v);
    else vars.declarePublic(name) = v;
}

// What these screens show and save.
const ParameterNames kItem = {"pl_roznica"};
const ParameterNames kTable = {"pl_tabela"};

std::string differenceItem() {
    rt::Value* v = rt::vars().find("pl_roznica");
    return v && v->isText() ? v->asText() : std::string("  ");
}

// The legacy row of the open algorithm table, the table standing on it.
db::Table* legacyRow() {
    db::Table* t = db::areas().find("algorytm");
    if (!t) return nullptr;
    if (t->seek(rt::Value(std::string(kLegacyKey)), false) && !t->eof() && !t->deleted()) return t;
    return nullptr;
}

const rt::Array* arrayVar(const char* name) {
    const rt::Value* v = rt::vars().find(name);
    return v && v->isArray() ? &v->asArray() : nullptr;
}

std::string cell(const rt::Array* a, size_t i) {
    return a && i < a->size() && (*a)[i].isText() ? (*a)[i].asText() : std::string();
}

// Where the connected item is shown: after its label, up to the inner
// frame (columns 2 and 77).
constexpr int kItemColumn = 29;
constexpr size_t kItemWidth = 77 - kItemColumn;

// One visit of the screen: what F8 changes while the picker runs.
struct Visit {
    bool disconnected = false;  // bylo_f8
};
Visit* activeVisit = nullptr;

void bindF8();

// ODLACZ: F8 while the picker of INNE runs.
void disconnectDifferenceItem() {
    tui::setKey(tui::key::F8, tui::KeyHandler());
    if (family::screen::decide(false, disp("Czy dokonac` odl`a`czenia ro`x`nicy ?"))) {
        if (db::Table* t = legacyRow()) {
            t->deleteRecord();
            t->commit();
        }
        setVar("pl_roznica", rt::Value(std::string("  ")));
        saveParameters(kItem);
        if (activeVisit) activeVisit->disconnected = true;
        ui::port::put(3, kItemColumn, std::string(kItemWidth, ' '), ui::boldString(38));
    }
    bindF8();
}

void bindF8() {
    tui::setKey(tui::key::F8, [](const tui::KeyContext&) { disconnectDifferenceItem(); });
}

}  // namespace

namespace {

// An item's abbreviation and name from the catalogue loaded, as the screen
// shows them; nothing where the item is not there.  The abbreviation
// without the blanks that pad it in the catalogue, so that the name has
// the room up to the frame.
std::optional<std::string> catalogueShown(const std::string& code) {
    const rt::Array* kod = arrayVar("dplac_kod");
    for (size_t i = 0; kod && i < kod->size(); ++i)
        if (cell(kod, i) == code)
            return joinForDisplay(rt::trim(cell(arrayVar("dplac_skrot"), i)) + " - ",
                                  rt::trim(cell(arrayVar("dplac_nazwa"), i)));
    return std::nullopt;
}

// An item as the question names it: its code, abbreviation and name from
// the catalogue loaded (the code alone where it is not there).
std::string itemNamed(const std::string& code) {
    const std::optional<std::string> shown = catalogueShown(code);
    return shown ? rt::trim(code) + " " + *shown : rt::trim(code);
}

// Whether the legacy row's item may take the place of the item chosen:
// at once where none is chosen (or it is the same), otherwise only at the
// clerk's "Tak" ("Nie" offered first): an older set read back must not
// put its item in place of the clerk's choice unasked.
bool legacyItemWanted(const std::string& legacy) {
    const std::string chosen = differenceItem();
    if (rt::isBlank(chosen) || chosen == legacy) return true;
    return family::screen::decide(
        false, disp("Czy zasta`pic` wybrany skl`adnik skl`adnikiem z tabeli algorytmo`w ?"),
        {disp("Tabela algorytmo`w (zapisana po staremu) wskazuje skl`adnik ro`x`nicy rocznej:"),
         "  " + itemNamed(legacy), disp("Wybrany jest skl`adnik:"), "  " + itemNamed(chosen)});
}

}  // namespace

bool takeOverLegacyItem() {
    db::Table* t = legacyRow();
    if (!t) return false;
    const std::string legacy = t->textOr("KOD");
    if (!legacyItemWanted(legacy) || !(t = legacyRow())) return false;
    setVar("pl_roznica", rt::Value(legacy));
    t->deleteRecord();
    t->commit();
    saveParameters(kItem);
    return true;
}

void annualDifference() {
    const std::string help =
        std::string("\x18\x19") + disp("-Wybo`r, Enter-Potwierdzenie, F8-Odl`a`czenie, Esc-Powro`t");
    Visit visit;
    db::AreaGuard keepArea;
    family::TableSet algorytm("ALGORYTM", "E");
    if (!algorytm.isOpen()) return;
    family::loadPayrollCatalogue(15);
    takeSavedParameters(kItem);
    // The older layout's item, taken over before the picker (it is kept
    // even when the user then leaves it with Esc), where no other item is
    // chosen or the clerk says so.
    takeOverLegacyItem();

    tui::KeyHandler previousF8 = tui::setKey(tui::key::F8, tui::KeyHandler());
    activeVisit = &visit;
    bindF8();
    struct Unbind {
        tui::KeyHandler previous;
        ~Unbind() {
            activeVisit = nullptr;
            tui::setKey(tui::key::F8, previous);
        }
    } unbind{previousF8};

    int ind = 0;
    {
        family::screen::FamilyWindow outer(2, 0, 0, 22, 79,
                                           "Wskax` ro`x`nice` rocznego rozliczenia podatku dochodowego", 32);
        family::screen::openFamilyWindow(1, 2, 2, 4, 77, "", 38);
        ui::port::put(3, 4, disp("Podl`a`czona dana pl`acowa:"), ui::pairString(38, 1));
        family::screen::showStatus(family::screen::numberedStatusText(1));
        const std::string code = differenceItem();
        if (code == "  ") {
            ind = family::screen::pickPayrollItem(4, std::string());
        } else {
            if (const std::optional<std::string> shown = catalogueShown(code))
                ui::port::put(3, kItemColumn, shown->substr(0, kItemWidth), ui::boldString(38));
            ind = family::screen::pickPayrollItem(4, code, help);
        }
        if (ind > 0 && !visit.disconnected) {
            setVar("pl_roznica", rt::Value(cell(arrayVar("dplac_kod"), static_cast<size_t>(ind - 1))));
            saveParameters(kItem);
        }
        family::screen::restoreStatus();
        family::screen::showStatus(family::screen::numberedStatusText(2));
    }
    family::loadPayrollCatalogue(1);
}

void taxTable() {
    // The chooser starts on the table chosen before; leaving it without a
    // choice keeps that name, so the file never holds a logical where the
    // annual runs look for a table's name.
    takeSavedParameters(kTable);
    rt::Value* v = rt::vars().find("pl_tabela");
    std::string name = v && v->isText() ? v->asText() : std::string();
    family::screen::chooseTaxTable(name);
    setVar("pl_tabela", rt::Value(name));
    saveParameters(kTable);
}

std::string joinForDisplay(const std::string& first, const std::string& second) {
    std::string a = disp(first), b = disp(second);
    if (rt::trim(a).empty()) return a + std::string(b.size(), ' ');
    return a + b;
}

void registerAnnualDifference(rt::Functions& f) {
    // INNE(): the menu entry, the annual-difference item.
    f.add("INNE", [](rt::Args&) -> rt::Value {
        annualDifference();
        return rt::Value();
    });
    // ODLACZ(): the F8 action while the picker of INNE runs.
    f.add("ODLACZ", [](rt::Args&) -> rt::Value {
        disconnectDifferenceItem();
        return rt::Value();
    });
    // TABELA(): the menu entry, the income-tax function table.
    f.add("TABELA", [](rt::Args&) -> rt::Value {
        taxTable();
        return rt::Value();
    });
    // PISZ(first, second): the two texts joined in display form.
    f.add("PISZ", [](rt::Args& a) -> rt::Value {
        auto t = [&](size_t i) { return a.passed(i) && a[i].isText() ? a[i].asText() : std::string(); };
        return rt::Value(joinForDisplay(t(0), t(1)));
    });
}

}  // namespace shell::params
