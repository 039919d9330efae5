// The family's dictionary pickers and period picker, by name: POBSLOWO,
// POBSLOWNIK, SEL_SKL (payroll items), FT_EDIT (income-tax tables),
// WYB_OKRESU with _MIESIAC and _ROK (the period it returns).

#include <algorithm>

#include "db/work_areas.h"
#include "family/fun_tables.h"
#include "family/screen/args.h"
#include "family/screen/dictionaries.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/family_windows.h"
#include "family/screen/record_picker.h"
#include "family/screen/register_family_screen.h"
#include "family/screen/status_line.h"
#include "rt/codepage.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "tui/get.h"
#include "tui/keyboard.h"
#include "tui/keys.h"
#include "tui/read.h"
#include "tui/screen.h"
#include "tui/ui/list_box.h"
#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"

namespace family::screen {

namespace key = tui::key;

namespace {

std::string field(db::Table& t, const char* name) { return t.textOr(name); }

// The pointer leads into the variable itself, not to a copy. It is null when the variable is
// absent or holds something else, so test it before use.
rt::Array* arrayVar(const char* name) {
    rt::Value* v = rt::vars().find(name);
    return (v && v->isArray()) ? &v->asArray() : nullptr;
}

// Kept in the stored backquote notation, so a name has to pass through disp() before it goes on
// the screen. January is at index 0.
const char* kMonths[12] = {"styczen`", "luty",      "marzec",    "kwiecien`",    "maj",      "czerwiec",
                           "lipiec",   "sierpien`", "wrzesien`", "paz`dziernik", "listopad", "grudzien`"};

// A missing variable, one of another type and an empty date all end as an empty date, so callers
// need only test empty().
rt::Date workDate() {
    rt::Value* v = rt::vars().find("kav_data");
    if (v && v->isDate() && !v->asDate().empty()) return v->asDate();
    return rt::Date();
}

}  // namespace

std::string pickDictionary(const std::string& alias, const std::string& code, int top, int left, int height) {
    db::Table* t = db::areas().find(alias);
    if (!t) {
        // A missing table is made to look like a cancelled choice: a caller that checks the last
        // key sees Esc along with the empty text.
        ui::port::setLastKey(key::Esc);
        return std::string();
    }
    // Taken before the select, while the caller's area is still the current one.
    db::AreaGuard guard;
    db::areas().select(alias);
    uint32_t start = 0;
    if (!rt::trim(code).empty() && t->order() > 0) {
        // The seek moves the table, so its position is noted first and put back afterwards; only
        // the found record number is carried on as the picker's start. 0 marks a table at its end,
        // which has no record to return to. If nothing is found, start stays 0.
        uint32_t keep = t->eof() ? 0 : t->recNo();
        if (t->seek(rt::Value(rt::trim(code)), true) && !t->eof()) start = t->recNo();
        if (keep) t->goTo(keep);
    }
    RecordPick p;
    p.table = t;
    // Builds the text from whatever record the table stands on when it is called, so the table
    // must be moved to a record before its row is asked for.
    p.row = [t] {
        std::string skrot = field(*t, "SKROT");
        return rt::fromBackquoteColumn(skrot, skrot.size()) + "  " + disp(field(*t, "NAZWA"));
    };
    p.top = std::clamp(top, 0, 14);
    p.left = std::clamp(left, 0, 20);
    // Holds at least three rows and ends no lower than screen row 22: top 5 with height 10 gives
    // 16, while top 14 with height 10 would give 25 and is cut to 22.
    p.bottom = std::min(22, p.top + std::max(height, 3) + 1);
    p.right = std::min(77, p.left + 56);
    p.storedTitle = "Wybierz z listy";
    p.startRecord = start;
    uint32_t rec = pickRecord(p);
    if (rec == 0) {
        ui::port::setLastKey(key::Esc);
        return std::string();
    }
    // Read from the table, not from the picker's result, so it relies on the table standing on the
    // chosen record.
    return rt::trim(field(*t, "SKROT"));
}

std::string pickDictionaryEntry(int row, int col) {
    db::Table* t = db::areas().curOrNull();
    if (!t) return std::string();
    // Dictionaries differ in their code column: KOD is used where the table has it, SKROT
    // otherwise.
    const char* codeField = t->fieldIndex("KOD") >= 0 ? "KOD" : "SKROT";
    // Must be read before the picker runs, since browsing moves the table. At the end of the table
    // there is no code to keep and the text is empty.
    std::string before = t->eof() ? std::string() : field(*t, codeField);
    RecordPick p;
    p.table = t;
    p.row = [t, codeField] { return field(*t, codeField) + "  " + disp(rt::trim(field(*t, "NAZWA"))); };
    p.top = std::clamp(row, 0, 10);
    // The limit of 36 leaves room for the window's width of 40, so its right edge is at most 76.
    p.left = std::clamp(col, 0, 76 - 40);
    p.bottom = std::min(22, p.top + 11);
    p.right = std::min(78, p.left + 40);
    p.storedTitle = "Sl`ownik";
    if (pickRecord(p) == 0) return before;
    // The code comes back with its padding, unlike that of pickDictionary, which trims.
    return field(*t, codeField);
}

int pickPayrollItem(int kind, const std::string& code, const std::string& help) {
    rt::Array* kod = arrayVar("dplac_kod");
    rt::Array* skrot = arrayVar("dplac_skrot");
    rt::Array* nazwa = arrayVar("dplac_nazwa");
    if (!kod || kod->empty()) {
        message(disp("Brak katalogu skl`adniko`w pl`acowych."), 37);
        return 0;
    }
    std::vector<std::string> rows;
    int start = 1;
    // The three arrays run in parallel and "dplac_kod" sets the count. Rows are added in its order
    // with none left out, which is what lets a list row serve directly as the item's index.
    for (size_t i = 0; i < kod->size(); ++i) {
        auto at = [&](rt::Array* a) {
            // A names array that is missing or shorter, or an element that is not a text, gives an
            // empty column instead of a read out of range.
            return (a && i < a->size() && (*a)[i].isText()) ? (*a)[i].asText() : std::string();
        };
        std::string k = at(kod);
        std::string s = at(skrot), n = at(nazwa);
        rows.push_back(" " + k + "  " + rt::fromBackquoteColumn(s, 10) + "  " + disp(rt::trim(n)));
        // The start row counts from 1. The loop does not stop at a match, so with duplicate codes
        // the last one is highlighted.
        if (!rt::trim(code).empty() && rt::trim(k) == rt::trim(code)) start = static_cast<int>(i) + 1;
    }
    const char* title = kind == 4   ? "Skl`adnik ro`x`nicy rocznej"
                        : kind == 7 ? "Skl`adnik deklaracji ZUS"
                                    : "Skl`adniki pl`acowe";
    // The annual-difference screen keeps its chosen item in view above
    // the list.
    const int top = kind == 4 ? 5 : 3;
    ui::SetGuard set(35);
    FamilyWindow win(-2, top, 8, 21, 71, title, 35);
    // Ties the help text to the scope: the destructor restores the status line on every way out,
    // but only if a text was put there. Being declared after the window, it is destroyed before
    // it.
    struct Help {
        bool shown;
        explicit Help(const std::string& text) : shown(!text.empty()) {
            if (shown) showStatus(text);
        }
        ~Help() {
            if (shown) restoreStatus();
        }
    } helpLine(help);
    ui::ListSpec s;
    s.items = rows;
    s.top = top + 1;
    s.left = 9;
    s.bottom = 20;
    s.right = 70;
    s.start = start;
    s.set = 35;
    return ui::runList(s);
}

// Offers the months from the working date backwards. Without a working date the period is set to 0
// and the result is false; after Esc the result is also false, but the period keeps the value it
// came with.
bool pickPeriod(int& period) {
    rt::Date d = workDate();
    int y = 0, m = 0;
    if (!d.empty()) {
        y = d.year();
        m = d.month();
    } else {
        period = 0;
        return false;
    }
    int depth = 24;
    // The depth stays at 24 months unless "zaglarch" holds a number of at least 1; the next
    // statement caps it at 120.
    if (rt::Value* z = rt::vars().find("zaglarch"); z && z->isNumber() && z->asNum() >= 1)
        depth = static_cast<int>(z->asNum());
    depth = std::min(depth, 120);
    std::vector<std::string> rows;
    for (int back = 0; back < depth; ++back) {
        int mm = m - back, yy = y;
        // Carries over year ends. From March 2023 with back = 4 the month is -1, which becomes 11
        // of 2022; depths over a year can take several turns.
        while (mm < 1) {
            mm += 12;
            --yy;
        }
        char buf[40];
        std::snprintf(buf, sizeof buf, " %02d.%04d  ", mm, yy);
        rows.push_back(buf + disp(kMonths[mm - 1]));
    }
    ui::SetGuard set(36);
    // Wide enough for " 10.2022  październik" whole.
    FamilyWindow win(-1, 8, 30, 8 + std::min(depth, 12) + 1, 53, "", 36);
    ui::ListSpec s;
    s.items = rows;
    s.top = 9;
    s.left = 31;
    s.bottom = 8 + std::min(depth, 12);
    s.right = 52;
    // List rows count from 1 and periods from 0, hence the + 1. A period outside the offered depth
    // is moved to the nearest end of the list.
    s.start = std::clamp(period + 1, 1, depth);
    s.set = 36;
    StatusGuard keys(disp("Enter-Wybo`r  Esc-Rezygnacja"));
    int k = ui::runList(s);
    if (k == 0) return false;
    period = k - 1;
    return true;
}

// Does the same backward count as pickPeriod from the same working date, so a period means the
// same month only while that date is unchanged. Both results are 0 when there is no working date.
void periodMonthYear(int period, int& month, int& year) {
    rt::Date d = workDate();
    if (d.empty()) {
        month = 0;
        year = 0;
        return;
    }
    month = d.month() - period;
    year = d.year();
    while (month < 1) {
        month += 12;
        --year;
    }
    // Needed for negative periods, which lie after the working date: from November, -3 gives 14,
    // which becomes February of the next year.
    while (month > 12) {
        month -= 12;
        ++year;
    }
}

std::string monthName(int month) { return month >= 1 && month <= 12 ? kMonths[month - 1] : std::string(); }

namespace {

std::string bracketText(const ScaleRow& r) {
    char rate[16];
    // The rate is kept in hundredths of a percent: 1850 splits into 18 and 50 and shows as "
    // 18.50%". Fixed widths keep the columns aligned under the heading drawn by editTaxTable.
    std::snprintf(rate, sizeof rate, "%3d.%02d%%", r.rateBp / 100, r.rateBp % 100);
    return " " + r.from.format(12) + "  " + rate + "  " + r.taxAtFrom.format(11) + "  " + r.reliefAtFrom.format(9) +
           " " + r.reliefAtNext.format(9);
}

// Edits one bracket in a small form; false when left with Esc.
bool editBracket(ScaleRow& r) {
    // The form edits these local copies; the bracket itself is written only after the form is
    // accepted, so Esc leaves it as it was. The rate is shown in percent, 1850 as 18.5.
    rt::Value from(r.from.toDouble()), rate(r.rateBp / 100.0), tax(r.taxAtFrom.toDouble()),
        reliefFrom(r.reliefAtFrom.toDouble()), reliefNext(r.reliefAtNext.toDouble());
    ui::SetGuard set(38);
    FamilyWindow win(-2, 8, 12, 15, 67, "Przedzial` skali", 38);
    struct Line {
        const char* label;
        rt::Value* v;
        const char* pic;
    };
    Line lines[] = {{"Od kwoty", &from, "999 999 999.99"},
                    {"Stawka %", &rate, "999.99"},
                    {"Podatek od kwoty", &tax, "999 999 999.99"},
                    {"Kwota zmniejszaja`ca od", &reliefFrom, "999 999.99"},
                    {"Kwota zmniejszaja`ca do", &reliefNext, "999 999.99"}};
    // What no scale can hold is refused with the reason: a negative amount,
    // a rate above 100 %, a threshold no income comes near.
    auto check = [](int line) {
        // The line number is captured by value, so each validator keeps its own after the loop has
        // moved on. Returning false refuses the entry.
        return [line](tui::Get& g) {
            rt::Value v = g.varGet();
            double n = v.isNumber() ? v.asNum() : 0;
            const char* why = nullptr;
            // The sign is tested first and on all five lines; the upper limits apply only to their
            // own line. A rate of exactly 100 passes, a threshold of exactly 100 000 000 does not.
            if (n < 0) why = "Kwota przedzial`u nie mox`e byc` ujemna.";
            else if (line == 1 && n > 100) why = "Stawka podatku nie mox`e przekraczac` 100%.";
            else if (line == 0 && n >= 100000000)
                why = "Pro`g przedzial`u nie mox`e sie`gac` 100 000 000 zl`: sprawdz` kwote`.";
            if (!why) return true;
            message(disp(why), 37);
            return false;
        };
    };
    tui::GetList list;
    for (int i = 0; i < 5; ++i) {
        ui::port::put(9 + i, 14, disp(lines[i].label), ui::pairString(38, 1));
        // The field is bound to the local value behind the pointer, so those values have to
        // outlive the reading of the list.
        auto get = tui::Get::bind(9 + i, 40, *lines[i].v, "ZMIENNA", lines[i].pic);
        get->valid = check(i);
        list.add(get);
    }
    list.display();
    // The caller's cursor shape is saved, since the form switches to the normal cursor, and is put
    // back before either return.
    int shape = ui::port::cursorShape();
    ui::port::setCursorShape(tui::CursorNormal);
    tui::readModal(list);
    ui::port::setCursorShape(shape);
    // The last key alone tells acceptance from cancelling, so nothing that reads another key may
    // come between the form and this test.
    if (tui::lastKey() == key::Esc) return false;
    auto money = [](const rt::Value& v) { return v.isNumber() ? rt::Money::fromDouble(v.asNum()) : rt::Money(); };
    r.from = money(from);
    // Treating the percentage as an amount gives its hundredths directly: 18.5 is 18.50, that is
    // 1850 grosze, and so the rate in hundredths of a percent.
    r.rateBp = static_cast<int>(money(rate).grosze());
    r.taxAtFrom = money(tax);
    r.reliefAtFrom = money(reliefFrom);
    r.reliefAtNext = money(reliefNext);
    return true;
}

}  // namespace

bool editTaxTable(const std::string& name) {
    const TaxTable* prepared = preparedTable(name);
    if (!prepared) return false;
    // All editing happens on this copy. Leaving without a save just drops it, and the prepared
    // table is not touched by the edits.
    TaxTable table = *prepared;
    bool changed = false;
    ui::SetGuard set(35);
    FamilyWindow win(-2, 3, 2, 20, 77, "Tabela " + rt::trim(table.name), 35);
    ui::port::put(4, 4, disp("          Od kwoty   Stawka      Podatek   Zmniejsz. od/do"), ui::pairString(35, 11));
    showStatus(disp("Enter-Zmien`  Ins-Dodaj  Del-Usun`  Ctrl-W-Zapis  Esc-Rezygnacja"));
    int current = 1;
    bool saved = false;
    for (;;) {
        ui::ListSpec s;
        for (const auto& r : table.rows) s.items.push_back(bracketText(r));
        if (s.items.empty()) s.items.push_back(disp(" (brak przedzial`o`w)"));
        s.top = 5;
        s.left = 3;
        s.bottom = 19;
        s.right = 76;
        s.start = current;
        s.set = 35;
        s.typedSearch = false;
        int pressed = 0;
        // The keys the editor handles are noted in `pressed` and end the list with 0; -1 leaves
        // other keys to the list. The work is done after runList returns, because it may change
        // the rows the list was built from.
        s.onKey = [&](int k, int) {
            if (k == key::Ins || k == key::Del || k == key::CtrlW || k == key::Esc || k == key::Enter) {
                pressed = k;
                return 0;
            }
            return -1;
        };
        ui::runList(s, &current);
        int row = current - 1;
        // False on the placeholder line of an empty table, where row is 0 but there is no bracket,
        // so Enter and Del do nothing there.
        bool have = row >= 0 && row < static_cast<int>(table.rows.size());
        if (pressed == key::Enter && have) {
            // The |= keeps an earlier change marked when this form is cancelled. Accepting the
            // form counts as a change even if the values are the same.
            changed |= editBracket(table.rows[static_cast<size_t>(row)]);
        } else if (pressed == key::Ins) {
            // A new bracket starts as a copy of the highlighted one, or blank in an empty table,
            // and joins the table only if the form is accepted.
            ScaleRow r = have ? table.rows[static_cast<size_t>(row)] : ScaleRow{};
            if (editBracket(r)) {
                // Goes right below the highlighted row: with current = 2 the row is 1, the bracket
                // lands at index 2 and current becomes 3, its list position.
                table.rows.insert(table.rows.begin() + (have ? row + 1 : 0), r);
                current = have ? current + 1 : 1;
                changed = true;
            }
        } else if (pressed == key::Del && have) {
            if (decide(false, disp("Czy usuna`c` przedzial` skali ?"))) {
                table.rows.erase(table.rows.begin() + row);
                changed = true;
            }
        } else if (pressed == key::CtrlW) {
            // Sorting comes first so that front() is the lowest threshold for the check that
            // follows. Brackets with equal thresholds keep their order. The rows stay sorted even
            // if the save is then refused.
            std::stable_sort(table.rows.begin(), table.rows.end(),
                             [](const ScaleRow& a, const ScaleRow& b) { return a.from < b.from; });
            if (table.rows.empty() || !table.rows.front().from.isZero()) {
                message(disp("Pierwszy przedzial` skali musi zaczynac` sie` od zera."), 37);
                continue;
            }
            if (!storeFunTable(table)) {
                message(disp("Nie mox`na zapisac` tabeli (baza ux`ywana przez innego ux`ytkownika)."), 37);
                // A failed save returns to the list with the edits still in hand, so the user can
                // try again.
                continue;
            }
            saved = true;
            break;
        } else if (pressed == key::Esc) {
            // Asks for confirmation only if something was changed; a refusal goes round the loop
            // again.
            if (!changed || decide(false, disp("Porzucic` zmiany w tabeli ?"))) break;
        }
    }
    restoreStatus();
    return saved;
}

bool chooseTaxTable(std::string& name) {
    // The tables are prepared for the choice when nobody has prepared them,
    // and released again afterwards only then.
    bool preparedHere = preparedTableNames().empty() && prepareFunctionTables();
    auto tables = preparedTableNames();
    if (tables.empty()) {
        // This way out must release too, and only what was prepared here; tables prepared by
        // someone else are left in place.
        if (preparedHere) releaseFunctionTables();
        message(disp("Brak tabel podatku dochodowego."), 37);
        return false;
    }
    std::vector<std::string> rows;
    int start = 1;
    for (size_t i = 0; i < tables.size(); ++i) {
        std::string n = tables[i].first;
        // Pads short names and cuts long ones to 10 characters so the descriptions line up. The
        // full name stays in `tables` for the lookup and the result.
        n.resize(10, ' ');
        rows.push_back(" " + n + "  " + disp(rt::trim(tables[i].second)));
        if (rt::trim(tables[i].first) == rt::trim(name)) start = static_cast<int>(i) + 1;
    }
    // Declared outside the block because the choice is used after the window and its colour set
    // have gone out of scope.
    int k;
    {
        ui::SetGuard set(35);
        // The frame grows with the list up to 14 rows: 3 tables give a bottom of 10 around a list
        // ending at 8, and 14 or more give 21 and 19.
        FamilyWindow win(-2, 5, 10, 6 + static_cast<int>(std::min<size_t>(rows.size(), 14)) + 1, 70,
                         "Tabela podatku dochodowego", 35);
        ui::ListSpec s;
        s.items = rows;
        s.top = 6;
        s.left = 11;
        s.bottom = 6 + static_cast<int>(std::min<size_t>(rows.size(), 14)) - 1;
        s.right = 69;
        s.start = start;
        s.set = 35;
        int editRow = 0;
        s.onKey = [&](int k, int cur) {
            if (k != key::F4) return -1;
            editRow = cur;
            return 0;
        };
        showStatus(disp("Enter-Wybo`r  F4-Edycja tabeli  Esc-Rezygnacja"));
        for (;;) {
            // Cleared before each run, as a row left from an earlier F4 would open the editor
            // again after Enter or Esc.
            editRow = 0;
            k = ui::runList(s, &s.start);
            if (!editRow) break;
            // The editor looks the name up among the prepared tables, so they must stay prepared
            // until this loop has ended.
            editTaxTable(tables[static_cast<size_t>(editRow) - 1].first);
            s.start = editRow;
        }
        restoreStatus();
    }
    if (preparedHere) releaseFunctionTables();
    if (k == 0) return false;
    // The caller's name is written only here, after a real choice; the list counts from 1, the
    // vector from 0.
    name = rt::trim(tables[k - 1].first);
    return true;
}

void registerDictionaries(rt::Functions& f) {
    // POBSLOWO(top, left, height, dictionary, -, code, -, table).
    f.add("POBSLOWO", [](rt::Args& a) -> rt::Value {
        std::string table = rt::trim(text(a, 7));
        // The eighth argument names the table outright; without it the alias is built from the
        // fourth, so "ABC" gives "SL_ABC". Either way the alias is lowered before the lookup.
        if (table.empty()) table = "SL_" + rt::trim(text(a, 3));
        return rt::Value(
            pickDictionary(rt::lower852(table), text(a, 5), inum(a, 0, 5), inum(a, 1, 10), inum(a, 2, 10)));
    });
    // POBSLOWNIK(row, col): the current dictionary area; the code of the
    // chosen entry (the key of its current order), or the code it stood on
    // when the user leaves with Esc.
    f.add("POBSLOWNIK",
          [](rt::Args& a) -> rt::Value { return rt::Value(pickDictionaryEntry(inum(a, 0, 5), inum(a, 1, 10))); });
    // SEL_SKL(kind[, code[, help]]): the index of the chosen item, 0 after Esc.
    f.add("SEL_SKL", [](rt::Args& a) -> rt::Value {
        return rt::Value(pickPayrollItem(inum(a, 0, 5), text(a, 1), disp(text(a, 2))));
    });
    // FT_EDIT(@name): the chosen table's name; Esc keeps the previous one.
    f.add("FT_EDIT", [](rt::Args& a) -> rt::Value {
        if (a.size() < 1) return rt::Value(false);
        std::string name = text(a, 0);
        bool chosen = chooseTaxTable(name);
        // The by-reference argument is written only after a choice, which is how Esc keeps the
        // earlier name.
        if (chosen) a.ref(0) = rt::Value(name);
        return rt::Value(chosen);
    });
    // WYB_OKRESU(row, col, @period, -): the period is the number of months
    // before the month of the working date (0: that month).
    f.add("WYB_OKRESU", [](rt::Args& a) -> rt::Value {
        // Without a third argument there is nowhere to return the period, so the picker is not
        // shown.
        if (a.size() < 3) return rt::Value(false);
        int period = inum(a, 2, 0);
        // pickPeriod may zero its argument when it fails; working on a local copy keeps that from
        // reaching the caller's variable.
        if (!pickPeriod(period)) return rt::Value(false);
        a.ref(2) = rt::Value(period);
        return rt::Value(true);
    });
    f.add("_MIESIAC", [](rt::Args& a) -> rt::Value {
        int m, y;
        // Sets both variables on every path, so they need no starting values. Month and year are
        // asked for by separate calls, each reading the working date afresh.
        periodMonthYear(inum(a, 0, 0), m, y);
        return rt::Value(m);
    });
    f.add("_ROK", [](rt::Args& a) -> rt::Value {
        int m, y;
        periodMonthYear(inum(a, 0, 0), m, y);
        return rt::Value(y);
    });
}

}  // namespace family::screen
