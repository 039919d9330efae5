/*
 * Lets the user pick employees from the table MAIN and hands the choice to the program. Both
 * pickers first copy MAIN, in its current order, into rows that carry their record numbers; the
 * list box works on those rows, and a chosen row leads back to its record. One picker returns a
 * single employee's key, the other a set of marked records. The marked records either have a code
 * block run on them one after another, or become a list kept in the range variables `ky_zakres`,
 * `ky_tab` and `ky_index`. The calls registered at the end reach all this by name.
 */
#include "family/screen/employee_pickers.h"

#include <algorithm>
#include <set>

#include "db/work_areas.h"
#include "family/screen/args.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/family_windows.h"
#include "family/screen/register_family_screen.h"
#include "family/screen/status_line.h"
#include "family/table_sets.h"
#include "rt/codepage.h"
#include "rt/eval.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "tui/glyphs.h"
#include "tui/keyboard.h"
#include "tui/keys.h"
#include "tui/ui/list_box.h"
#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"

namespace family::screen {

namespace key = tui::key;

namespace {

// The name of MAIN's order by employee number, which the key-list walk both
// sets as the order and evaluates as the key of a record.
const char* kKeyOrder = "NR_PRAC";

// An unknown field and a field that is not text both come back as an empty string, so a caller
// cannot tell them apart. The text is not trimmed.
std::string fieldString(db::Table& t, const char* name) {
    int i = t.fieldIndex(name);
    if (i < 0) return std::string();
    rt::Value v = t.get(static_cast<size_t>(i));
    return v.isText() ? v.asText() : std::string();
}

// Gives exactly `width` bytes: a shorter text gets blanks on the right, a longer one loses its
// end.
std::string cell(std::string s, size_t width) {
    s = rt::trim(s);
    s.resize(width, ' ');
    return s;
}

// `rec` ties the row to its record in MAIN, so the list needs no further look at the table to know
// whom a row stands for.
struct Row {
    uint32_t rec;
    std::string text;
    std::string nr, surname;  // trimmed, as shown: what a typed search looks for
};

// The employees of MAIN in its current order, as the picker shows them.
std::vector<Row> employeeRows(db::Table& t, const std::vector<std::string>& extra, bool alpha) {
    std::vector<Row> rows;
    // The walk moves MAIN's record pointer, so the old position is kept here and put back at the
    // end.
    uint32_t keep = t.recNo();
    t.goTop();
    while (!t.eof()) {
        std::string nr = cell(fieldString(t, "NR_PRAC"), 5);
        // Padded and cut as shown, so that a name with Polish letters keeps
        // the columns of the others.
        std::string name = rt::fromBackquoteColumn(rt::trim(fieldString(t, "NAZWISKO")), 20) + " " +
                           rt::fromBackquoteColumn(rt::trim(fieldString(t, "IMIE")), 12);
        // Number 5, surname 20 and first name 12 with two blanks between make 39 columns in either
        // arrangement. `alpha` changes just the arrangement; the sequence of rows is that of the
        // table's order.
        std::string line = alpha ? name + " " + nr : nr + " " + name;
        // An extra field that MAIN lacks gets no column at all, while one of another type gets a
        // blank column. Numbers lose their fraction: 12.75 is shown as 12.
        for (const auto& f : extra) {
            int i = t.fieldIndex(f);
            if (i < 0) continue;
            rt::Value v = t.get(static_cast<size_t>(i));
            std::string s;
            if (v.isText()) s = v.asText();
            else if (v.isNumber()) s = std::to_string(static_cast<long long>(v.asNum()));
            else if (v.isLogical()) s = v.asBool() ? "T" : "N";
            line += " " + rt::fromBackquoteColumn(rt::trim(s), 8);
        }
        // The surname is kept in lower case because the typed search lowers its text too before
        // comparing.
        rows.push_back({t.recNo(), line, rt::trim(nr), rt::lower852(disp(rt::trim(fieldString(t, "NAZWISKO"))))});
        t.skip(1);
    }
    if (keep) t.goTo(keep);
    return rows;
}

// MAIN open for the length of a picker: the set is opened here only when
// the caller has not opened it.
class MainOpen {
public:
    // `opened_` is set only when the opening here succeeded, so the destructor never closes a set
    // that the caller had open. After a failed opening `table()` has no MAIN to give, and the user
    // of this class must check for null.
    MainOpen() {
        if (db::areas().areaOf("main") == 0) {
            opened_ = openSet("MAIN", "S").isOk();
        }
    }
    ~MainOpen() {
        if (opened_) closeSet("MAIN");
    }
    db::Table* table() { return db::areas().find("main"); }

private:
    bool opened_ = false;
};

// A missing or non-logical `kav_alfa` counts as false, which puts the number first.
bool alphaOrder() {
    rt::Value* v = rt::vars().find("kav_alfa");
    return v && v->isLogical() && v->asBool();
}

// Does nothing when the program has no function of that name; a result is dropped.
void callHook(const char* name, std::initializer_list<rt::Value> args) {
    if (rt::functions().exists(name)) rt::functions().call(name, args);
}

// Assigns a range variable: the visible one (the program declares them in
// its main procedure), or a public when there is none.
void setRangeVar(const char* name, rt::Value v) {
    if (rt::Value* p = rt::vars().find(name)) *p = std::move(v);
    else rt::vars().declarePublic(name, std::move(v));
}

// The list's inner rectangle; the window around it is drawn one cell further out on each side.
struct PickerLayout {
    int top = 3, left = 1, bottom = 21, right = 46;
};

// Keys of the marking picker; the chosen records in list order (empty after
// Esc).  Used by GEN_PLACE and by the key-list range choice.
// The marking picker's key line with the keys a caller adds (display form).
std::string markingKeys(const std::vector<std::string>& extra) {
    // Space marks and goes on to the next row; with every extra key the
    // line has room only for an arrow to say so.
    const std::string space[] = {disp("Spacja-Zaznacz i w do`l`"), disp("Spacja-Zaznacz\x19")};
    // With no extra keys the texts take 61 characters, and three double gaps make 67. With both F3
    // and F4 the long form is too wide, and the arrow with single blanks comes to exactly 80.
    auto line = [&](const std::string& first, const char* gap) {
        std::vector<std::string> keys = {first, "+/- Wszyscy/Nikt"};
        keys.insert(keys.end(), extra.begin(), extra.end());
        keys.push_back("Enter-Wykonaj");
        keys.push_back("Esc-Koniec");
        std::string out;
        for (const auto& k : keys) out += (out.empty() ? "" : gap) + k;
        return out;
    };
    // Two blanks between keys when the line takes them, one when not.
    for (const std::string& first : space)
        for (const char* gap : {"  ", " "})
            if (std::string l = line(first, gap); l.size() <= 80) return l;
    // Reached when even the shortest form exceeds 80 characters; it is returned uncut.
    return line(space[1], " ");
}

// Enter with nothing marked chooses the employee under the bar. `order`, when given, receives the
// records in the sequence they were marked, and is left untouched after Esc or when MAIN has no
// rows.
std::vector<uint32_t> markEmployees(db::Table& t, const std::string& title, std::vector<uint32_t>* order,
                                    const std::function<void()>& onMoveHook,
                                    const std::function<bool(int k, uint32_t rec)>& extraKey,
                                    const std::vector<std::string>& extraKeyNames = {}) {
    bool alpha = alphaOrder();
    std::vector<Row> rows = employeeRows(t, {}, alpha);
    if (rows.empty()) return {};
    PickerLayout L;
    ui::SetGuard set(35);
    FamilyWindow win(-2, L.top - 1, L.left - 1, L.bottom + 1, L.right + 1, title, 35);
    // The set answers whether a record is marked, the vector remembers when; a change to one must
    // be made to the other.
    std::set<uint32_t> marked;
    std::vector<uint32_t> markOrder;
    ui::ListSpec s;
    // An unmarked row gets a blank in place of the mark, so the columns do not shift when marks
    // change.
    auto texts = [&] {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(std::string(1, marked.count(r.rec) ? tui::kMarkByte : ' ') + r.text);
        return out;
    };
    s.items = texts();
    s.top = L.top;
    s.left = L.left;
    s.bottom = L.bottom;
    s.right = L.right;
    s.set = 35;
    s.typedSearch = true;
    // List positions count from 1, rows from 0. MAIN follows the bar so that the hook and the
    // extra keys find the employee under it as the current record.
    s.onMove = [&](int cur) {
        t.goTo(rows[cur - 1].rec);
        if (onMoveHook) onMoveHook();
    };
    // The handler returns 3 after rebuilding the item texts and -1 for a key it did not take.
    s.onKey = [&](int k, int cur) -> int {
        uint32_t rec = rows[cur - 1].rec;
        if (k == key::Space || k == key::Ins) {
            // `erase` returns 1 for a record that was marked, so this one call both tests and
            // unmarks.
            if (marked.erase(rec)) {
                markOrder.erase(std::remove(markOrder.begin(), markOrder.end(), rec), markOrder.end());
            } else {
                marked.insert(rec);
                markOrder.push_back(rec);
            }
            s.items = texts();
            // The queued Down carries the bar on to the next row; on the last row none is queued.
            if (cur < static_cast<int>(rows.size())) tui::putKey(key::Down);
            return 3;
        }
        if (k == '+') {
            // Records already marked keep their place in the marking order: with 3 and 1 marked
            // among rows 1 to 4, the result is 3, 1, 2, 4.
            for (const auto& r : rows)
                if (marked.insert(r.rec).second) markOrder.push_back(r.rec);
            s.items = texts();
            return 3;
        }
        if (k == '-') {
            marked.clear();
            markOrder.clear();
            s.items = texts();
            return 3;
        }
        // Asked after the picker's own keys, so a caller cannot take over Space, Ins, + or -.
        if (extraKey && extraKey(k, rec)) {
            s.items = texts();
            return 3;
        }
        return -1;
    };
    showStatus(markingKeys(extraKeyNames));
    int cur = 1;
    int chosen = ui::runList(s, &cur);
    restoreStatus();
    if (chosen == 0) return {};
    // This stays empty when Enter was pressed without marks, although one record is returned
    // below.
    if (order) *order = markOrder;
    if (marked.empty()) return {rows[chosen - 1].rec};
    std::vector<uint32_t> out;
    // Goes through the rows because the set is sorted by record number, not by the order shown.
    for (const auto& r : rows)
        if (marked.count(r.rec)) out.push_back(r.rec);
    return out;
}

}  // namespace

std::string pickEmployee(const std::string& startKey, const std::vector<std::string>& extraFields) {
    db::Table* t = db::areas().find("main");
    if (!t) return startKey;
    db::AreaGuard guard;
    db::areas().select("main");
    // Here the table's active order decides whether the name comes first; the marking picker asks
    // `kav_alfa` instead.
    bool alpha = t->order() == 2;
    std::vector<Row> rows = employeeRows(*t, extraFields, alpha);
    if (rows.empty()) {
        // Set as if Esc had been pressed, since the returned start key alone does not say that
        // nobody was chosen.
        ui::port::setLastKey(key::Esc);
        return startKey;
    }
    int start = 1;
    // A blank key or "    0" means no starting employee, and without an active order there is
    // nothing to seek in; the bar then starts on row 1.
    if (!rt::trim(startKey).empty() && startKey != "    0" && t->order() > 0) {
        uint32_t keep = t->recNo();
        int order = t->order();
        bool found = t->seek(rt::Value(startKey), false);
        // A start key may also be the employee's alternative number.
        if (!found && t->setOrder("NR_PSEUDO")) found = t->seek(rt::Value(startKey), false);
        // The original order must be back before the second, approximate seek, which looks for the
        // start key among that order's keys. It fails only when it ends past the last record.
        t->setOrder(order);
        if (!found) {
            t->seek(rt::Value(startKey), true);
            found = !t->eof();
        }
        if (found) {
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].rec == t->recNo()) start = static_cast<int>(i) + 1;
        }
        // The seeks were just for finding the row; with MAIN put back, Esc leaves it where the
        // caller had it.
        t->goTo(keep);
    }
    PickerLayout L;
    // Wider than the marking picker to hold the extra fields: 39 columns plus 9 for each, so four
    // of them take 75 of the 78.
    L.right = 78;
    ui::SetGuard set(35);
    FamilyWindow win(-2, L.top - 1, L.left - 1, L.bottom + 1, L.right + 1, "Wybierz pracownika", 35);
    ui::ListSpec s;
    for (const auto& r : rows) s.items.push_back(r.text);
    s.top = L.top;
    s.left = L.left;
    s.bottom = L.bottom;
    s.right = L.right;
    s.start = start;
    s.set = 35;
    // A typed number (or the start of a surname) is shown in the status
    // line and moves the bar only to an employee it matches.
    const std::string help = disp("Enter-Wybo`r  Esc-Koniec");
    // Returns the first row, counted from 1, whose number or surname begins with the typed text,
    // or 0 for none. Typing "12" stops at 12 or 120, whichever is listed first. Empty text counts
    // as digits and matches row 1.
    s.find = [&rows](const std::string& typed) {
        bool digits = typed.find_first_not_of("0123456789") == std::string::npos;
        std::string lower = rt::lower852(typed);
        for (size_t i = 0; i < rows.size(); ++i) {
            const std::string& key = digits ? rows[i].nr : rows[i].surname;
            if (key.compare(0, lower.size(), lower) == 0) return static_cast<int>(i) + 1;
        }
        return 0;
    };
    s.showTyped = [&help](const std::string& typed, bool found) {
        if (!found) {
            message(disp("Brak pracownika o numerze lub nazwisku \"") + typed + "\"", 37);
            return;
        }
        // Taking the old line down before showing the new one keeps the calls paired, so the
        // single restore after the list still suffices.
        restoreStatus();
        showStatus(typed.empty() ? help : help + disp("   Szukaj: ") + typed);
    };
    showStatus(help);
    int cur = start;
    int chosen = ui::runList(s, &cur);
    restoreStatus();
    if (chosen == 0) return startKey;
    t->goTo(rows[chosen - 1].rec);
    // The result is the active order's key worked out on the chosen record, which need not be the
    // employee number. Without an order, or with a key that is not text, the number is returned.
    std::string keyText = t->order() > 0 ? t->orderKey(t->order()) : std::string();
    if (keyText.empty()) return fieldString(*t, "NR_PRAC");
    db::areas().select("main");
    rt::Value k = rt::evaluate(keyText);
    return k.isText() ? k.asText() : fieldString(*t, "NR_PRAC");
}

