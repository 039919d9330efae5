#pragma once
// The algorithm editor: the chain of modal screens that an entry function
// runs over one catalogue (top menu, box menu, E4 sub-positions, column
// kinds, the component browse of one box key and its entry line), and the
// checks of one component that the entry line makes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "algorithms/editor/catalogue.h"
#include "rt/functions.h"
#include "rt/value.h"

namespace algorithms::editor {

// What the user has chosen on the way down the menus.  The screens pass it
// down by reference; each screen leaves its own choice in it.
struct EditorSession {
    explicit EditorSession(const Catalogue& c) : cat(c), top(topRows(c)) {}

    const Catalogue& cat;
    std::vector<MenuRow> top;
    int topChoice = 0;                 // 1-based row of `top`
    const BoxMenuDef* menu = nullptr;  // the chosen form's box menu
    std::vector<MenuRow> boxes;
    int boxChoice = 0;           // 1-based row of `boxes`, 0 for none
    std::optional<int> subCode;  // the E4 sub-position chosen
    std::string subText;
    int kind = 0;

    int formCode() const { return top[static_cast<size_t>(topChoice - 1)].code; }
    std::optional<int> boxCode() const;
    std::string key() const { return boxKey(formCode(), boxCode(), subCode, kind); }
    const std::string& topText() const { return top[static_cast<size_t>(topChoice - 1)].text; }
    std::string boxText() const;
};

// The entry function of a catalogue (AKT_ALG_21 and its sisters): the lock
// check, the exclusive open of ALGORYTM, the menus, and the pack and close
// when the user leaves.
void runEditor(const Catalogue& cat);

// Where a menu of `width` characters stands when its frame should end in
// column rightEdge + 1: the list's first column and its width.  A menu too
// wide for that keeps its frame on the screen, as far right as it needs,
// and its rows are cut to what the screen holds.
struct MenuPlace {
    int left = 0;
    int width = 0;
};
MenuPlace placeMenu(int width, int rightEdge);

// The menus below the top menu (PODOPCJE, the E4 sub-positions and
// WYBOR_KOLUMNY) and the component browse of one key (EDYCJA_ALG).
void boxMenu(EditorSession& s);
void columnKindMenu(EditorSession& s);
void componentBrowse(EditorSession& s);

// A pick list of the editor: K_ACHOICE's keys (Esc leaves with 0, Enter
// takes the highlighted row, any other key moves); the chosen row or 0.
int pickRow(const std::vector<MenuRow>& rows, int top, int left, int bottom, int right, int start);

// ---- one component -------------------------------------------------------------

// The three year names in code order (previous year, working year, two
// years back), display form, ten characters each.
const std::vector<std::string>& yearNames();
// WARTOSC_ROKU: the relative year of a name (0, 1, -1), 9 for any other
// text; a name matches when the text begins with it.
int relativeYear(std::string_view name);
// The stored year code of a relative year (-1 is stored as 2).
constexpr int yearCode(int relative) { return relative == -1 ? 2 : relative; }
// The name of a stored year code (codes outside 0..2 give the first).
const std::string& yearNameOfCode(int code);

// The six fields of the entry line, as the user edits them.
struct ComponentDraft {
    rt::Value zn = rt::Value(std::string("+"));
    rt::Value skr = rt::Value(std::string(11, ' '));
    rt::Value mp = rt::Value(1);
    rt::Value rp;
    rt::Value mk = rt::Value(12);
    rt::Value rk;
    // The code of the row being changed ("" for a new row): among items of
    // one abbreviation the row keeps its own until another is picked.
    std::string kod;
};
// The fields of the line in order; the number is the field's place.
enum class LineField { None = 0, Sign = 1, Item = 2, FirstMonth = 3, FirstYear = 4, LastMonth = 5, LastYear = 6 };
// The first field whose check refuses the draft (the item's text aside),
// LineField::None when sign, months, years and period all hold.
LineField lineFault(const ComponentDraft& d);

// What the final text of the abbreviation field stands for.
struct CatalogueItem {
    std::string kod;
    std::string skrot;  // display form
};
struct Resolved {
    bool ok = false;
    bool number = false;
    std::string kod;   // the item's code; two blanks for a number
    std::string text;  // s_lub_l: the text trimmed
};
// Digits only: a number.  Otherwise the item whose abbreviation is the
// text (the picked one first, when the pick is one of them), else the first
// whose abbreviation begins with it, in the order given; an empty text or
// one that no abbreviation begins with is refused.
Resolved resolveEntry(std::string_view text, const std::vector<CatalogueItem>& items,
                      const std::optional<std::string>& pickedKod);

// What the entry line does with a resolved entry before it writes it.  A
// row of digits is valued as the number whatever its code, and a number is
// added whatever its sign, so the line stores only what will be computed
// as it shows.
enum class EntryCheck {
    Write,         // written as resolved
    NumberOrItem,  // digits that are also an item's abbreviation: the clerk is asked which
    DigitsItem,    // the item of an all-digits abbreviation meant: refused
    SignOfNumber,  // a number with the sign "-": refused
};
// `pickedNow` the item the picker gave in this line, if any (a pick of the
// item whose abbreviation the digits are means the item); `numberMeant`
// once the clerk said the digits are the number.
EntryCheck checkEntry(std::string_view sign, const Resolved& r, const std::vector<CatalogueItem>& items,
                      const std::optional<std::string>& pickedNow, bool numberMeant);
// The item whose abbreviation is `text` (both trimmed); null for none.
const CatalogueItem* itemAbbreviated(std::string_view text, const std::vector<CatalogueItem>& items);

// DOPIS_EDYCJA: the entry line on screen row `row` from column `col`;
// writes the current row of `algorytm` (a new one when `append`) under
// `key` and answers true, or answers false after Esc.  `algorytm` is
// selected on return.
bool entryLine(ComponentDraft& d, int row, int col, const std::string& key, bool append);

// The table was changed and not yet saved as a set: the marker beside it
// and the session's `modyfikacja` (unsaved_edits.h).
void markModified();

// The rows of ALGORYTM (the current work area) that compute other than
// they seem to say (algorithms/table_notices.h), in one notice when the
// editor of `cat` opens the table, each row's box named by the labels of
// `cat` where it offers it; nothing where every row computes as it reads.
void tellStoredRows(const Catalogue& cat);
// After a row of `key` was written: a box read month by month whose rows
// start in different months is named, with how to keep its months.
void tellMonthByMonthStart(const std::string& key);

// SKR_LICZ: the eleven characters that stand for a component: the number
// itself (digits, whatever the code), the item's abbreviation, or blanks
// for an item not in the catalogue.
std::string componentShortText(std::string_view kod, std::string_view sLubL);

// The functions of the editor reached by name: the five entry functions,
// and K_ACHOICE, MAX_SZER, _RAMKA, WARTOSC_ROKU, SKR_LICZ.
void registerEditor(rt::Functions& f);

}  // namespace algorithms::editor
