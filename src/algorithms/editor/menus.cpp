// The editor's entry functions and menus: the top menu of a catalogue, the
// box menu of a form (PODOPCJE), the sub-positions of PIT-11 box E4 and the
// column-kind menu (WYBOR_KOLUMNY).

#include <algorithm>

#include "algorithms/editor/editor.h"
#include "algorithms/editor/screen_scope.h"
#include "db/work_areas.h"
#include "family/payroll.h"
#include "family/screen/family_windows.h"
#include "family/screen/lock_check.h"
#include "family/table_sets.h"
#include "rt/settings.h"
#include "rt/text.h"
#include "tui/keys.h"
#include "tui/ui/list_box.h"
#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"

namespace algorithms::editor {

namespace {

using family::screen::FamilyWindow;

constexpr int kTopRow = 4;  // the first row of the top menu
constexpr int kTopCol = 2;
constexpr int kMaxShown = 18;   // rows of a box menu shown at once
constexpr int kMaxBoxRow = 47;  // box menus hold at most this many rows

// ALGORYTM held exclusively for the editor.  Leaving packs it, so that the
// rows deleted in the browse go for good; a fault on the way out closes it
// unpacked, and the deleted rows stay hidden until the next editor packs.
class AlgorithmTable {
public:
    bool open() { return open_ = family::openSet("ALGORYTM", "E").isOk(); }
    void packAndClose() {
        if (!open_) return;
        db::areas().select("algorytm");
        db::areas().cur().pack();
        close();
    }
    ~AlgorithmTable() {
        try {
            close();
        } catch (...) {}
    }

private:
    void close() {
        if (open_) family::closeSet("ALGORYTM");
        open_ = false;
    }
    bool open_ = false;
};

// A menu row's label, the position as the form numbers it: the row's text
// up to its first blank ("1.C1" of "1.C1 Zaliczki ...", "(2)" of a top
// row), never a cut word of its description.
std::string rowLabel(const std::string& row) {
    const std::string s = rt::trimLeft(row);
    return s.substr(0, s.find(' '));
}

void subPositionMenu(EditorSession& s) {
    std::vector<MenuRow> rows = subPositionRows(s.cat);
    int shown = std::min(static_cast<int>(rows.size()), kMaxShown);
    MenuPlace p = placeMenu(menuWidth(rows), 75);
    const int y = kTopRow + 1;
    int chosen = 0;
    {
        FamilyWindow win(2, y - 2, p.left - 1, y + shown, p.left + p.width, "Wybierz pozycje` ", 36);
        chosen = pickRow(rows, y, p.left, y + shown - 1, p.left + p.width - 1, 1);
        ui::port::clearKeyboard();
    }
    if (chosen == 0) return;
    s.subCode = rows[static_cast<size_t>(chosen - 1)].code;
    s.subText = rows[static_cast<size_t>(chosen - 1)].text;
    columnKindMenu(s);
    s.subCode.reset();
    s.subText.clear();
}

}  // namespace

std::optional<int> EditorSession::boxCode() const {
    if (!menu || boxChoice < 1) return std::nullopt;
    return boxes[static_cast<size_t>(boxChoice - 1)].code;
}

std::string EditorSession::boxText() const {
    if (!menu || boxChoice < 1) return std::string();
    return boxes[static_cast<size_t>(boxChoice - 1)].text;
}

MenuPlace placeMenu(int width, int rightEdge) {
    MenuPlace p;
    p.width = std::min(width, ui::port::kCols - 2);
    p.left = std::max(1, rightEdge - width);
    if (p.left + p.width > ui::port::kCols - 1) p.left = ui::port::kCols - 1 - p.width;
    return p;
}

int pickRow(const std::vector<MenuRow>& rows, int top, int left, int bottom, int right, int start) {
    ui::ListSpec l;
    for (const MenuRow& r : rows) {
        l.items.push_back(r.text);
        l.allowed.push_back(r.selectable);
    }
    l.top = top;
    l.left = left;
    l.bottom = bottom;
    l.right = right;
    l.start = start;
    l.set = 36;
    l.typedSearch = false;
    // K_ACHOICE: Esc ends without a choice, Enter takes the row, every other
    // key is the list's to move by.
    l.onKey = [](int k, int) { return k == tui::key::Esc ? 0 : k == tui::key::Enter ? 1 : -1; };
    return ui::runList(l);
}

void boxMenu(EditorSession& s) {
    s.boxes = boxRows(s.cat, *s.menu);
    int shown = std::min(static_cast<int>(s.boxes.size()), kMaxShown);
    MenuPlace p = placeMenu(menuWidth(s.boxes, s.menu->measureLast), 77);
    const int y = kTopRow;
    FamilyWindow win(2, y - 2, p.left - 1, y + shown, p.left + p.width, "Wybierz pozycje`", 36);
    int choice = 1;
    ui::port::clearKeyboard();
    for (;;) {
        choice = pickRow(s.boxes, y, p.left, y + shown - 1, p.left + p.width - 1, choice);
        ui::port::clearKeyboard();
        if (choice == 0) break;
        s.boxChoice = choice;
        if (hasSubPositions(s.formCode(), *s.boxCode())) subPositionMenu(s);
        else if (choice <= kMaxBoxRow) columnKindMenu(s);
    }
    s.boxChoice = 0;
}

void columnKindMenu(EditorSession& s) {
    std::vector<MenuRow> rows;
    KindSet kinds = selectableKinds(s.formCode(), s.boxCode(), s.subCode);
    for (int k = 1; k <= 9; ++k) rows.push_back({kindRow(s.cat, k), kinds[static_cast<size_t>(k - 1)], k, k - 1});
    int width = menuWidth(rows);
    std::string txt = rowLabel(s.boxCode() ? s.boxText() : s.topText());
    if (s.subCode) txt += s.subText.substr(2, 3);
    const int y = 10, x = 20;
    FamilyWindow win(2, y + 1, x - 1, y + 12, x + width, "Wybierz rodzaj kolumny dla poz. " + txt, 36);
    int choice = 1;
    for (;;) {
        choice = pickRow(rows, y + 3, x, y + 11, x + width - 1, choice);
        ui::port::clearKeyboard();
        if (choice == 0) break;
        s.kind = choice;
        componentBrowse(s);
    }
    s.kind = 0;
}

void runEditor(const Catalogue& cat) {
    if (family::screen::refuseLockedEntry(3)) return;
    AlgorithmTable table;
    if (!table.open()) return;
    family::loadPayrollCatalogue(1);
    db::areas().select("algorytm");
    rt::Settings& set = rt::settings();
    set.confirm = true;
    set.deleted = true;
    set.cursor = false;
    ui::port::setCursorShape(0);
    tellStoredRows(cat);

    EditorSession s(cat);
    int width = menuWidth(s.top);
    int shown = cat.visibleRows;
    {
        ui::SetGuard colours(36);
        StatusShown status(1);
        FamilyWindow main(2, 0, 0, 22, 79, "Edycja algorytmu", 32);
        FamilyWindow frame(2, kTopRow - 2, kTopCol - 1, kTopRow + shown, kTopCol + width, "Wybierz pozycje`", 36);
        int choice = 1;
        for (;;) {
            choice = pickRow(s.top, kTopRow, kTopCol, kTopRow + shown - 1, kTopCol + width - 1, choice);
            ui::port::clearKeyboard();
            if (choice == 0) break;
            s.topChoice = choice;
            s.menu = cat.boxMenuOf(s.formCode());
            if (s.menu) boxMenu(s);
            else columnKindMenu(s);
            s.menu = nullptr;
        }
    }
    table.packAndClose();
}

}  // namespace algorithms::editor
