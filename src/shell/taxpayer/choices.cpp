// The choices of the taxpayer form: F2 over the office and country fields
// (WYBIERZ), the office field's check (SPR_SKARB), the office picker that
// binds itself (DAJ_SKARB), the foreign-country hint (SPR_KRAJ), and the
// key bindings the handlers put back.

#include "db/work_areas.h"
#include "family/payroll.h"
#include "family/screen/dictionaries.h"
#include "family/screen/family_dialogs.h"
#include "family/table_sets.h"
#include "rt/codepage.h"
#include "rt/functions.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "shell/taxpayer/taxpayer_screen.h"
#include "tui/get.h"
#include "tui/keys.h"
#include "tui/read.h"

namespace shell::taxpayer {

namespace key = tui::key;

namespace {

// The country table closed around a tax-office routine of the family and
// opened again on the same record afterwards; the work area that was
// current comes back either way.
class CountryTableAside {
public:
    CountryTableAside() : area_(db::areas().current()) {
        if (db::Table* t = db::areas().find("sl_kraj")) {
            rec_ = t->recNo();
            family::closeSet("SL_KRAJ");
        }
    }
    ~CountryTableAside() {
        if (rec_ > 0) {
            if (!family::openSet("SL_KRAJ", "S")) {
                family::screen::message({rt::fromBackquote("problem z otwarciem bazy SL_KRAJ!")}, false, 0, 0);
            } else if (db::Table* t = db::areas().find("sl_kraj")) {
                t->goTo(rec_);
            }
        }
        db::areas().select(area_);
    }
    CountryTableAside(const CountryTableAside&) = delete;
    CountryTableAside& operator=(const CountryTableAside&) = delete;

private:
    int area_;
    uint32_t rec_ = 0;
};

// The country of a code: from the dictionary when the code is there and
// F2 did not ask for the list, otherwise from the list unless it is left
// with Esc.  False when nothing was taken.
bool settleCountry(const std::string& code, std::string& chosen) {
    if (!countryKnown(code) || tui::lastKey() == key::F2) {
        if (tui::lastKey() == key::Esc) return false;
        pickCountry(code);
        if (tui::lastKey() == key::Esc) return false;
    }
    chosen = currentCountryCode();
    return true;
}

void callFamily(const char* name, std::initializer_list<rt::Value> args) {
    if (rt::functions().exists(name)) rt::functions().call(name, args);
}

}  // namespace

bool countryKnown(const std::string& code) { return family::findDictionaryEntry("KRAJ", code, "SL_KRAJ"); }

std::string currentCountryCode() {
    db::Table* t = db::areas().find("sl_kraj");
    return t && !t->eof() ? rt::trim(t->textOr("SKROT")) : std::string();
}

std::string currentCountryName() {
    db::Table* t = db::areas().find("sl_kraj");
    return t && !t->eof() ? t->textOr("NAZWA") : std::string();
}

bool pickCountry(const std::string& code) {
    family::screen::pickDictionary("sl_kraj", code, 10, 4, 8);
    return tui::lastKey() != key::Esc;
}

void bindF2() {
    tui::setKey(key::F2, [](const tui::KeyContext& c) { pickForField(c); });
}
void bindF3() {
    tui::setKey(key::F3, [](const tui::KeyContext&) { declarationOptions(); });
}
void bindF4() {
    tui::setKey(key::F4, [](const tui::KeyContext&) { editForeignData(); });
}
void unbind(int k) { tui::setKey(k, tui::KeyHandler()); }

void pickForField(const tui::KeyContext& c) {
    OpenForm* f = openForm();
    const std::string& field = c.readVar;
    int option = f ? f->foreignOption : 0;
    if (field == "SKARB") {
        CountryTableAside aside;
        unbind(key::F2);
        unbind(key::F3);
        unbind(key::F4);
        callFamily("F1_SKARB", {std::string()});
        bindF2();
        bindF3();
        bindF4();
    } else if (f && (field == "_KRAJ_KOD" || (field == "ZMIENNA" && option == 5))) {
        unbind(key::F2);
        std::string code;
        if (settleCountry(rt::trim(textOf(f->data.krajKod)), code)) {
            f->data.krajKod = rt::Value(code);
            f->data.kraj = rt::Value(currentCountryName());
            // The dialog's in-place editor edits a copy of its own.
            if (field == "ZMIENNA" && c.field) c.field->varPut(f->data.krajKod);
        }
    } else if (f && (field == "_KRAJNRID" || (field == "ZMIENNA" && option == 4))) {
        unbind(key::F2);
        std::string code;
        if (settleCountry(rt::trim(textOf(f->data.krajnrid)), code)) {
            f->data.krajnrid = rt::Value(code);
            if (field == "ZMIENNA" && c.field) c.field->varPut(f->data.krajnrid);
        }
    }
    bindF2();
    if (option == 0) showOffers();
}

namespace {

// The office field left as it showed an employee without an office
// ("nie przypisano", or emptied): he stays without one, and no office is
// looked for under that text.
bool officeLeftUnassigned() {
    rt::Value* code = rt::vars().find("_nr_skarb");
    if (!code || !code->isText() || !officeLacking(code->asText())) return false;
    rt::Value shown;
    if (tui::Get* g = tui::activeGet()) shown = g->bufferValue();
    else if (rt::Value* v = rt::vars().find("skarb")) shown = *v;
    const std::string text = rt::trim(textOf(shown));
    return text.empty() || text == kNotAssigned;
}

}  // namespace

bool checkTaxOffice() {
    if (tui::lastKey() == key::F2) return true;
    if (officeLeftUnassigned()) {
        showOffers();
        return true;
    }
    unbind(key::F2);
    unbind(key::F3);
    {
        CountryTableAside aside;
        callFamily("USTAW_SKARB", {true});
        rt::Value* code = rt::vars().find("kod_skarb");
        if (code && code->isText()) rt::vars().assign("_nr_skarb", *code);
    }
    bindF2();
    bindF3();
    showOffers();
    return true;
}

void pickTaxOffice(const tui::KeyContext& c) {
    if (c.readVar != "SKARB") return;
    CountryTableAside aside;
    unbind(key::F2);
    callFamily("F1_SKARB", {std::string()});
    tui::setKey(key::F2, [](const tui::KeyContext& k) { pickTaxOffice(k); });
}

bool checkCountry(const std::string& code) {
    if (!rt::isBlank(code) && code != "PL") tui::putKey(key::F4);
    return true;
}

}  // namespace shell::taxpayer
