#include "shell/taxpayer/taxpayer_screen.h"

#include <algorithm>

#include "db/work_areas.h"
#include "family/identifiers.h"
#include "family/screen/employee_pickers.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/family_windows.h"
#include "family/screen/main_loop.h"
#include "family/screen/status_line.h"
#include "family/table_sets.h"
#include "rt/codepage.h"
#include "rt/settings.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "shell/taxpayer/row_changes.h"
#include "tui/get.h"
#include "tui/keys.h"
#include "tui/read.h"
#include "tui/screen.h"
#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"

namespace shell::taxpayer {

namespace key = tui::key;

namespace {

OpenForm* g_open = nullptr;

// The form open for the length of WYP_POD (a form opened inside another
// puts the outer one back when it closes).
class FormScope {
public:
    explicit FormScope(OpenForm* f) : prev_(g_open) { g_open = f; }
    ~FormScope() { g_open = prev_; }
    FormScope(const FormScope&) = delete;
    FormScope& operator=(const FormScope&) = delete;

private:
    OpenForm* prev_;
};

// F3, F2 and F4 bound while the form is up; left unbound afterwards.
class FormKeys {
public:
    FormKeys() {
        bindF3();
        bindF2();
        bindF4();
    }
    ~FormKeys() {
        unbind(key::F3);
        unbind(key::F2);
        unbind(key::F4);
    }
    FormKeys(const FormKeys&) = delete;
    FormKeys& operator=(const FormKeys&) = delete;
};

// Record locks taken for one save, released however the save ends.
class SaveLocks {
public:
    ~SaveLocks() {
        for (db::Table* t : held_) {
            t->commit();
            t->unlock();
        }
    }
    bool lock(db::Table& t) {
        if (t.eof() || !t.rlock()) return false;
        held_.push_back(&t);
        return true;
    }
    // A row appended (and so locked) for the save.
    bool append(db::Table& t) {
        if (!t.appendBlank()) return false;
        held_.push_back(&t);
        return true;
    }

private:
    std::vector<db::Table*> held_;
};

std::string disp(const char* stored) { return rt::fromBackquote(stored); }
std::string fit(std::string s, size_t width) {
    s.resize(width, ' ');
    return s;
}

// The form's keys.  With "Enter-Potwierdz`," in front the line would take
// 91 columns and its end would not show: Enter, which takes a field as on
// every form, is the one left out.
const char* kStatusText = "F2-Sl`owniki,F3-Parametry deklar.,F4-Obcokrajowiec ,Ctrl_W-Zapis,Esc-Wyjs`cie";
const char* kNoOffice = "  0";

// Where the country's name stands on the form, and how much of it shows
// before the next label.
constexpr int kCountryNameCol = 27;
constexpr size_t kCountryNameWidth = 16;
// The free row between the office and the refund: the note that names the
// values the form offers and the row does not hold yet.
constexpr int kOffersRow = 14;

bool mirtKept() {
    rt::Value* v = rt::vars().find("czy_mirt");
    return v && v->isLogical() && v->asBool() && db::areas().find("mirtmain") != nullptr;
}

// Positions MAIN_2 on the employee's row, making one (with the number and
// "no office") when there is none.  The new row is committed and its lock
// let go at once, so that nobody else waits on it while the form is up.
bool ensureTaxRow(db::Table& main2, const std::string& nr) {
    db::areas().select(main2.area());
    main2.setOrder(1);
    if (main2.seek(rt::Value(nr), false)) return true;
    if (!main2.appendBlank()) return false;
    main2.put("NR_PRAC", rt::Value(nr));
    main2.put("NR_SKARB", rt::Value(std::string(kNoOffice)));
    main2.commit();
    main2.unlock();
    return main2.seek(rt::Value(nr), false);
}

// The office the form opens with: the employee's, or, when he has none,
// none ("nie przypisano" in the field) until the clerk picks one: no
// office is put in his row that nobody chose.  Sets `_nr_skarb` and
// `skarb`.
void loadOffice(const TaxData& d) {
    const std::string& code = d.nrSkarb;
    std::string name;
    if (db::Table* sk = db::areas().find("skarbowy")) {
        if (officeLacking(code)) {
            name = kNotAssigned;
        } else {
            sk->setOrder(1);
            if (sk->seek(rt::Value(code), false)) name = rt::fromBackquote(sk->textOr("NAZWA"));
        }
        int i = sk->fieldIndex("NAZWA");
        if (i >= 0) name = fit(name, static_cast<size_t>(sk->fields()[static_cast<size_t>(i)].len));
    }
    rt::vars().assign("_nr_skarb", rt::Value(code));
    rt::vars().assign("skarb", rt::Value(name));
}

// The office by the name in the field, when the table has it.
void officeByName() {
    db::Table* sk = db::areas().find("skarbowy");
    rt::Value* skarb = rt::vars().find("skarb");
    if (!sk || !skarb || !skarb->isText() || sk->orderCount() < 2) return;
    int width = sk->fieldIndex("NAZWA") >= 0 ? sk->fields()[static_cast<size_t>(sk->fieldIndex("NAZWA"))].len : 60;
    std::string wanted = fit(rt::upper852(rt::toBackquote(rt::trim(skarb->asText()))), static_cast<size_t>(width));
    sk->setOrder(2);
    if (!rt::isBlank(wanted) && sk->seek(rt::Value(wanted), false))
        rt::vars().assign("_nr_skarb", rt::Value(sk->textOr("SKARBOWY")));
    sk->setOrder(1);
}

bool sameText(const rt::Value& a, const rt::Value& b) { return rt::trimRight(textOf(a)) == rt::trimRight(textOf(b)); }
bool sameDate(const rt::Value& a, const rt::Value& b) {
    rt::Date da = a.isDate() ? a.asDate() : rt::Date(), dbb = b.isDate() ? b.asDate() : rt::Date();
    return da.day == dbb.day;
}

// Busy: his tax data (or their history) held by another user;
// EmployeeHeld: his MAIN record, which a form run holds while it works on
// him; Declined: the clerk kept what another user saved since the form was
// opened.
enum class Saved { Yes, Busy, EmployeeHeld, Declined };

// The save: every row it writes is locked first (MAIN_2, MAIN, and the
// MIRTMAIN row when the history changes), so that either all of the
// employee's data and its history are written or none is.
Saved save(OpenForm& f, db::Table& main, db::Table& main2, const std::string& nr, const LoadedRow& loaded) {
    officeByName();
    // A residence in Poland keeps no foreign identification: a number the
    // dialog holds is named before it goes, or the employee could be left
    // without an identifier unawares.  The save goes on.
    if (const std::string number = foreignNumberCleared(f.data); !number.empty())
        family::screen::message(
            {disp("Zagraniczny numer identyfikacyjny \"") + number + disp("\" nie zostanie zapisany:"),
             disp("przy kraju zamieszkania PL dane zagraniczne (F4) nie sa` zapisywane.")},
            true, 0, 0, 37);
    TaxData out = f.data;
    out.nrSkarb = textOf(rt::vars().get("_nr_skarb"));
    normaliseForSave(out);

    db::AreaGuard area;
    db::areas().select(main2.area());
    main2.setOrder(1);
    if (!main2.seek(rt::Value(nr), false)) return Saved::Busy;
    SaveLocks locks;
    if (!locks.lock(main2)) return Saved::Busy;
    if (!locks.lock(main)) return Saved::EmployeeHeld;
    // Under the lock the row is as stored now: what another user saved
    // since the form was opened is named before anything is written.
    if (const auto changed = changedSinceLoaded(loaded, main2); !changed.empty() && !askToSaveOverChanges(changed))
        return Saved::Declined;

    rt::Value oldUr = main2.get("DATA_UR"), oldPesel = main2.get("NR_PESEL"), oldNip = main2.get("NR_NIP");
    bool urChanged = !sameDate(oldUr, out.dataUr), peselChanged = !sameText(oldPesel, out.pesel),
         nipChanged = !sameText(oldNip, out.nip);
    db::Table* mirt = mirtKept() ? db::areas().find("mirtmain") : nullptr;
    if (mirt && (urChanged || peselChanged || nipChanged)) {
        db::areas().select(mirt->area());
        mirt->setOrder(1);
        if (mirt->seek(rt::Value(nr), false)) {
            if (!locks.lock(*mirt)) return Saved::Busy;
        } else {
            if (!locks.append(*mirt)) return Saved::Busy;
            mirt->put("NR_PRAC", rt::Value(nr));
        }
        if (urChanged) mirt->put("OLD_UR", oldUr);
        if (peselChanged) mirt->put("OLD_PESEL", oldPesel);
        if (nipChanged) mirt->put("OLD_NIP", oldNip);
    }
    storeTaxData(main2, out);
    main.put("DATA_UR", out.dataUr.isDate() ? out.dataUr : rt::Value(rt::Date()));
    return Saved::Yes;
}

// What holds the employee's rows, as far as the screen can tell.
void tellBusy(Saved why) {
    std::vector<std::string> lines;
    if (why == Saved::EmployeeHeld)
        lines = {disp("Pracownik jest wl`as`nie w ux`yciu: trwa dla niego wykonanie PIT-40, PIT-8C"),
                 disp("lub PIT-2 (albo jego rekord zmienia inny program).")};
    else lines = {disp("Dane pracownika sa` wl`as`nie zmieniane przez innego ux`ytkownika.")};
    lines.push_back(disp("Nic nie zapisano: spro`buj ponownie (Ctrl-W) albo wyjdz` (Esc)."));
    family::screen::message(lines, true, 0, 0, 37);
}

// A field check that refuses what the family's check refuses, and says so.
tui::Get::Check identifierCheck(bool (*accept)(std::string_view), const char* storedMessage) {
    return [accept, storedMessage](tui::Get& g) {
        if (accept(textOf(g.varGet()))) return true;
        family::screen::message({disp(storedMessage)}, false, 0, 0, 37);
        return false;
    };
}

struct FieldSpec {
    int row, col;
    const char* label;  // stored
    rt::Value* var;
    const char* name;
    const char* picture;
};

// Draws the form and makes its input fields, in the order of the layout.
void drawForm(OpenForm& f, db::Table& main) {
    const int y = f.y, x = f.x;
    TaxData& d = f.data;
    const std::string bold = ui::boldString(38);
    auto put = [](int r, int c, const std::string& s, const std::string& colour = {}) {
        ui::port::put(r, c, s, colour);
    };

    ui::port::fill(y + 1, x + 1, y + 18, x + 76);
    int col = x + 2;
    for (auto [label, field] :
         {std::pair{"Nr pracownika: ", "NR_PRAC"}, {"Nazwisko: ", "NAZWISKO"}, {"Imie`: ", "IMIE"}}) {
        std::string l = disp(label), v = rt::fromBackquote(rt::trim(main.textOr(field)));
        put(y + 1, col, l);
        put(y + 1, col + static_cast<int>(l.size()), v, bold);
        col += static_cast<int>(l.size() + v.size()) + (std::string(field) == "NR_PRAC" ? 2 : 1);
    }
    const std::string line(75, '\xC4');
    for (int r : {2, 6, 11, 13}) put(y + r, x + 1, line, bold);

    tui::pendingGets().clear();
    auto add = [&](const FieldSpec& s) -> tui::Get& {
        return tui::sayGet(y + s.row, x + s.col, disp(s.label), tui::Get::bind(0, 0, *s.var, s.name, s.picture));
    };
    // A field over a stored text shows and takes the Polish letters.
    auto addText = [&](const FieldSpec& s) -> tui::Get& { return add(s).storedNotation(); };
    auto polish = [&f](tui::Get&) { return isPolish(f.data.krajKod); };

    // The widths of the name fields fit the room before the next label.
    addText({3, 2, "Imie`: 2.", &d.imie2, "_imie_2", "@S11"});
    addText({3, 25, "Imie` ojca:", &d.imieO, "_imie_o", "@S13"});
    addText({3, 52, "Imie` matki:", &d.imieM, "_imie_m", "@S11"});
    addText({4, 2, "Miejsce urodzenia:", &d.miejsceUr, "_miejsce_ur", "@S25"});
    add({4, 48, "Data urodzenia:", &d.dataUr, "_data_ur", ""});
    add({5, 2, "Nr PESEL:", &d.pesel, "_nr_pesel", "99999999999"}).valid =
        identifierCheck(family::peselBlankOrValid, "Nieprawidl`owy numer PESEL !");
    add({5, 27, "Nr NIP:", &d.nip, "_nr_nip", ""}).valid =
        identifierCheck(family::validNip, "Nieprawidl`owy numer NIP !");

    put(y + 7, x + 2, "ADR. ZAMIESZK.:");
    add({7, 18, "Kraj:", &d.krajKod, "_kraj_kod", "@!"}).valid = [](tui::Get&) { return editForeignData(); };
    if (countryKnown(rt::trim(textOf(d.krajKod)))) {
        d.krajKod = rt::Value(currentCountryCode());
        d.kraj = rt::Value(currentCountryName());
    }
    if (!rt::isBlank(textOf(d.krajKod))) {
        put(y + 7, x + kCountryNameCol, fit(rt::fromBackquote(textOf(d.kraj)), kCountryNameWidth));
    } else {
        tui::sayGet(y + 7, x + kCountryNameCol, "", tui::Get::bind(0, 0, d.kraj, "_kraj", "@S16")).storedNotation();
    }
    addText({7, 44, "Wojewo`dztwo:", &d.wojewodz, "_wojewodz", ""}).when = polish;
    addText({8, 2, "Powiat:", &d.powiat, "_powiat", ""}).when = polish;
    addText({8, 35, "Gmina/Dzielnica:", &d.gmina, "_gmina", ""}).when = polish;
    addText({9, 2, "Ulica:", &d.ulica, "_ulica", "@S28"}).when = polish;
    addText({9, 38, "Nr domu:", &d.nrDomu, "_nr_domu", "@S6"}).when = polish;
    addText({9, 54, "Nr mieszkania:", &d.nrMieszk, "_nr_mieszk", ""}).when = polish;
    add({10, 2, "Poczta:", &d.kod, "_kod", "99-999"}).when = polish;
    tui::sayGet(y + 10, x + 17, "", tui::Get::bind(0, 0, d.poczta, "_poczta", "@S23")).storedNotation().when = polish;
    addText({10, 41, "Miejscowos`c`:", &d.miasto, "_miasto", "@S23"}).when = polish;
    tui::sayGet(y + 12, x + 2, disp("Urza`d Skarbowy "), tui::Get::byName(0, 0, "skarb", "@S58")).valid =
        [](tui::Get&) { return checkTaxOffice(); };
    add({15, 2, "Zwrot nienalex`nie pobranych s`wiadczen`...(art.26 ust.1 pkt 5)", &d.dokszt, "_dokszt",
         "999 999 999.99"});

    put(y + 16, x + 2, "Koszty uzyskania:");
    put(y + 17, x + 2, disp("Czy do deklaracji PIT-11 be`dzie dol`a`czony PIT-R ?"));
    put(y + 18, x + 2, disp("Czy na deklaracjach PIT-11 i 2 drukowac` NIP ?"));
    put(y + 16, x + 20, fit(costText(d), 55), bold);
    put(y + 17, x + 52, d.pitr ? "Tak" : "Nie", bold);
    put(y + 18, x + 48, d.drukNip ? "Tak" : "Nie", bold);
    showOffers();
}

}  // namespace

void showOffers() {
    OpenForm* f = g_open;
    if (!f) return;
    const std::string note = formNote(f->data, textOf(rt::vars().get("_nr_skarb")));
    ui::port::put(f->y + kOffersRow, f->x + 2, fit(note, 74), ui::boldString(38));
}

OpenForm* openForm() { return g_open; }

void taxpayerForm(int y, int x) {
    db::Table* main = db::areas().find("main");
    db::Table* main2 = db::areas().find("main_2");
    if (!main || !main2 || main->eof()) return;
    db::AreaGuard area;
    rt::PrivateFrame frame;
    auto& v = rt::vars();
    v.declarePrivate("skarb", rt::Value(std::string()));
    v.declarePrivate("kod_skarb");
    v.declarePrivate("_nr_skarb", rt::Value(std::string()));
    OpenForm form;
    form.y = y;
    form.x = x;
    FormScope scope(&form);
    const std::string nr = main->textOr("NR_PRAC");

    // The status line stays after the form: the picker that follows shows its own.
    family::screen::showStatus(disp(kStatusText));
    family::screen::FamilyWindow ekran(2, 0, 0, 22, 79, "Edycja dodatkowych danych pracownika", 32);
    family::screen::openFamilyWindow(1, y, x, y + 19, x + 77, "", 38);
    if (!ensureTaxRow(*main2, nr)) {
        family::screen::message(
            {disp("Nie mox`na dopisac` danych pracownika: baza jest zaje`ta przez innego ux`ytkownika."),
             disp("Spro`buj ponownie za chwile`.")},
            true, 0, 0, 37);
        return;
    }
    ui::SetGuard colours(38);
    LoadedRow loaded;
    // The form's values from the row as it is stored (again after a save
    // that kept another user's).
    auto load = [&] {
        loaded = loadedRow(*main2);
        form.data = loadTaxData(*main2, main->get("DATA_UR"));
        loadOffice(form.data);
        db::areas().select(main2->area());
    };
    load();
    FormKeys keys;

    for (;;) {
        drawForm(form, *main);
        ui::port::setCursorShape(tui::CursorNormal);
        tui::readModal(tui::pendingGets());
        tui::pendingGets().clear();
        ui::port::setCursorShape(tui::CursorNone);
        if (tui::lastKey() == key::Esc) {
            bool goOn = family::screen::decide(false, disp("Czy kontynuowac` edycje` ?"),
                                               {disp("Dane nie zostal`y zapisane.")}, false);
            if (goOn && tui::lastKey() != key::Esc) continue;
            return;
        }
        const Saved saved = save(form, *main, *main2, nr, loaded);
        if (saved == Saved::Yes) return;
        if (saved == Saved::Declined) load();
        else tellBusy(saved);
    }
}

void taxpayerData() {
    rt::PrivateFrame frame;
    auto& v = rt::vars();
    const bool mirt = family::baseExist("MIRTMAIN");
    v.declarePrivate("czy_mirt", rt::Value(mirt));
    v.declarePrivate("czy_pseudo", rt::Value(false));
    v.declarePrivate("pracownik");
    const std::string list =
        std::string("MAIN | ") + (mirt ? "MIRTMAIN |" : "") + "SLOWNIK | PRZEDS | ZAKLAD | MAIN_2 | SKARBOWY | SL_KRAJ";
    if (!family::openSet(list, std::string("SSSSSSS") + (mirt ? "S" : ""))) {
        family::screen::programEnd();
        return;
    }
    struct CloseSet {
        ~CloseSet() {
            family::closeSet("MAIN");
            // The country table may have been opened again on its own
            // around the tax-office routines.
            family::closeSet("SL_KRAJ");
        }
    } closeAtEnd;
    db::Table* main = db::areas().find("main");
    bool pseudo = false;
    for (size_t i = 1; i <= main->orderCount(); ++i)
        if (rt::upper852(main->orderName(static_cast<int>(i))) == "NR_PSEUDO") pseudo = true;
    v.assign("czy_pseudo", rt::Value(pseudo));
    db::areas().select(main->area());
    main->goTop();
    if (main->eof()) {
        family::screen::message({disp("Baza pracowniko`w jest pusta !")}, false, 0, 0);
        return;
    }
    std::vector<std::string> extra;
    rt::Value* mc = v.find("main_const");
    const int mainConst = mc && mc->isNumber() ? static_cast<int>(mc->asNum()) : 0;
    const int count = std::min(static_cast<int>(main->fieldCount()) - mainConst, 4);
    for (int i = 0; i < count; ++i) extra.push_back(main->fields()[static_cast<size_t>(mainConst + i)].name);
    rt::Value* alfa = v.find("kav_alfa");
    std::string employee = alfa && alfa->isLogical() && alfa->asBool() ? std::string(20, ' ') : "    0";
    std::string nrPseudo;
    if (int i = main->fieldIndex("NR_PSEUDO"); pseudo && i >= 0)
        nrPseudo = std::string(static_cast<size_t>(main->fields()[static_cast<size_t>(i)].len), ' ');
    rt::settings().confirm = true;
    rt::settings().deleted = true;
    ui::port::setCursorShape(tui::CursorNone);
    for (;;) {
        employee = family::screen::pickEmployee(pseudo ? nrPseudo : employee, extra);
        v.assign("pracownik", rt::Value(employee));
        rt::Value p = main->fieldIndex("NR_PSEUDO") >= 0 ? main->get("NR_PSEUDO") : rt::Value();
        nrPseudo = p.isText() ? p.asText() : std::string();
        if (tui::lastKey() == key::Esc) break;
        taxpayerForm(2, 1);
    }
}

}  // namespace shell::taxpayer
