#pragma once
// The box catalogues of the algorithm editor: for each set of form
// editions, the forms and boxes that may carry an algorithm, their labels
// and wording, and the codes that make each box's key in ALGORYTM.
//
// A catalogue is data: a numbered table of description lines, the entries
// of its top menu and a box menu per form that has one.  One engine turns
// it into menu rows and keys, so the screens and the conversion of old
// algorithm sets read the same catalogue.  Texts are kept in the stored
// notation (a base letter followed by a backquote) and converted for the
// screen when rows are built.
//
// Reading a catalogue:
//   for (const Catalogue* c : catalogues())            // the five sets
//     for (const BoxKey& k : boxKeys(*c))               // every box x kind
//       use(k.key, k.formCode, k.boxCode, k.subCode, k.kind);

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace algorithms::editor {

// Which code array of the box menu a form's box codes sit in; it also
// decides whether the box code goes into the key.
enum class CodeArray { Kody4, Kody11, Kody8a, KodyN };

// One box of a box menu: its code in the key, the label's own part and its
// description lines (numbers in the catalogue's table), one menu row each.
struct BoxDef {
    int code;
    std::string name;
    std::vector<int> lines;
};

// How a menu's labels are made: prefix + name + suffix, padded with blanks
// to `width` (so that the descriptions of a form start in one column).
struct LabelStyle {
    std::string prefix;
    std::string suffix;
    size_t width = 0;
    std::string label(const std::string& name) const;
};

struct BoxMenuDef {
    int formCode;
    CodeArray array;
    LabelStyle style;
    std::vector<BoxDef> boxes;
    // The menu's width is measured over rows 1..measureLast (0: all rows);
    // longer rows below are shown cut to it.
    int measureLast = 0;
};

// A top-menu entry: a form with a box menu, or (older sets) a box itself.
struct EntryDef {
    std::vector<int> lines;
    int formCode;
};

struct Catalogue {
    std::string entryName;                    // the function the menu calls: "AKT_ALG_21"
    std::string editionSet;                   // "2021", "2020 A", ...
    std::map<int, std::string> descriptions;  // stored notation
    std::vector<EntryDef> entries;
    int visibleRows = 0;  // top-menu rows shown at once
    std::vector<BoxMenuDef> boxMenus;

    // A description line in display form ("" for a number with no line).
    std::string line(int number) const;
    const BoxMenuDef* boxMenuOf(int formCode) const;
};

// The five catalogues, newest first; one by its entry function's name.
const std::vector<const Catalogue*>& catalogues();
const Catalogue* findCatalogue(std::string_view entryName);

// ---- menu rows ---------------------------------------------------------------

// A row of a menu in display form: a first row (label and first line,
// selectable, with its code) or a continuation row (blanks as wide as the
// label, then the next line; not selectable; code 0).
struct MenuRow {
    std::string text;
    bool selectable = false;
    int code = 0;
    int box = -1;  // index of the box or entry the row belongs to
};

std::vector<MenuRow> topRows(const Catalogue& c);
std::vector<MenuRow> boxRows(const Catalogue& c, const BoxMenuDef& m);
// The width of a menu: its longest row among rows 1..last (0: all).
int menuWidth(const std::vector<MenuRow>& rows, int last = 0);
// MAX_SZER: the greatest length among texts[from..to] (1-based, inclusive);
// 0 for an empty range.
int maxWidth(const std::vector<std::string>& texts, int from, int to);

// ---- the sub-positions of PIT-11 box E4 ------------------------------------

constexpr int kPit11 = 50;
constexpr int kBoxE4 = 56;

struct SubPositionDef {
    std::string label;       // "E4.1 ", "E4.2. ", ...
    std::vector<int> lines;  // description numbers
    int code;
};
const std::vector<SubPositionDef>& e4SubPositions();
// The sub-position menu's rows (the label's width of blanks on continuation
// rows is six, as wide as the dotted labels).
std::vector<MenuRow> subPositionRows(const Catalogue& c);
// Whether a form and box lead to the sub-position menu.
constexpr bool hasSubPositions(int formCode, int boxCode) { return formCode == kPit11 && boxCode == kBoxE4; }

// ---- column kinds and keys -----------------------------------------------------

// The nine column kinds' names (stored notation), 1..9.
const std::array<std::string, 9>& kindNames();
// The menu row of kind k in display form: "/k/ " and the name.
std::string kindRow(const Catalogue& c, int k);

using KindSet = std::array<bool, 9>;  // [k - 1]: kind k can be chosen

// The kinds a box offers, by one table for every catalogue: the form code,
// the box code when the form has a box menu, the E4 sub-position's code.
KindSet selectableKinds(int formCode, std::optional<int> boxCode, std::optional<int> subCode = std::nullopt);

// The box key of ALGORYTM (seven characters): the form code right-aligned
// in two places, the box code and the sub-position code in decimal, the
// column kind; padded with blanks, cut to seven.
std::string boxKey(int formCode, std::optional<int> boxCode, std::optional<int> subCode, int kind);

// Every key a catalogue offers, with the choices that lead to it.
struct BoxKey {
    std::string key;
    int formCode = 0;
    std::optional<int> boxCode;
    std::optional<int> subCode;
    int kind = 0;
    std::string entryText;  // the top-menu row, display form
    std::string boxText;    // the box row ("" for an entry that is a box)
    std::string subText;    // the sub-position row ("" for none)
};
std::vector<BoxKey> boxKeys(const Catalogue& c);

}  // namespace algorithms::editor