void generateForEmployees(const std::string& title, const rt::Value& step, const rt::Value& end, const rt::Value& name,
                          bool original, const std::string& layoutCode, const std::function<bool()>& runStopped) {
    rt::PrivateFrame frame;
    // Declared before the picker opens so that the code blocks can find it by name; it belongs to
    // this call's private frame.
    rt::Value& stop = rt::vars().declarePrivate("___przerwanie", rt::Value(false));
    (void)stop;
    // The variable is looked up afresh at each check, and a missing or non-logical one counts as
    // no stop.
    auto stopped = [&runStopped] {
        if (runStopped && runStopped()) return true;
        rt::Value* v = rt::vars().find("___przerwanie");
        return v && v->isLogical() && v->asBool();
    };
    db::Table* t = db::areas().find("main");
    if (t) {
        db::areas().select("main");
        callHook("USTAW_BYLA_RAMA", {});
        auto preview = [] { callHook("ADRES_WYP", {6, 0}); };
        // Checked once, so that the key line and the key handler agree on which keys exist.
        const bool insuranceFlags = rt::functions().exists("DAJ_OKRESY");
        const bool printOrigin = original && rt::functions().exists("_USTAL_PUNKT");
        std::vector<std::string> extraKeyNames;
        if (insuranceFlags) extraKeyNames.push_back("F3-ZUS");
        if (printOrigin) extraKeyNames.push_back(disp("F4-Przesunie`cie"));
        // The record argument goes unused because the picker has already placed MAIN on that
        // employee.
        auto extraKey = [&](int k, uint32_t) {
            if (k == key::F3 && insuranceFlags) {
                db::Table* m2 = db::areas().find("main_2");
                if (m2) {
                    db::AreaGuard g;
                    db::areas().select("main_2");
                    // Brings `main_2` to the same employee before the hook runs; this relies on
                    // its active order being keyed by employee number.
                    m2->seek(rt::Value(fieldString(*t, "NR_PRAC")), false);
                }
                callHook("DAJ_OKRESY", {5, 5});
                return true;
            }
            if (k == key::F4 && printOrigin) {
                // The origin of the form this walk prints, when the run
                // names it; the picker's own name otherwise.
                callHook("_USTAL_PUNKT", {layoutCode.empty() ? name : rt::Value(layoutCode)});
                return true;
            }
            return false;
        };
        // After a batch the picker opens again with no marks, until Esc, an empty table or a stop
        // ends the loop.
        while (!stopped()) {
            std::vector<uint32_t> chosen = markEmployees(*t, title, nullptr, preview, extraKey, extraKeyNames);
            if (chosen.empty()) break;
            for (uint32_t rec : chosen) {
                // Checked before each employee, so a stop set inside `step` skips the rest of the
                // batch, and the outer loop then ends as well.
                if (stopped()) break;
                // The block may have selected another area or moved MAIN, so both are set again
                // for each record.
                db::areas().select("main");
                t->goTo(rec);
                if (step.isBlock()) {
                    rt::Args none;
                    step.asBlock()->call(none);
                }
            }
            callHook("USTAW_BYLA_RAMA", {});
        }
    }
    // Also reached after Esc, after a stop and when MAIN is not open.
    if (end.isBlock()) {
        rt::Args none;
        end.asBlock()->call(none);
    }
}

