// DOPIS_EDYCJA, the entry line of one component, with its field checks
// WYBRANY (the payroll item) and LATA (the year names).

#include "algorithms/algorithm_row.h"
#include "algorithms/editor/editor.h"
#include "algorithms/editor/screen_scope.h"
#include "algorithms/table_sources.h"
#include "db/work_areas.h"
#include "family/screen/dictionaries.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/family_windows.h"
#include "rt/codepage.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "tui/keyboard.h"
#include "tui/keys.h"
#include "tui/read.h"
#include "tui/ui/box_text.h"
#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"

namespace algorithms::editor {

namespace {

namespace key = tui::key;

std::string text(const rt::Value& v) { return v.isText() ? v.asText() : std::string(); }
int number(const rt::Value& v) { return v.isNumber() ? static_cast<int>(v.asNum()) : 0; }

std::string padded(std::string s, size_t width) {
    if (s.size() < width) s.resize(width, ' ');
    return s;
}

const rt::Array* arrayVar(const char* name) {
    rt::Value* v = rt::vars().find(name);
    return (v && v->isArray()) ? &v->asArray() : nullptr;
}

std::string arrayText(const rt::Array* a, size_t i) {
    return (a && i < a->size() && (*a)[i].isText()) ? (*a)[i].asText() : std::string();
}

// The payroll-item catalogue as the entry line searches it: the table
// `daneplac` from the top in its "SKROT" order, abbreviations in display
// form.  The table is left on the order and record it stood on.
std::vector<CatalogueItem> catalogueItems() {
    std::vector<CatalogueItem> items;
    db::Table* t = db::areas().find("daneplac");
    if (!t) return items;
    int order = t->order();
    uint32_t rec = t->eof() ? 0 : t->recNo();
    t->setOrder("SKROT");
    for (t->goTop(); !t->eof(); t->skip(1))
        items.push_back({t->textOr("KOD"), rt::fromBackquote(rt::trim(t->textOr("SKROT")))});
    t->setOrder(order);
    if (rec) t->goTo(rec);
    return items;
}

// WYBRANY: a text that is not a whole number is confirmed or chosen in
// the payroll-item picker, which starts on the item the text names.
bool chooseItem(ComponentDraft& d, std::optional<std::string>& picked, std::optional<std::string>& pickedNow) {
    int k = tui::lastKey();
    if (k == key::Up || k == key::Down) return true;
    std::string skr = rt::trim(text(d.skr));
    if (isDigitsText(skr)) return true;
    std::string startKod;
    for (const CatalogueItem& it : catalogueItems())
        if (!skr.empty() && it.skrot == skr) {
            startKod = it.kod;
            break;
        }
    ui::port::setCursorShape(0);
    // The whole row, so that nothing of the background stays beside the text.
    std::string row23 = ui::port::save(23, 0, 23, 79);
    std::string colour = ui::pairString(33, 1);
    ui::port::put(23, 0, std::string(80, ' '), colour);
    ui::port::put(23, 0,
                  rt::fromBackquote(startKod.empty() ? "Wybo`r skl`adnika pl`acowego"
                                                     : "Potwierdzenie wyboru skl`adnika pl`acowego"),
                  colour);
    int i = family::screen::pickPayrollItem(5, startKod);
    ui::port::restore(23, 0, 23, 79, row23);
    ui::port::setCursorShape(1);
    db::areas().select("algorytm");
    if (i <= 0) return false;
    size_t at = static_cast<size_t>(i - 1);
    d.skr = padded(rt::fromBackquote(rt::trim(arrayText(arrayVar("dplac_skrot"), at))), 11);
    picked = arrayText(arrayVar("dplac_kod"), at);
    pickedNow = picked;
    return true;
}

// LATA: a year field left with Up or Down keeps a valid name; otherwise
// the name is picked from the three (Esc does not leave the list).
bool chooseYear(rt::Value& year, int x) {
    int k = tui::lastKey();
    int rel = relativeYear(text(year));
    if ((k == key::Up || k == key::Down) && rel != 9) {
        ui::port::clearKeyboard();
        return true;
    }
    ui::port::clearKeyboard();
    std::vector<MenuRow> rows = {
        {"poprzedni ", true, 1, 0}, {rt::fromBackquote("biex`a`cy  "), true, 2, 1}, {"dwa wstecz", true, 3, 2}};
    int start = rel == 0 ? 1 : rel == -1 ? 3 : 2;
    const int y = 13;
    ui::SetGuard colours(36);
    family::screen::FamilyWindow win(2, y - 1, x, y + 4, x + 13, "Wybierz", 36);
    int n = 0;
    while (n == 0) n = pickRow(rows, y + 1, x + 2, y + 3, x + 11, start);
    year = yearNames()[static_cast<size_t>(n - 1)];
    return true;
}

// A refused field says why.
bool refuse(const char* stored) {
    family::screen::message(rt::fromBackquote(stored), 37);
    return false;
}

bool validMonth(const rt::Value& v) {
    return (number(v) >= 1 && number(v) <= 12) || refuse("Miesia`c to liczba od 1 do 12.");
}

const char* kReversed = "Koniec okresu nie mox`e byc` wczes`niej nix` jego pocza`tek.";

// Digits that are also an item's abbreviation: which one the clerk means.
// True for the number; false for the item, or Esc.
bool askNumberOrItem(const std::string& digits, const std::vector<CatalogueItem>& items) {
    const CatalogueItem* it = itemAbbreviated(digits, items);
    const std::string name = it ? algorithms::CatalogueNames().nameOf(it->kod) : std::string();
    const std::string question = "Wpis " + digits + rt::fromBackquote(": liczba czy skl`adnik pl`acowy?");
    const std::vector<std::string> comment =
        ui::wrapText(digits + rt::fromBackquote(" to takx`e skro`t skl`adnika pl`acowego") +
                     (name.empty() ? std::string() : " " + rt::fromBackquote(name)) + ".");
    return family::screen::choose(question, {"Liczba", rt::fromBackquote("Skl`adnik pl`acowy")}, 1, false, comment,
                                  false) == 1;
}

void refuseDigitsItem(const std::string& digits) {
    family::screen::message(
        {rt::fromBackquote("Skl`adnika o skro`cie ") + digits +
             rt::fromBackquote(" nie mox`na wpisac`: wpis z samych cyfr jest liczony jako liczba."),
         rt::fromBackquote("Nadaj skl`adnikowi w katalogu skl`adniko`w pl`acowych skro`t z litera`.")},
        false, 0, 0, 37);
}

void refuseSignOfNumber() {
    family::screen::message({rt::fromBackquote("Liczba w algorytmie jest zawsze dodawana: znak - jej nie odejmuje."),
                             rt::fromBackquote("Aby odja`c` kwote`, wpisz skl`adnik pl`acowy ze znakiem -.")},
                            false, 0, 0, 37);
}

}  // namespace

bool entryLine(ComponentDraft& d, int row, int col, const std::string& key, bool append) {
    StatusShown status(5);
    const rt::Value oldSkr = d.skr;
    std::optional<std::string> picked, pickedNow;
    if (!rt::isBlank(d.kod)) picked = d.kod;
    int start = 1;
    for (;;) {
        tui::GetList list;
        auto zn = tui::Get::bind(row, col, d.zn, "zn");
        zn->valid = [&](tui::Get&) {
            return text(d.zn) == "+" || text(d.zn) == "-" || refuse("Znak skl`adnika to + (dodac`) albo - (odja`c`).");
        };
        // The abbreviation is edited as shown (the catalogue's items are
        // matched in display form) and stored in the letter notation.
        auto skr = tui::Get::bind(row, col + 7, d.skr, "skr");
        skr->valid = [&](tui::Get&) { return chooseItem(d, picked, pickedNow); };
        auto mp = tui::Get::bind(row, col + 29, d.mp, "mp", "99");
        mp->valid = [&](tui::Get&) { return validMonth(d.mp); };
        auto rp = tui::Get::bind(row, col + 34, d.rp, "rp");
        rp->valid = [&](tui::Get&) { return chooseYear(d.rp, 37); };
        auto mk = tui::Get::bind(row, col + 55, d.mk, "mk", "99");
        mk->valid = [&](tui::Get&) {
            return validMonth(d.mk) &&
                   (relativeYear(text(d.rp)) != 1 || number(d.mk) >= number(d.mp) || refuse(kReversed));
        };
        auto rk = tui::Get::bind(row, col + 60, d.rk, "rk");
        rk->valid = [&](tui::Get&) {
            chooseYear(d.rk, 63);
            return relativeYear(text(d.rk)) * 12 + number(d.mk) >= relativeYear(text(d.rp)) * 12 + number(d.mp) ||
                   refuse(kReversed);
        };
        list.add(zn).add(skr).add(mp).add(rp).add(mk).add(rk);
        list.display();
        ui::port::setCursorShape(1);
        tui::readModal(list, start);
        ui::port::setCursorShape(0);
        db::areas().select("algorytm");
        if (tui::lastKey() == key::Esc) return false;
        // A read ended with PgDn or Ctrl-W skips the checks of the fields
        // after the cursor: the line goes back to the first that refuses.
        if (LineField f = lineFault(d); f != LineField::None) {
            start = static_cast<int>(f);
            continue;
        }
        // What is stored is decided on the final text alone, so the row's
        // code is always the item the browse will show for it.
        const std::vector<CatalogueItem> items = catalogueItems();
        Resolved r = resolveEntry(text(d.skr), items, picked);
        if (!r.ok) {
            family::screen::message(rt::fromBackquote("Nieprawidl`owy skro`t lub liczba !"));
            d.skr = append ? rt::Value(std::string(11, ' ')) : oldSkr;
            start = 1;
            continue;
        }
        EntryCheck check = checkEntry(text(d.zn), r, items, pickedNow, false);
        if (check == EntryCheck::NumberOrItem) {
            const bool number = askNumberOrItem(r.text, items);
            check = number ? checkEntry(text(d.zn), r, items, pickedNow, true) : EntryCheck::DigitsItem;
        }
        if (check == EntryCheck::DigitsItem) {
            // Esc on the question comes back to the line without a word.
            if (tui::lastKey() != key::Esc) refuseDigitsItem(r.text);
            pickedNow.reset();
            start = static_cast<int>(LineField::Item);
            continue;
        }
        if (check == EntryCheck::SignOfNumber) {
            refuseSignOfNumber();
            start = static_cast<int>(LineField::Sign);
            continue;
        }
        db::Table& t = db::areas().cur();
        if (append) t.appendBlank();
        t.put("POZYCJA", rt::Value(key));
        t.put("ZNAK", d.zn);
        t.put("S_LUB_L", rt::Value(rt::toBackquote(r.text)));
        t.put("MIES_POCZ", d.mp);
        t.put("ROK_POCZ", rt::Value(yearCode(relativeYear(text(d.rp)))));
        t.put("MIES_KONC", d.mk);
        t.put("ROK_KONC", rt::Value(yearCode(relativeYear(text(d.rk)))));
        t.put("KOD", rt::Value(r.kod));
        t.commit();
        markModified();
        return true;
    }
}

}  // namespace algorithms::editor
