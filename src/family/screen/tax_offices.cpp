// The family's tax-office routines, by name: the picker for the office
// field (F1_SKARB), settling the field's office (USTAW_SKARB), the editor of
// the office table (EDIT_SKARB) and the bank picker (WSKAZ_BANK).

#include "db/work_areas.h"
#include "family/screen/args.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/family_windows.h"
#include "family/screen/record_picker.h"
#include "family/screen/register_family_screen.h"
#include "family/screen/status_line.h"
#include "family/table_sets.h"
#include "rt/error.h"
#include "rt/path.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "tui/browse.h"
#include "tui/db_browse.h"
#include "tui/get.h"
#include "tui/keyboard.h"
#include "tui/keys.h"
#include "tui/read.h"
#include "tui/screen.h"
#include "tui/ui/box_text.h"
#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"

namespace family::screen {

namespace key = tui::key;

namespace {

std::string field(db::Table& t, const char* name) { return t.textOr(name); }

// SKARBOWY open for the length of a routine: opened here only when the
// caller has not.
class OfficesOpen {
public:
    OfficesOpen() {
        if (db::areas().areaOf("skarbowy") == 0) opened_ = openSet("SKARBOWY", "S").isOk();
    }
    ~OfficesOpen() {
        if (opened_) closeSet("SKARBOWY");
    }
    db::Table* table() { return db::areas().find("skarbowy"); }

private:
    bool opened_ = false;
};

void setVisible(const char* name, rt::Value v) {
    if (rt::Value* p = rt::vars().find(name)) *p = std::move(v);
    else rt::vars().assign(name, std::move(v));
}

// The office field being edited: its Get inside a read, otherwise the
// variable `skarb` of the taxpayer screen.
std::string officeFieldValue() {
    if (tui::Get* g = tui::activeGet()) {
        rt::Value v = g->bufferValue();
        if (v.isText()) return v.asText();
    }
    rt::Value* v = rt::vars().find("skarb");
    return (v && v->isText()) ? v->asText() : std::string();
}

// The office field shows the name for display, as wide as it was.
void setOfficeField(const std::string& storedName) {
    std::string s = disp(storedName);
    if (tui::Get* g = tui::activeGet()) {
        rt::Value before = g->varGet();
        if (before.isText() && before.asText().size() > s.size()) s.resize(before.asText().size(), ' ');
        g->varPut(rt::Value(s));
        g->updateBuffer();
        g->display();
        return;
    }
    if (rt::Value* v = rt::vars().find("skarb"); v && v->isText()) {
        if (v->asText().size() > s.size()) s.resize(v->asText().size(), ' ');
        *v = rt::Value(s);
    }
}

bool pickOffice(db::Table& t) {
    db::AreaGuard guard;
    db::areas().select("skarbowy");
    RecordPick p;
    p.table = &t;
    p.row = [&t] { return field(t, "SKARBOWY") + "  " + disp(rt::trim(field(t, "NAZWA"))); };
    p.top = 4;
    p.left = 6;
    p.bottom = 20;
    p.right = 74;
    p.storedTitle = "Urze`dy skarbowe";
    return pickRecord(p) != 0;
}

std::string upperTrim(const std::string& s) { return rt::upper852(rt::trim(s)); }

struct OfficeFields {
    const char* field;
    const char* label;
    const char* picture;
    bool stored;  // a text with Polish letters in the stored notation
};

const OfficeFields kOfficeFields[] = {
    {"SKARBOWY", "Kod urze`du w systemie", "@!", false},
    {"NAZWA", "Nazwa", "@S44", true},
    {"KOD_URZEDU", "Kod urze`du (e-deklaracje)", "9999", false},
    {"ULICA", "Ulica", "", true},
    {"NR_D", "Nr domu", "", true},
    {"KOD", "Kod pocztowy", "99-999", false},
    {"MIASTO", "Miejscowos`c`", "", true},
    {"KONTO", "Konto bankowe", "@S32", false},
};

// The office's code in electronic declarations: four digits, or none yet.
bool officeCodeCheck(tui::Get& g) {
    const std::string code = rt::trim(g.varGet().isText() ? g.varGet().asText() : std::string());
    if (code.empty() || (code.size() == 4 && code.find_first_not_of("0123456789") == std::string::npos)) return true;
    message({disp("Kod urze`du w e-deklaracjach ma cztery cyfry (np. 1471)."),
             disp("Wpisz pel`ny kod albo zostaw pole puste.")},
            true, 0, 0, 37);
    return false;
}

// The first of the code and the name left blank, counted from 1 among the
// fields shown; 0 when both are filled.
int blankRequiredField(const std::vector<const OfficeFields*>& shown, const std::vector<rt::Value>& values) {
    for (size_t i = 0; i < shown.size(); ++i) {
        const std::string name = shown[i]->field;
        if (name != "SKARBOWY" && name != "NAZWA") continue;
        if (rt::trim(values[i].isText() ? values[i].asText() : std::string()).empty()) return static_cast<int>(i) + 1;
    }
    return 0;
}

// Edits the current office (or a new one); true when saved.
bool editOffice(db::Table& t, bool append) {
    std::vector<rt::Value> values;
    std::vector<const OfficeFields*> shown;
    for (const auto& f : kOfficeFields) {
        int i = t.fieldIndex(f.field);
        if (i < 0) continue;
        shown.push_back(&f);
        rt::Value v = append ? rt::Value() : t.get(static_cast<size_t>(i));
        if (!v.isText()) v = rt::Value(std::string(t.fields()[static_cast<size_t>(i)].len, ' '));
        values.push_back(v);
    }
    ui::SetGuard set(38);
    int bottom = 6 + static_cast<int>(shown.size()) + 1;
    FamilyWindow win(-2, 5, 2, bottom, 77, append ? "Nowy urza`d skarbowy" : "Urza`d skarbowy", 38);
    tui::GetList list;
    for (size_t i = 0; i < shown.size(); ++i) {
        int row = 6 + static_cast<int>(i);
        ui::port::put(row, 4, disp(shown[i]->label), ui::pairString(38, 1));
        auto get = tui::Get::bind(row, 32, values[i], shown[i]->field, shown[i]->picture);
        if (shown[i]->stored) get->storedNotation();
        if (std::string(shown[i]->field) == "KOD_URZEDU") get->valid = officeCodeCheck;
        list.add(get);
    }
    list.display();
    int shape = ui::port::cursorShape();
    ui::port::setCursorShape(tui::CursorNormal);
    {
        // The form's keys, not the list's under it.
        StatusGuard keys(disp("\x18\x19-Pole  Enter-Dalej  Ctrl-W-Zapis  Esc-Rezygnacja"));
        // An office is found by its code and shown by its name: a row
        // without either would stand first in every list and be taken for
        // nobody's office, so the form goes back to the empty field.
        for (int start = 1;;) {
            tui::readModal(list, start);
            if (tui::lastKey() == key::Esc) break;
            start = blankRequiredField(shown, values);
            if (start == 0) break;
            const OfficeFields& f = *shown[static_cast<size_t>(start - 1)];
            message({disp("Pole \"") + disp(f.label) + disp("\" jest puste."),
                     disp("Bez kodu i nazwy urza`d nie zostanie zapisany.")},
                    true, 0, 0, 37);
        }
    }
    ui::port::setCursorShape(shape);
    if (tui::lastKey() == key::Esc) return false;
    if (append) {
        if (!t.appendBlank()) {
            message(disp("Nie mox`na dopisac` urze`du (baza zaje`ta)."), 37);
            return false;
        }
    } else if (!t.rlock()) {
        message(disp("Urza`d jest wl`as`nie zmieniany przez innego ux`ytkownika."), 37);
        return false;
    }
    for (size_t i = 0; i < shown.size(); ++i) t.put(shown[i]->field, values[i]);
    t.commit();
    t.unlock();
    return true;
}

std::string hostPathOf(const std::string& dos) {
    try {
        return rt::Path::toHost(dos);
    } catch (const rt::Error&) {
        return std::string();
    }
}

}  // namespace

std::string pickBank() {
    rt::Value* spec = rt::vars().find("_path_spec");
    std::string dir = (spec && spec->isText()) ? rt::trim(spec->asText()) : std::string();
    // The table engine maps a family path to the host itself: it is given
    // the path as the family writes it, never a host path.
    const std::string dos = rt::Path::join(dir, "kasa.dbf");
    if (hostPathOf(dos).empty()) return std::string();
    db::AreaGuard guard;
    if (rt::Status st = db::areas().use(dos, "kasa_bank", db::OpenMode::ReadOnly, -1); !st) {
        message({disp("Nie mox`na otworzyc` bazy banko`w."), st.message()}, true, 0, 0, 37);
        return std::string();
    }
    db::Table* t = db::areas().find("kasa_bank");
    std::string result;
    RecordPick p;
    p.table = t;
    p.row = [t] {
        std::string s;
        for (size_t i = 0; i < t->fieldCount() && s.size() < 66; ++i) {
            rt::Value v = t->get(i);
            if (v.isText()) s += disp(rt::trim(v.asText())) + "  ";
        }
        return s;
    };
    p.top = 5;
    p.left = 4;
    p.bottom = 19;
    p.right = 76;
    p.storedTitle = "Banki";
    if (pickRecord(p)) {
        result = field(*t, "KONTO");
        if (rt::trim(result).empty()) result = field(*t, "NAZWA");
    }
    db::areas().close(t->area());
    return result;
}

namespace {

// How many of the enterprise's employees (their tax data) and plants name
// the office: each is left without one when it goes.  Read through handles
// of their own, whatever the caller has open; a table that cannot be read
// counts none.
struct OfficeUse {
    int employees = 0, plants = 0;
};

int rowsNaming(const char* logical, const char* field, const std::string& code) {
    const TableDef* def = findTable(logical);
    if (!def) return 0;
    db::AreaGuard back;
    auto& wa = db::areas();
    if (!wa.use(tablePath(*def), "__office_use", db::OpenMode::ReadOnly, -1)) return 0;
    const int area = wa.current();
    int n = 0;
    try {
        db::Table& t = wa.cur();
        if (t.fieldIndex(field) >= 0)
            for (t.goTop(); !t.eof(); t.skip(1)) n += !t.deleted() && rt::trim(t.textOr(field)) == code;
    } catch (const rt::Error&) {
        n = 0;
    }
    wa.close(area);
    return n;
}

OfficeUse officeUse(const std::string& code) {
    const std::string c = rt::trim(code);
    if (c.empty()) return {};
    return {rowsNaming("MAIN_2", "NR_SKARB", c), rowsNaming("ZAKLAD", "SKARBOWY", c)};
}

// The lines under the question of a deletion: who uses the office, and
// what that costs them; none when nobody does.
std::vector<std::string> officeUseLines(const OfficeUse& use) {
    if (use.employees == 0 && use.plants == 0) return {};
    std::string who;
    if (use.employees > 0)
        who = "u " + std::to_string(use.employees) + (use.employees == 1 ? " pracownika" : " pracowniko`w");
    if (use.plants > 0)
        who += (who.empty() ? "w " : " i w ") + std::to_string(use.plants) +
               (use.plants == 1 ? " zakl`adzie" : " zakl`adach");
    // A question box cuts its lines at 74 characters: the counts may be long.
    std::vector<std::string> out =
        ui::wrapText(disp("Urza`d wskazano " + who + " tego przedsie`biorstwa."), {.width = 72});
    out.push_back(disp("Ich formularze be`da` odrzucane, dopo`ki nie wskax`esz innego urze`du."));
    return out;
}

}  // namespace

void editOffices(bool bank) {
    OfficesOpen open;
    db::Table* t = open.table();
    if (!t) {
        message(disp("Nie mox`na otworzyc` bazy urze`do`w skarbowych."), 37);
        return;
    }
    db::AreaGuard guard;
    db::areas().select("skarbowy");
    ui::SetGuard set(35);
    FamilyWindow win(2, 0, 0, 22, 79, "Urze`dy skarbowe", 35);
    std::string help = "Ins-Dopisz  Enter-Zmien`  Del-Usun`  " + std::string(bank ? "F2-Bank  " : "") + "Esc-Koniec";
    showStatus(disp(help));
    tui::Browse b(1, 1, 21, 78, tui::tableSource(t->area()));
    b.headSep = "\xC4\xC2\xC4";
    b.colSep = " \xB3 ";
    b.columns.push_back({"Kod", [t] { return t->get("SKARBOWY"); }, "", 5});
    b.columns.push_back({"Nazwa", [t] { return rt::Value(disp(field(*t, "NAZWA"))); }, "", 44});
    b.columns.push_back({disp("Kod urze`du"), [t] { return t->get("KOD_URZEDU"); }, "", 11});
    t->goTop();
    tui::dbEdit(b, [&](int mode, int) -> int {
        if (mode != tui::BrowseException && mode != tui::BrowseEmpty) return tui::BrowseContinue;
        int k = tui::lastKey();
        if (k == key::Esc || k == key::CtrlW) return tui::BrowseAbort;
        if (k == key::Ins) return editOffice(*t, true) ? tui::BrowseRefresh : tui::BrowseContinue;
        if (t->eof()) return tui::BrowseContinue;
        if (k == key::Enter) return editOffice(*t, false) ? tui::BrowseRefresh : tui::BrowseContinue;
        if (k == key::Del) {
            if (!decide(false, disp("Czy usuna`c` z listy: ") + rt::trim(disp(field(*t, "NAZWA"))) + " ?",
                        officeUseLines(officeUse(field(*t, "SKARBOWY")))))
                return tui::BrowseContinue;
            if (!t->rlock()) {
                message(disp("Urza`d jest wl`as`nie zmieniany przez innego ux`ytkownika."), 37);
                return tui::BrowseContinue;
            }
            t->deleteRecord();
            t->commit();
            t->unlock();
            t->skip(1);
            if (t->eof()) t->goBottom();
            return tui::BrowseRefresh;
        }
        if (k == key::F2 && bank) {
            // The program hands the bank choice over as its closure.
            std::string konto;
            if (rt::Value* blk = rt::vars().find("_F2_BankBlok"); blk && blk->isBlock()) {
                rt::Args none;
                rt::Value r = blk->asBlock()->call(none);
                if (r.isText()) konto = r.asText();
            } else {
                konto = pickBank();
            }
            if (!rt::trim(konto).empty() && t->fieldIndex("KONTO") >= 0) {
                if (t->rlock()) {
                    t->put("KONTO", rt::Value(konto));
                    t->commit();
                    t->unlock();
                }
            }
            return tui::BrowseRefresh;
        }
        return tui::BrowseContinue;
    });
    restoreStatus();
}

void registerTaxOffices(rt::Functions& f) {
    // F1_SKARB(text): the office picker for the office field being edited;
    // the field gets the office's name and `kod_skarb` its code.
    f.add("F1_SKARB", [](rt::Args&) -> rt::Value {
        OfficesOpen open;
        db::Table* t = open.table();
        if (!t) return rt::Value(false);
        if (!pickOffice(*t)) return rt::Value(false);
        setOfficeField(field(*t, "NAZWA"));
        setVisible("kod_skarb", rt::Value(field(*t, "SKARBOWY")));
        return rt::Value(true);
    });
    // USTAW_SKARB(-): settles the office of the field: the office of that
    // name, or the one the user picks; `kod_skarb` holds its code after.
    f.add("USTAW_SKARB", [](rt::Args&) -> rt::Value {
        OfficesOpen open;
        db::Table* t = open.table();
        std::string current;
        if (rt::Value* nr = rt::vars().find("_nr_skarb"); nr && nr->isText()) current = nr->asText();
        if (!t) {
            setVisible("kod_skarb", rt::Value(current));
            return rt::Value(false);
        }
        db::AreaGuard guard;
        db::areas().select("skarbowy");
        std::string wanted = upperTrim(officeFieldValue());
        uint32_t keep = t->eof() ? 0 : t->recNo();
        bool found = false;
        if (!wanted.empty()) {
            for (t->goTop(); !t->eof(); t->skip(1))
                if (upperTrim(disp(field(*t, "NAZWA"))) == wanted) {
                    found = true;
                    break;
                }
        }
        if (!found) {
            if (keep) t->goTo(keep);
            found = pickOffice(*t);
        }
        if (found) {
            setOfficeField(field(*t, "NAZWA"));
            setVisible("kod_skarb", rt::Value(field(*t, "SKARBOWY")));
        } else {
            setVisible("kod_skarb", rt::Value(current));
        }
        return rt::Value(found);
    });
    f.add("EDIT_SKARB", [](rt::Args& a) -> rt::Value {
        editOffices(truth(a, 0));
        return rt::Value();
    });
    f.add("WSKAZ_BANK", [](rt::Args&) -> rt::Value { return rt::Value(pickBank()); });
}

}  // namespace family::screen
