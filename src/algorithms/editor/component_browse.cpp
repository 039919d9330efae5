// EDYCJA_ALG, the browse of the components of one box key, with its key
// handler OBSLUGA, the deletion USUNIECIE and the labels of the aid table
// opc_alg (F9).

#include <filesystem>

#include "algorithms/editor/editor.h"
#include "algorithms/editor/screen_scope.h"
#include "db/work_areas.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/family_windows.h"
#include "rt/codepage.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "tui/browse.h"
#include "tui/db_browse.h"
#include "tui/keyboard.h"
#include "tui/keys.h"
#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"

namespace algorithms::editor {

namespace {

namespace key = tui::key;
using family::screen::FamilyWindow;

std::string disp(const char* stored) { return rt::fromBackquote(stored); }

int numberField(db::Table& t, const char* name) {
    rt::Value v = t.get(name);
    return v.isNumber() ? static_cast<int>(v.asNum()) : 0;
}

// A month right-aligned under its ten-character heading, where the entry
// line edits it.
std::string month(int n) {
    std::string s = std::to_string(n);
    return std::string(s.size() < 10 ? 10 - s.size() : 0, ' ') + s;
}

// SAY_NAZWE: the full name of the row's payroll item under the browse.
void sayName(db::Table& t, int row, int col) {
    std::string name;
    std::string kod = t.eof() ? std::string() : t.textOr("KOD");
    if (!rt::trim(kod).empty()) {
        const rt::Value* k = rt::vars().find("dplac_kod");
        const rt::Value* n = rt::vars().find("dplac_nazwa");
        if (k && n && k->isArray() && n->isArray())
            for (size_t i = 0; i < k->asArray().size() && i < n->asArray().size(); ++i) {
                const rt::Value& c = k->asArray()[i];
                if (c.isText() && c.asText().substr(0, kod.size()) == kod) {
                    const rt::Value& v = n->asArray()[i];
                    name = v.isText() ? rt::fromBackquote(v.asText()) : std::string();
                    break;
                }
            }
    }
    // As far as the window reaches: a long item name is not cut short.
    name.resize(56, ' ');
    ui::port::put(row, col, name, ui::boldString(38));
}

// USUNIECIE: the row goes (hidden at once, packed when the editor is
// left); the browse stands on the row before it, or the first.
void deleteComponent(db::Table& t) {
    t.deleteRecord();
    t.skip(1);
    t.skip(-1);
    markModified();
}

// The aid table opc_alg.dbf in the current directory (any case), as the
// file's name; "" when there is none.
std::string aidTablePath() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::current_path(ec), ec)) {
        std::string n = e.path().filename().string();
        for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (n == "opc_alg.dbf") return e.path().filename().string();
    }
    return std::string();
}

// F9: the texts of the choices that lead to the key, into opc_alg.
void recordLabels(const EditorSession& s, const std::string& kindText) {
    std::string path = aidTablePath();
    if (path.empty()) return;
    db::AreaGuard keep;
    auto& wa = db::areas();
    if (rt::Status st = wa.use(path, "opc_alg", db::OpenMode::Exclusive, -1); !st) {
        family::screen::message({disp("Nie mox`na otworzyc` bazy opc_alg:"), st.message()}, true, 0, 0, 37);
        return;
    }
    int area = wa.current();
    db::Table& t = wa.cur();
    const std::string key = s.key();
    bool write = false;
    t.goTop();
    while (!t.eof() && t.textOr("POZYCJA") != key) t.skip(1);
    if (!t.eof() && family::screen::decide(true, disp("Pozycja ") + key + disp(" jux` istnieje. Czy ja` nadpisac`?")))
        write = true;
    else if (family::screen::decide(true, disp("Czy dodac` nowy rekord do bazy opc_alg?"))) write = t.appendBlank();
    if (write) {
        auto put = [&](const char* field, const std::string& v) {
            if (t.fieldIndex(field) >= 0) t.put(field, rt::Value(v));
        };
        put("POZYCJA", key);
        put("OPC", s.topText());
        put("OPC2", s.boxText());
        put("OPC3", kindText);
        put("OPC2A", s.subCode ? s.subText : std::string());
        t.commit();
    }
    wa.close(area);
}

}  // namespace

