/*
 * Runs the program's menu and everything started from it. runMainLoop draws the background and
 * enters runLevel, which calls itself through act for submenus and passes a true result up through
 * all levels when the user leaves. A chosen function goes through callFromMenu, which puts the
 * open menus back on the screen afterwards, and runMenuCall, which restores colours and cursor and
 * reports errors. Typing a letter in a menu leads to the same runMenuCall by way of quickEntry.
 * The program name, background block and end hook sit in one LoopState shared by these functions.
 */
#include "family/screen/main_loop.h"

#include <algorithm>

#include "family/screen/args.h"
#include "family/screen/employee_pickers.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/family_windows.h"
#include "family/screen/lock_check.h"
#include "family/screen/register_family_screen.h"
#include "family/screen/status_line.h"
#include "family/table_sets.h"
#include "rt/error.h"
#include "rt/program_end.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "tui/keyboard.h"
#include "tui/keys.h"
#include "tui/read.h"
#include "tui/screen.h"
#include "tui/start.h"
#include "tui/ui/box_text.h"
#include "tui/ui/list_box.h"
#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"
#include "tui/ui/window.h"

namespace family {

// The title arrives in stored notation; the display form is both kept and handed to the screen
// port.
void TFontEkran::open(std::string_view title) {
    title_ = rt::fromBackquote(title);
    ui::port::setTitle(title_);
}

namespace screen {

namespace key = tui::key;

namespace {

struct LoopState {
    std::string program;
    rt::Value background;
    std::function<void()> endHook;
    bool nationalLetters = false;
};

LoopState& loop() {
    static LoopState s;
    return s;
}

const char* kMenuStatus = "Enter-Wybo`r  Esc-Powro`t  lub wpisz nazwe` funkcji (np. PIT11_27) i Enter";

// Any background value that is not a code block, an unset one included, gives the standard screen.
void drawBackground() {
    LoopState& s = loop();
    if (s.background.isBlock()) {
        rt::Args none;
        s.background.asBlock()->call(none);
    } else {
        drawMainBackground();
    }
}

// Runs what the menu calls and paints the main screen afresh, keeping the
// menus that were open: their boxes are part of the desktop rows as they
// stood before the call (the header and the status line are drawn new).
template <class Call>
void callFromMenu(Call&& call) {
    // Rows 1 to 23 are saved before the call and put back after the background, which would
    // otherwise paint over the open menus. Row 0 is left out, so a working date changed by the
    // call shows in the header at once.
    const std::string desktop = tui::screen().save(1, 0, 23, 79);
    call();
    drawBackground();
    tui::screen().restore(1, 0, 23, 79, desktop);
}

// Digits are left out: they can stand inside a function name but do not open the entry window.
bool isQuickKey(int k) { return (k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z') || k == '_'; }

std::string itemText(const MenuEntry& e) {
    std::string t = " " + disp(e.label) + (e.children.empty() ? " " : " \x10");
    return t;
}

// Runs one level of the menu at (top, left).  Returns true when the user
// asked to leave the program.
bool runLevel(const std::vector<MenuEntry>& entries, int top, int left, int depth);

// True means leave the program, and every runLevel above passes it on. A call text that cannot be
// parsed does nothing, and the menu carries on.
bool act(const MenuEntry& e, int row, int col, int depth) {
    if (e.internal == "KONIEC") return decide(false, disp("Czy zakon`czyc` prace` z programem ?"));
    if (e.internal == "ZAKRES") {
        chooseRange();
        return false;
    }
    if (!e.children.empty()) return runLevel(e.children, row, col, depth + 1);
    auto q = parseQuickCall(e.call);
    if (q) callFromMenu([&] { runMenuCall(q->name, std::move(q->args)); });
    return false;
}

bool runLevel(const std::vector<MenuEntry>& entries, int top, int left, int depth) {
    std::vector<std::string> items;
    int width = 10;
    for (const auto& e : entries) {
        items.push_back(itemText(e));
        width = std::max(width, static_cast<int>(items.back().size()));
    }
    int n = static_cast<int>(items.size());
    // The frame's last row is top + height + 1, so it never goes below row 22: with top 2 and 30
    // entries, height is 19 and the frame ends at 22.
    int height = std::min(n, 21 - top);
    if (height < 1) {
        top = 2;
        height = std::min(n, 19);
    }
    // Keeps the right border at column 78 or less: a box of width 20 asked for at column 70 moves
    // to 57, and its border falls on 57 + 20 + 1 = 78.
    left = std::clamp(left, 0, 77 - width);
    int current = 1;
    for (;;) {
        // The window is opened anew on each turn and closed at its end, while `current` lives
        // outside the loop and keeps the highlighted entry. During act the window is still open,
        // so a submenu is drawn over its parent.
        ui::SetGuard set(36);
        FamilyWindow win(depth == 0 ? -2 : -1, top, left, top + height + 1, left + width + 1, depth == 0 ? "Menu" : "",
                         36);
        ui::ListSpec spec;
        spec.items = items;
        spec.top = top + 1;
        spec.left = left + 1;
        spec.bottom = top + height;
        spec.right = left + width;
        spec.start = current;
        spec.set = 36;
        // Letters open the function-name entry here, so the list's own search by typing is
        // switched off.
        spec.typedSearch = false;
        int quickKey = 0;
        spec.onKey = [&](int k, int) {
            if (isQuickKey(k)) {
                quickKey = k;
                return 0;
            }
            if (k == key::Right) return 1;
            if (k == key::Left && depth > 0) return 0;
            return -1;
        };
        int chosen = ui::runList(spec, &current);
        // Tested before `chosen`, because the key handler answers 0 for a letter just as it does
        // for Left, and a letter must not be taken for leaving the menu.
        if (quickKey) {
            callFromMenu([&] { quickEntry(quickKey); });
            continue;
        }
        if (chosen == 0) {
            if (depth > 0) return false;
            if (decide(false, disp("Czy zakon`czyc` prace` z programem ?"))) return true;
            continue;
        }
        const MenuEntry& e = entries[chosen - 1];
        int row = top + 1 + (chosen - 1);
        // The submenu starts on the row of its entry, but no lower than 12, which leaves it at
        // least 21 - 12 = 9 rows for entries. The third entry of a menu at top 2 gives row 5.
        if (act(e, std::min(row, 12), left + width / 2 + 2, depth)) return true;
    }
}

}  // namespace

void drawMainBackground() {
    ui::SetGuard set(32);
    ui::clearDesktop(1, 32);
    std::string head =
        " " + disp("System TORVELA") + " - " + (loop().program.empty() ? std::string("") : loop().program);
    std::string right;
    if (rt::Value* v = rt::vars().find("kav_data"); v && v->isDate() && !v->asDate().empty()) {
        int y, m, d;
        v->asDate().ymd(y, m, d);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%02d.%02d.%04d ", d, m, y);
        right = disp("Data robocza: ") + buf;
    }
    std::string line = head;
    // Pads or cuts the header to the full 80 columns, so that the date can be laid over its end:
    // 14 characters of label and 11 of date start at column 55.
    line.resize(80, ' ');
    if (!right.empty() && right.size() < 40) line.replace(80 - right.size(), right.size(), right);
    ui::port::put(0, 0, line, ui::pairString(32, 11));
    // The main screen starts the status line afresh: whatever a call left
    // stacked up is of no use under the menu.
    resetStatus();
    showStatus(disp(kMenuStatus));
}

// The background is kept in the loop state because callFromMenu draws it again after every call.
// Leaving the menu only returns to the caller; ending the program is programEnd's work.
void runMainLoop(const std::string& programName, const rt::Value& background) {
    LoopState& s = loop();
    s.program = programName;
    s.background = background;
    drawBackground();
    for (;;) {
        std::vector<MenuEntry> menu = programMenu(rt::functions());
        if (runLevel(menu, 2, 2, 0)) break;
    }
}

// An uncaught break still counts as success; only an rt::Error gives false. Entry locks taken by
// the call are released when `locks` goes out of scope, after the error message has been answered.
bool runMenuCall(const std::string& name, rt::Args args) {
    EntryLockScope locks;
    ui::ColourState colours = ui::selectSet(0);
    int shape = ui::port::cursorShape();
    bool ok = true;
    // The menu's keys do not work in what it calls: a screen that reads
    // keys names its own.
    StatusGuard noMenuKeys{std::string()};
    try {
        rt::functions().call(name, args);
    } catch (const rt::Break&) {
        // a break nobody caught ends the call, nothing more
    } catch (const rt::Error& e) {
        ok = false;
        // The whole reason: a damaged file's name, record and field.
        std::vector<std::string> lines = {disp("Bl`a`d wykonania funkcji ") + name + ":"};
        for (auto& l : ui::wrapText(e.what())) lines.push_back(std::move(l));
        // The heading counts too, so at most seven lines of the reason are shown.
        if (lines.size() > 8) lines.resize(8);
        message(lines, true, 0, 0, 37);
    }
    // Input fields the call left behind are dropped, so that they do not turn up in a later read.
    tui::clearGets();
    ui::restoreColourState(colours);
    ui::port::setCursorShape(shape);
    return ok;
}

std::string readQuickEntry(int firstKey) {
    ui::SetGuard set(38);
    FamilyWindow win(-2, 19, 4, 21, 74, "Wywol`anie funkcji", 38);
    ui::port::put(20, 6, disp("Nazwa:"), ui::pairString(38, 1));
    rt::Value text(std::string(60, ' '));
    auto get = tui::Get::bind(20, 13, text, "FUNKCJA", "@S58");
    auto enh = tui::parseColourPair(ui::pairString(38, 3));
    if (enh) get->setColours(*enh, *enh);
    tui::GetList list;
    list.add(get);
    // The letter that opened this window goes back to the keyboard, so the field receives it as
    // its first character. This has to happen before readModal starts reading.
    if (firstKey) tui::putKey(firstKey);
    int shape = ui::port::cursorShape();
    ui::port::setCursorShape(tui::CursorNormal);
    tui::readModal(list);
    ui::port::setCursorShape(shape);
    // Esc gives the same empty string as a blank field, and quickEntry takes both as nothing to
    // run.
    if (tui::lastKey() == key::Esc) return std::string();
    return rt::trim(text.isText() ? text.asText() : std::string());
}

void quickEntry(int firstKey) {
    std::string typed = readQuickEntry(firstKey);
    if (typed.empty()) return;
    auto q = parseQuickCall(typed);
    // The name is checked before the call, so a mistyped one gets a hint instead of a run-time
    // error.
    if (!q || !rt::functions().exists(q->name)) {
        message({disp("Nie ma w menu funkcji ") + typed.substr(0, 40),
                 disp("Wpisz nazwe` funkcji z menu, np. PIT11_27 lub PARAM_DK(2).")},
                true, 0, 0, 37);
        return;
    }
    runMenuCall(q->name, std::move(q->args));
}

void mainScreen() {
    ui::clearDesktop(1, 32);
    ui::SetGuard set(38);
    // The start screen stays under what follows until the main screen is
    // drawn: its window is never closed, only painted over.
    ui::WindowSpec w;
    w.type = -2;
    w.top = 7;
    w.left = 15;
    w.bottom = 14;
    w.right = 64;
    w.set = 38;
    ui::openWindow(w);
    ui::port::put(9, 17, ui::centred(disp("System TORVELA"), 46), ui::boldString(38));
    ui::port::put(11, 17, ui::centred(disp("Program podatkowy - deklaracje PIT"), 46), ui::pairString(38, 1));
    ui::port::put(12, 17, ui::centred("Veltroso Dorn", 46), ui::pairString(38, 1));
    ui::port::flush();
}

// The window stays open on return, and the caller has to close it with the handle it gets. The
// flush puts the text on the screen before the loading begins.
std::string loadingWindow() {
    ui::SetGuard set(39);
    std::string h = openFamilyWindow(-2, 16, 25, 18, 54, "", 39);
    ui::port::put(17, 27, ui::centred(disp("Trwa l`adowanie danych..."), 26), ui::pairString(39, 1));
    ui::port::flush();
    return h;
}

void setProgramEndHook(std::function<void()> hook) { loop().endHook = std::move(hook); }

// Table sets and entry locks are given up before the hook is looked at, so this happens either
// way. A hook replaces the rest: the terminal shutdown and the end of the process are then left to
// it.
void programEnd() {
    closeAllSets();
    releaseEntryLocks();
    if (loop().endHook) {
        loop().endHook();
        return;
    }
    tui::shutdown();
    rt::endProgram(0);
}

void registerMainLoop(rt::Functions& f) {
    f.add("FEKRAN", [](rt::Args& a) -> rt::Value {
        // Without a second argument the background is an empty value, which gives the standard
        // screen.
        runMainLoop(text(a, 0), a.passed(1) ? a[1] : rt::Value());
        return rt::Value();
    });
    f.add("FORMATKA", [](rt::Args&) -> rt::Value {
        drawMainBackground();
        return rt::Value();
    });
    f.add("MFKONIEC", [](rt::Args&) -> rt::Value {
        programEnd();
        return rt::Value();
    });
    f.add("MAIN_SCR", [](rt::Args&) -> rt::Value {
        mainScreen();
        return rt::Value();
    });
    f.add("LAD_SCR", [](rt::Args&) -> rt::Value { return rt::Value(loadingWindow()); });
    // OKNOSTART(title): the text window's title (TFONTEKRAN's OknoStart).
    f.add("OKNOSTART", [](rt::Args& a) -> rt::Value {
        TFontEkran().open(text(a, 0));
        return rt::Value();
    });
    // E_POLZNAK(on): the national-letter mode; returns the previous one.
    f.add("E_POLZNAK", [](rt::Args& a) -> rt::Value {
        bool before = loop().nationalLetters;
        // An argument that is missing or not logical leaves the mode as it is, so the call can be
        // used just to read it.
        if (isBool(a, 0)) loop().nationalLetters = a[0].asBool();
        return rt::Value(before);
    });
}

}  // namespace screen
}  // namespace family