// The range variables are assigned after the last question, so Esc at any point leaves the earlier
// choice in force.
void chooseRange() {
    std::vector<std::string> options = {disp("Wszyscy pracownicy"), disp("Lista wybranych pracowniko`w"),
                                        disp("Jeden pracownik"), disp("Wybo`r przy kax`dym wydruku")};
    int current = 1;
    if (rt::Value* v = rt::vars().find("ky_zakres"); v && v->isNumber()) current = static_cast<int>(v->asNum());
    // Declared outside the block so that the menu's window and key line are gone before an
    // employee picker opens.
    int k;
    {
        ui::SetGuard set(36);
        FamilyWindow win(-2, 8, 24, 13, 55, "Zakres pracowniko`w", 36);
        StatusGuard keys(disp("Enter-Wybo`r  Esc-Rezygnacja"));
        ui::ListSpec s;
        for (const auto& o : options) s.items.push_back(" " + o);
        s.top = 9;
        s.left = 25;
        s.bottom = 12;
        s.right = 54;
        // A stored value outside the menu is brought to its nearest end: 0 starts on 1, 9 on 4.
        s.start = std::clamp(current, 1, 4);
        s.set = 36;
        k = ui::runList(s);
    }
    if (k == 0) return;
    // Everyone, or a choice at each printout, needs no stored employees, so the other two
    // variables are reset.
    if (k == 1 || k == 4) {
        setRangeVar("ky_zakres", rt::Value(k));
        setRangeVar("ky_tab", rt::Value(false));
        setRangeVar("ky_index", rt::Value(std::string()));
        return;
    }
    // Declared before the area guard, so it is destroyed after it: the guard finishes while MAIN
    // is still open.
    MainOpen main;
    db::Table* t = main.table();
    if (!t) {
        message(disp("Nie mox`na otworzyc` bazy pracowniko`w."), 37);
        return;
    }
    db::AreaGuard guard;
    db::areas().select("main");
    if (k == 3) {
        std::string nr = pickEmployee("    0", {});
        // After Esc the picker returns its start key, so the last key is what shows that the
        // choice was dropped.
        if (ui::port::lastKey() == key::Esc) return;
        setRangeVar("ky_zakres", rt::Value(3));
        // The number is read from the record MAIN now stands on, because the picker's result may
        // be another order's key.
        setRangeVar("ky_tab", rt::Value(fieldString(*t, "NR_PRAC")));
        setRangeVar("ky_index", rt::Value(std::string()));
        (void)nr;
        return;
    }
    std::vector<uint32_t> order;
    std::vector<uint32_t> chosen = markEmployees(*t, "Lista pracowniko`w", &order, nullptr, nullptr);
    if (chosen.empty()) return;
    // Enter without marks leaves the marking order empty; the single employee under the bar then
    // makes up the list.
    if (order.empty()) order = chosen;
    rt::Value list = rt::Value::array(0);
    uint32_t keep = t->recNo();
    for (uint32_t rec : order) {
        t->goTo(rec);
        list.asArray().push_back(rt::Value(fieldString(*t, "NR_PRAC")));
    }
    if (keep) t->goTo(keep);
    rt::vars().declarePublic("ky_lista");
    *rt::vars().find("ky_lista") = list;
    setRangeVar("ky_zakres", rt::Value(2));
    // `ky_tab` holds the name of the public array here, where the single-employee choice stores
    // the number itself.
    setRangeVar("ky_tab", rt::Value(std::string("ky_lista")));
    setRangeVar("ky_index", rt::Value(std::string(kKeyOrder)));
}