void componentBrowse(EditorSession& s) {
    const std::string key = s.key();
    const std::string kindText = kindRow(s.cat, s.kind);
    db::AreaGuard keepArea;
    db::areas().select("algorytm");
    db::Table& t = db::areas().cur();
    t.setFilter(db::Expression([&t, key] { return rt::Value(t.textOr("POZYCJA") == key); }, "pozycja = poz_ra"));
    struct FilterOff {
        db::Table& t;
        ~FilterOff() { t.clearFilter(); }
    } filterOff{t};
    t.goTop();

    FamilyWindow outer(2, 0, 0, 22, 79, "Edycja zawartos`ci algorytmu", 32);
    FamilyWindow head(2, 2, 3, 6, 76, "Wskazana pozycja", 38);
    {
        ui::SetGuard colours(38);
        std::string position = s.boxCode() ? s.boxText().substr(0, 59) + "..." : s.topText();
        ui::port::put(4, 5, "Pozycja:");
        ui::port::put(4, 14, position, ui::boldString(38));
        ui::port::put(5, 5, "Kolumna:");
        ui::port::put(5, 14, kindText, ui::boldString(38));
    }
    FamilyWindow list(2, 8, 3, 18, 76, "Pozycje algorytmu", 35);
    FamilyWindow bottom(1, 19, 3, 21, 76, "", 38);
    {
        ui::SetGuard colours(38);
        ui::port::put(20, 5, disp("Dana pl`acowa: "));
    }
    sayName(t, 20, 19);

    ui::SetGuard colours(35);
    StatusShown status(204);
    // The columns start one place in, so that the entry line's fields and
    // separators stand over them.
    tui::Browse b(10, 5, 17, 75, tui::tableSource());
    b.headSep = "\xC4\xC2\xC4";
    b.colSep = " \xB3 ";
    auto text = [&t](const char* f) { return t.textOr(f); };
    b.columns = {
        {"Znak", [text] { return rt::Value(text("ZNAK")); }, "", 0},
        {disp("  Skro`t   ;lub liczba"),
         [&t] { return rt::Value(componentShortText(t.textOr("KOD"), t.textOr("S_LUB_L"))); }, "", 11},
        {disp(" Miesia`c  ;pocza`tkowy"), [&t] { return rt::Value(month(numberField(t, "MIES_POCZ"))); }, "", 0},
        {disp("   Rok    ;pocza`tkowy"), [&t] { return rt::Value(yearNameOfCode(numberField(t, "ROK_POCZ"))); }, "", 0},
        {disp(" Miesia`c  ; kon`cowy  "), [&t] { return rt::Value(month(numberField(t, "MIES_KONC"))); }, "", 0},
        {disp("   Rok    ; kon`cowy  "), [&t] { return rt::Value(yearNameOfCode(numberField(t, "ROK_KONC"))); }, "", 0},
    };

    // The entry window over the bottom window, with the line's separators.
    auto runLine = [&](ComponentDraft& d, int row, bool append) {
        bool written = false;
        {
            FamilyWindow entry(1, 19, 3, 21, 76, "", 35);
            for (int c : {10, 24, 37, 50, 63}) ui::port::put(20, c, "\xB3");
            written = entryLine(d, row, 5, key, append);
        }
        if (written) tellMonthByMonthStart(key);
        return written;
    };
    // After an action the key that started it must not be seen again.
    auto settle = [] {
        tui::putKey(' ');
        ui::port::clearKeyboard();
    };
    auto commonEnd = [&] {
        settle();
        return static_cast<int>(tui::BrowseContinue);
    };

    // OBSLUGA: the browse's keys.
    tui::dbEdit(b, [&](int mode, int) -> int {
        sayName(t, 20, 19);
        if (mode != tui::BrowseException) return tui::BrowseContinue;
        int k = tui::lastKey();
        if (k == key::Esc || k == key::CtrlW) return tui::BrowseAbort;
        if (k == key::Ins) {
            StatusShown blank(0);
            if (!family::screen::decide(true, disp("Czy dodac` nowy skl`adnik algorytmu ?"))) return commonEnd();
            ComponentDraft d;
            d.rp = d.rk = rt::Value(yearNames()[0]);
            if (runLine(d, 20, true)) {
                // The new row is the box's last: walk down to it from the
                // first, so the rows before it stay in view.
                uint32_t added = t.recNo();
                b.goTop();
                for (size_t i = 0; i < 10000 && t.recNo() != added && !t.eof(); ++i) b.down();
            }
            settle();
            return tui::BrowseRefresh;
        }
        if (k == key::Enter) {
            if (b.isEmpty()) {
                family::screen::message(disp("Brak skl`adniko`w algorytmu - edycja niemox`liwa !"));
                ui::port::clearKeyboard();
                return tui::BrowseContinue;
            }
            int row = b.screenRow();
            StatusShown blank(0);
            if (!family::screen::decide(true, disp("Czy dokonac` edycji skl`adnika algorytmu ?"))) return commonEnd();
            ComponentDraft d;
            d.zn = rt::Value(t.textOr("ZNAK"));
            d.skr = rt::Value(componentShortText(t.textOr("KOD"), t.textOr("S_LUB_L")));
            d.skr.asText().resize(11, ' ');
            d.mp = rt::Value(numberField(t, "MIES_POCZ"));
            d.rp = rt::Value(yearNameOfCode(numberField(t, "ROK_POCZ")));
            d.mk = rt::Value(numberField(t, "MIES_KONC"));
            d.rk = rt::Value(yearNameOfCode(numberField(t, "ROK_KONC")));
            d.kod = t.textOr("KOD");
            runLine(d, row, false);
            settle();
            return tui::BrowseRefresh;
        }
        if (k == key::Del) {
            if (b.isEmpty()) {
                family::screen::message(disp("Brak skl`adniko`w algorytmu - operacja usunie`cia niemox`liwa !"));
                return tui::BrowseContinue;
            }
            bool yes;
            {
                StatusShown blank(0);
                yes = family::screen::decide(false, disp("Czy usuna`c` skl`adnik algorytmu ?"));
            }
            if (!yes) return commonEnd();
            deleteComponent(t);
            settle();
            return tui::BrowseRefresh;
        }
        if (k == key::F9) {
            recordLabels(s, kindText);
            return commonEnd();
        }
        ui::port::clearKeyboard();
        return tui::BrowseContinue;
    });
    ui::port::clearKeyboard();
}

}  // namespace algorithms::editor
