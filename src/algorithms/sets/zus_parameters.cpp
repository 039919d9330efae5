// LOAD_KOD: the parameters of the social-insurance declarations ZUS S-8
// and ZUS S-9 that the family prepares (dictionary entries and payroll
// items), kept in "podat.zus", taken over from the older "zas.zus" while
// "podat.zus" does not exist yet.  OPER_MENU is its pick list's key
// handler; KOD_DNI the legacy numbering of the third table.

#include <filesystem>

#include "algorithms/sets/algorithm_sets.h"
#include "algorithms/sets/sets.h"
#include "db/work_areas.h"
#include "family/screen/dictionaries.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/family_windows.h"
#include "family/screen/status_line.h"
#include "family/table_sets.h"
#include "family/text_helpers.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/memfile.h"
#include "rt/path.h"
#include "rt/vars.h"
#include "tui/keys.h"
#include "tui/ui/list_box.h"
#include "tui/ui/palette.h"

namespace algorithms::sets {

namespace {

namespace key = tui::key;

// The number of labels must equal ZusCodes::kRows for the same table, because listRow picks a
// label by row number without checking the range.
struct ParamTable {
    const char* heading;
    int labelWidth;
    std::vector<const char*> labels;
};

// The order here is part of the file format: a row's position makes the name its code is stored
// under, so the third label of table 2 belongs to "zsp_pl3". Inserting or moving a label would
// attach codes already saved to the wrong rows; a new table or row also needs kRows and kPrefix
// changed.
const ParamTable kTables[5] = {
    {"1. Wskazanie sl`owniko`w (dotyczy tylko ZUS S-8)",
     50,
     {"Rodzaj zatrudnienia (prac/uczen`/chal`upnik)", "Wymiar czasu pracy", "Stopien` pokrewien`stwa"}},
    {"2. ZASIL`KI - wskazanie wg danych pl`acowych",
     40,
     {"Zasil`ek chorobowy (ZUS)", "Zasil`ek opiekun`czy", "Zasil`ek porodowy", "Zasil`ek macierzyn`ski",
      "Zasil`ek wychowawczy", "Zasil`ek wyro`wnawczy", "S`wiadczenie rehabilit.", "Zasil`ek rodzinny",
      "Zasil`ek piele`gnacyjny", "Wynagrodzenie za chorobe`", "Zasil`ek pogrzebowy", "Zasil`ek inny_1",
      "Zasil`ek inny_2", "Wynagr. za chorobe` szpital.", "Zasil`ek chor. (ZUS) szpit.", "Zasil`ek chor. (ZUS) zwoln."}},
    {"3. LICZBA DNI/ZASIL`KO`W - wskazanie wg danych pl`acowych",
     45,
     {"Liczba dni chorob. (ZUS)", "Liczba dni opiekun`czego", "Liczba dni macierzyn`.",
      "Liczba dni wynagrodz. za chorobe`", "Liczba dni wynagrodz. za chor.szpit.", "Liczba dni chor. (ZUS) szpit.",
      "Liczba dni chorob.(ZUS) zwol.", "Liczba zasil`ko`w rodzinnych", "Liczba dni wyro`wnawczego",
      "Liczba zasil`ko`w piele`gnacyjnych"}},
    {"4. DANE O SKL`ADKACH DLA ZUS S-8 - wg danych pl`acowych",
     49,
     {"Podstawa wymiaru skl`adki ZUS", "Stopa % skl`adki na ubezpieczenie spol`eczne",
      "Stopa % skl`adki na Fundusz Pracy", "Stopa % skl`adki na Fun.Gwar.S`wiad.Prac.",
      "Indywidualna stopa % skl`. na ubezp. spol`.", "Indywidualna stopa % skl`. na Fundusz Pracy",
      "Indywidualna stopa % skl`. na F.G.S`.P.", "Kwota skl`adek na ubezpieczenie spol`eczne",
      "Kwota skl`adek na Fundusz Pracy", "Kwota skl`adek na Fundusz Gwar.S`wiad.Prac.",
      "Kwota wypl`aconych s`wiadczen`"}},
    {"5. DANE O SKL`ADKACH DLA ZUS S-9 - wg danych pl`acowych",
     49,
     {"> ZUS:   Podstawa wymiaru skl`adki ZUS nr 1 ", ">                 Stopa % skl`adki ZUS nr 1 ",
      ">        Podstawa wymiaru skl`adki ZUS nr 2 ", ">                 Stopa % skl`adki ZUS nr 2 ",
      ">        Podstawa wymiaru skl`adki ZUS nr 3 ", ">                 Stopa % skl`adki ZUS nr 3 ",
      "> FP:    Podstawa wymiaru skl`adki na FP nr 1 ", ">                 Stopa % skl`adki na FP nr 1 ",
      ">        Podstawa wymiaru skl`adki na FP nr 2 ", ">                 Stopa % skl`adki na FP nr 2 ",
      "> FGS`P:  Podstawa wymiaru skl`adki na FGS`P nr 1 ", ">                 Stopa % skl`adki na FGS`P nr 1",
      ">        Podstawa wymiaru na FGS`P skl`adki nr 2 ", ">                 Stopa % skl`adki na FGS`P nr 2"}},
};

std::string disp(const std::string& stored) { return rt::fromBackquote(stored); }

// The text of a stored variable of a name (any case); nullopt when the
// file has none or it is not a text.
std::optional<std::string> textOf(const std::vector<rt::SavedVariable>& vars, const std::string& name) {
    // Only the stored name is lowered, so the caller must pass the wanted name in lower case. The
    // first variable of that name decides, even when it holds no text.
    for (const auto& v : vars)
        if (rt::lower852(v.name) == name) return v.value.isText() ? std::optional(v.value.asText()) : std::nullopt;
    return std::nullopt;
}

// The error_code form makes a path that cannot be examined count as absent instead of throwing; a
// directory of that name is absent too.
bool exists(const std::string& host) {
    std::error_code ec;
    return !host.empty() && std::filesystem::is_regular_file(host, ec);
}

// A path that cannot be worked out becomes an empty text, which exists() takes for a missing file,
// so the editor still opens, with empty cells.
std::string hostOf(const char* fileName) {
    try {
        std::string dos = specPath(fileName);
        return dos.empty() ? std::string() : rt::Path::toHost(dos);
    } catch (const rt::Error&) {
        return std::string();
    }
}

// The pointer holds only while the variable keeps its array, so callers fetch it just before use
// and do not store it.
const rt::Array* arrayVar(const char* name) {
    const rt::Value* v = rt::vars().find(name);
    return v && v->isArray() ? &v->asArray() : nullptr;
}

// The index counts from 0. A null array, an index past the end or an element that is not text all
// give "", which lets shownValue read two arrays that may differ in length.
std::string cell(const rt::Array* a, size_t i) {
    return a && i < a->size() && (*a)[i].isText() ? (*a)[i].asText() : std::string();
}

int dictionaryWidth() {
    const rt::Value* v = rt::vars().find("len_slow");
    return v && v->isNumber() && v->asNum() > 0 ? static_cast<int>(v->asNum()) : 10;
}

// What a cell shows beside its label: the dictionary entry's abbreviation
// or the item's, blanks when the code finds nothing.
std::string shownValue(int table, const std::string& code) {
    // The first table holds dictionary codes, sought exactly in the area sl; the other four hold
    // payroll item codes, found by walking dplac_kod and taking the element of dplac_skrot at the
    // same index. Codes are compared whole, so one with an extra trailing blank is not found and
    // shows as blanks.
    if (table == 0) {
        std::string blank(static_cast<size_t>(dictionaryWidth()), ' ');
        db::Table* sl = db::areas().find("sl");
        if (code.empty() || !sl) return blank;
        return sl->seek(rt::Value(code), false) && !sl->eof() ? disp(sl->textOr("SKROT")) : blank;
    }
    const rt::Array* kod = arrayVar("dplac_kod");
    const rt::Array* skrot = arrayVar("dplac_skrot");
    if (!code.empty() && kod)
        for (size_t i = 0; i < kod->size(); ++i)
            if (cell(kod, i) == code) return rt::fromBackquoteColumn(cell(skrot, i), 11);
    return std::string(11, ' ');
}

// The widths are tuned to the list in zusParameters, columns 9 to 71, or 63 characters: 50 + 3 +
// 10 for table 1 with the default dictionary width, and 49 + 3 + 11 for tables 4 and 5.
std::string listRow(int table, int row, const std::string& shown) {
    return family::fitToWidth(disp(kTables[table].labels[static_cast<size_t>(row)]), kTables[table].labelWidth) +
           " - " + shown;
}

}  // namespace

// Every table gets its full number of empty cells at once. Loading, saving and the editor index
// the cells without a range check, so the sizes must never change afterwards.
ZusCodes::ZusCodes() {
    for (int t = 0; t < 5; ++t) table[t].assign(static_cast<size_t>(kRows[t]), std::string());
}

// Only rows 3 to 7 are renumbered: row 5 gives kMiddle[2], which is 14, while rows 2 and 8 come
// back as they are.
int legacyDayNumber(int row) {
    static const int kMiddle[] = {4, 10, 14, 15, 16};
    return row < 3 || row > 7 ? row : kMiddle[row - 3];
}

ZusCodes loadZusCodes(const std::string& podatHost, const std::string& zasHost, std::string* damaged) {
    ZusCodes c;
    // Settled before the try, so that the handler can name the file that failed. A damaged
    // "podat.zus" does not fall back to "zas.zus".
    const bool podat = exists(podatHost);
    try {
        if (podat) {
            auto vars = rt::readSavedVariablesFile(podatHost);
            for (int t = 0; t < 5; ++t)
                for (int r = 1; r <= ZusCodes::kRows[t]; ++r)
                    c.table[t][static_cast<size_t>(r - 1)] =
                        textOf(vars, ZusCodes::kPrefix[t] + std::to_string(r)).value_or(std::string());
        } else if (exists(zasHost)) {
            auto vars = rt::readSavedVariablesFile(zasHost);
            for (int r = 1; r <= 16; ++r)
                c.table[1][static_cast<size_t>(r - 1)] = textOf(vars, "zsx_pl" + std::to_string(r)).value_or("");
            // The old numbers serve only to find the old names: row 5 is read from "zsx_dni14"
            // into table[2][4], and saveZusCodes will write it as "zsp_dni5".
            for (int r = 1; r <= 10; ++r)
                c.table[2][static_cast<size_t>(r - 1)] =
                    textOf(vars, "zsx_dni" + std::to_string(legacyDayNumber(r))).value_or("");
        }
    } catch (const rt::Error&) {
        // A damaged file is refused whole: the editor starts empty, and the
        // user, told so, may still leave without overwriting it.
        if (damaged) *damaged = podat ? "podat.zus" : "zas.zus";
        return ZusCodes();
    }
    return c;
}

void saveZusCodes(const ZusCodes& codes, const std::string& podatHost) {
    std::vector<rt::SavedVariable> vars;
    // Names are built exactly as loadZusCodes looks for them, with rows counted from 1. Empty
    // cells are written too, as empty texts.
    for (int t = 0; t < 5; ++t)
        for (int r = 1; r <= ZusCodes::kRows[t]; ++r)
            vars.push_back(
                {ZusCodes::kPrefix[t] + std::to_string(r), rt::Value(codes.table[t][static_cast<size_t>(r - 1)])});
    rt::writeSavedVariablesFile(podatHost, vars);
}

// Edits change only `codes` and its displayed twin `shown`; the file is touched once, after the
// final question. The outer loop runs once for each table visited, the inner one once for each
// cell picked or wiped.
void zusParameters() {
    const std::string podat = hostOf("podat.zus");
    std::string damaged;
    ZusCodes codes = loadZusCodes(podat, hostOf("zas.zus"), &damaged);
    if (!damaged.empty())
        family::screen::message({disp("Plik " + damaged + " jest uszkodzony: parametry sa` puste."),
                                 disp("Odpowiedz Nie na pytanie o zapis, by go nie zasta`pic`.")},
                                true, 0, 0, 37);
    db::AreaGuard keepArea;
    family::screen::FamilyWindow main(2, 0, 0, 22, 79, "Parametry deklaracji ZUS S-8 i ZUS S-9", 32);
    family::TableSet dictionary("SLOWNIK", "E");
    if (!dictionary.isOpen()) return;

    // Filled after the dictionary is opened, since shownValue looks for the first table's
    // abbreviations in the area sl. Whoever changes a code must renew the text at the same place
    // here.
    std::vector<std::string> shown[5];
    for (int t = 0; t < 5; ++t)
        for (const std::string& code : codes.table[t]) shown[t].push_back(shownValue(t, code));

    ui::SetGuard colours(36);
    family::screen::showStatus(disp("Enter-wybo`r, 1..5-nr tabeli, ") + "\x1B/\x1A" +
                               disp(" - poprz./nast. tabela,Del-kasowanie, Esc-koniec"));
    // The table number counts from 1, as on the keys 1 to 5; -1 ends the outer loop.
    int nr = 1;
    while (nr >= 1 && nr <= 5) {
        const int t = nr - 1;
        family::screen::openFamilyWindow(2, 4, 8, 20, 72, family::centredText(disp(kTables[t].heading), 76), 36);
        int start = 1;
        bool leave = false, next = false, prev = false, wipe = false;
        int newNr = 0;
        for (;;) {
            ui::ListSpec s;
            for (int r = 0; r < ZusCodes::kRows[t]; ++r)
                s.items.push_back(listRow(t, r, shown[t][static_cast<size_t>(r)]));
            s.top = 6;
            s.left = 9;
            s.bottom = 19;
            s.right = 71;
            s.start = start;
            s.set = 36;
            s.typedSearch = false;
            // Del ends the list with a row picked, just as Enter does, and only this flag tells
            // them apart. Left set from the previous round, it would make the next Enter clear a
            // cell. The other flags come with 0, which leaves the inner loop, so they need no
            // reset here.
            wipe = false;
            // OPER_MENU: the keys that end the list or pick the row.
            s.onKey = [&](int k, int) -> int {
                if (k == key::Enter) return 1;
                if (k == key::Esc || k == key::CtrlW) return leave = true, 0;
                if (k == key::Right) return next = true, 0;
                if (k == key::Left) return prev = true, 0;
                if (k >= '1' && k <= '5') return newNr = k - '0', 0;
                if (k == key::Del) return wipe = true, 1;
                return -1;
            };
            int chosen = ui::runList(s);
            if (chosen == 0) {
                // Left on table 1 and Right on table 5 match no branch, so the number stays and
                // the same table is opened again from its first row.
                if (prev && nr > 1) --nr;
                else if (next && nr < 5) ++nr;
                else if (newNr != 0) nr = newNr;
                else if (leave) nr = -1;
                break;
            }
            const size_t r = static_cast<size_t>(chosen - 1);
            if (wipe) {
                codes.table[t][r].clear();
                // The blanks have the same width that shownValue gives for a code it cannot find.
                shown[t][r] = t == 0 ? std::string(static_cast<size_t>(dictionaryWidth()), ' ') : std::string(11, ' ');
            } else if (t == 0) {
                db::areas().select("sl");
                codes.table[t][r] = family::screen::pickDictionaryEntry(11, 50);
                shown[t][r] = shownValue(t, codes.table[t][r]);
            } else {
                int n = family::screen::pickPayrollItem(7, std::string());
                const rt::Array* kod = arrayVar("dplac_kod");
                // The picker's number counts from 1, so 3 means element 2 of dplac_kod. Zero, a
                // negative number or one past the end leaves the cell unchanged.
                if (n > 0 && kod && static_cast<size_t>(n) <= kod->size()) {
                    codes.table[t][r] = cell(kod, static_cast<size_t>(n - 1));
                    shown[t][r] = shownValue(t, codes.table[t][r]);
                }
            }
            // The highlight moves on to the next row after each action, so a table can be filled
            // from top to bottom; in table 2, row 5 leads to 6 and row 16 back to 1.
            start = chosen == ZusCodes::kRows[t] ? 1 : chosen + 1;
        }
    }
    family::screen::restoreStatus();
    // Asked at each normal end of the editor, whether or not anything was changed.
    if (family::screen::decide(true, disp("Czy zapisac` zmiany ?"))) {
        try {
            saveZusCodes(codes, podat);
        } catch (const rt::Error&) {
            family::screen::message(disp("Nie mox`na zapisac` pliku podat.zus."), 37);
        }
    }
}

void registerZusParameters(rt::Functions& f) {
    // LOAD_KOD(): the menu entry, the editor of the parameters.
    f.add("LOAD_KOD", [](rt::Args&) -> rt::Value {
        zusParameters();
        return rt::Value();
    });
    // KOD_DNI(row): the legacy number of a row of the third table.
    f.add("KOD_DNI", [](rt::Args& a) -> rt::Value {
        // A missing or non-numeric row becomes 0, which legacyDayNumber returns unchanged.
        return rt::Value(legacyDayNumber(a.passed(0) && a[0].isNumber() ? static_cast<int>(a[0].asNum()) : 0));
    });
}

void registerSets(rt::Functions& f) {
    registerSaveDialog(f);
    registerArchiveScreen(f);
    registerZusParameters(f);
}

}  // namespace algorithms::sets