void registerEmployeePickers(rt::Functions& f) {
    // WYB_PRAC(start key, row, col, extra field names).
    f.add("WYB_PRAC", [](rt::Args& a) -> rt::Value {
        std::vector<std::string> extra;
        // Elements that are not text are passed over. The row and column arguments are not read;
        // the picker has a fixed place.
        if (a.passed(3) && a[3].isArray())
            for (const auto& e : a[3].asArray())
                if (e.isText()) extra.push_back(e.asText());
        return rt::Value(pickEmployee(text(a, 0), extra));
    });
    // GEN_PLACE(name, row, col, step, end, oryginal, title).
    f.add("GEN_PLACE", [](rt::Args& a) -> rt::Value {
        std::string title = isText(a, 6) ? a[6].asText() : std::string("Wybierz pracowniko`w");
        // A missing `step` or `end` becomes an empty value, which is not a block and so is not
        // run. No layout code is passed, so F4 works with the name argument.
        generateForEmployees(title, a.passed(3) ? a[3] : rt::Value(), a.passed(4) ? a[4] : rt::Value(),
                             a.passed(0) ? a[0] : rt::Value(), truth(a, 5));
        return rt::Value();
    });
    f.add("WYB_ZAKRES", [](rt::Args&) -> rt::Value {
        chooseRange();
        return rt::Value();
    });
}

}  // namespace family::screen
