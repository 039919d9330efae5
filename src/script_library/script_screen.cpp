// The console's desktop, framed windows, message, choice and decision
// boxes and progress windows, by name, over the screen core shared with the
// tax program.

#include <cstdio>

#include "rt/text.h"
#include "script_library/parts.h"
#include "script_library/script_library.h"
#include "tui/screen.h"
#include "tui/ui/box_text.h"
#include "tui/ui/dialogs.h"
#include "tui/ui/loose_args.h"
#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"
#include "tui/ui/window.h"

namespace script_library {

namespace {

using ui::inum;
using ui::isBool;
using ui::isNum;
using ui::isText;

// The console's frames, character codes as the installer has always drawn
// them: a single frame, and a frame under a title bar.
const ui::FrameChars& consoleFrames() {
    // The length 8 is given by hand and must match the bytes listed. The specs of windows and
    // boxes hold the address of this static, so it has to outlive them.
    static const ui::FrameChars f{
        std::string("\x2D\xAA\x4C\x2D\x7C\x7C\x2D\x2D", 8),
        std::string("\x20\x20\x4C\x2D\x20\x3D\x7C\x7C", 8),
    };
    return f;
}

// ROZWIN, the progress windows and the copy window all open through here, so they share the
// console's frames. The returned handle is what ZWIN later takes to close a window.
std::string openConsoleWindow(int typ, int top, int left, int bottom, int right, const std::string& title, int set,
                              bool explode) {
    ui::WindowSpec w;
    w.type = typ;
    w.top = top;
    w.left = left;
    w.bottom = bottom;
    w.right = right;
    w.title = title;  // _P leaves the installer's texts as they are
    w.set = set;
    w.explode = explode;
    w.frames = &consoleFrames();
    return ui::openWindow(w);
}

// A number through the picture " 999 % " (or "999 %  "): three places, and
// stars when it does not fit, as a picture shows it.
std::string percentText(long long n, bool leadingBlank) {
    char digits[32];
    // Three places hold -99 to 999. With either blank layout the text is 7 characters wide, so a
    // new percentage covers the old one completely: 7 gives "   7 % " or "  7 %  ".
    if (n > 999 || n < -99) std::snprintf(digits, sizeof digits, "***");
    else std::snprintf(digits, sizeof digits, "%3lld", n);
    return leadingBlank ? std::string(" ") + digits + " % " : std::string(digits) + " %  ";
}

// The whole part of done / whole x scale, kept within what a screen row can
// show so a wild amount cannot overflow.
long long part(double done, double whole, double scale) {
    double v = done / whole * scale;
    // The negated comparison also catches a NaN, for which every comparison is false. Converting a
    // NaN or an out-of-range double to long long would be undefined.
    if (!(v > -1e9)) return -1000000000LL;
    if (!(v < 1e9)) return 1000000000LL;
    return static_cast<long long>(v);
}

// INITDBASE / INITPROGRES: the window of rows top..top+3, 0 % and the track.
std::string openProgress(int top) {
    // The window spans columns 10 to 70 and its track of 57 cells columns 12 to 68. updateProgress
    // draws at the same places by number, without the handle, so a change of layout has to be made
    // in both.
    std::string handle = openConsoleWindow(-2, top, 10, top + 3, 70, "", 39, false);
    ui::port::put(top, 35, percentText(0, true), ui::pairString(39, 11));
    ui::port::put(top + 2, 12, std::string(57, '-'), ui::pairString(39, 1));
    ui::port::flush();
    return handle;
}

// GODBASE / GOPROGRES: the percentage and the done part of the bar.
void updateProgress(int top, const rt::Args& a) {
    double done = ui::num(a, 0), whole = ui::num(a, 1);
    // These values stand when the whole is zero or negative, or the done part exceeds it: the work
    // then shows as complete. Otherwise 30 of 120 gives 25 % and 57 x 0.25 = 14.25, that is 14
    // cells.
    long long percent = 100, bar = 57;
    if (done <= whole && whole > 0) {
        percent = part(done, whole, 100);
        bar = part(done, whole, 57);
    }
    ui::port::put(top, 35, percentText(percent, true), ui::pairString(39, 11));
    // A negative count turned into size_t would ask for an enormous string, so nothing is drawn
    // for zero or less. The rest of the track stays as openProgress drew it.
    if (bar > 0)
        ui::port::put(top + 2, 12, std::string(static_cast<size_t>(std::min<long long>(bar, 57)), '-'),
                      ui::boldString(39));
    ui::port::flush();
}

rt::Value showMessageBox(rt::Args& a) {
    ui::MessageSpec m;
    m.frames = &consoleFrames();
    m.clipAtEdges = true;
    m.set = isNum(a, 1) ? inum(a, 1, 38) : 38;
    // Sets outside 32 to 39 fall back to 38, the same as when no number is passed.
    if (m.set < 32 || m.set > 39) m.set = 38;
    // Only a logical false as third argument turns the waiting off; a missing argument or one of
    // another type leaves it on.
    m.wait = !(isBool(a, 2) && !a[2].asBool());
    if (a.passed(0) && a[0].isArray()) {
        // The caller's array ends holding the lines as they were shown.
        m.list = true;
        for (rt::Value& e : a[0].asArray()) {
            if (!e.isText()) e = rt::Value("");
            else if (e.asText().size() > ui::kBoxWidth) e = rt::Value(ui::cut74(e.asText()));
            m.lines.push_back(e.asText());
        }
    } else if (isText(a, 0)) {
        m.lines.push_back(a[0].asText());
    } else {
        m.lines.emplace_back("Chwilowo nie okres`lone.");
    }
    return rt::Value(ui::messageBox(m));
}

// Returns the number of the chosen button, counted from 1 as the start position is. A refused
// argument gives 0, and so does a negative result of the choice box, so a script sees no
// difference between the two.
rt::Value alert(rt::Args& a) {
    if (!(a.passed(1) && a[1].isArray())) {
        // The environment is saved and put back around the message as
        // around the box itself.
        ui::DialogEnvironment env(36);
        showError("Bl`a`d przekazania parametru \"_OPTIONS\" !");
        return rt::Value(0);
    }
    ui::ChoiceSpec c;
    c.frames = &consoleFrames();
    c.question = isText(a, 0) ? rt::trim(a[0].asText()) : std::string();
    for (const rt::Value& b : a[1].asArray()) c.buttons.push_back(b.isText() ? rt::trim(b.asText()) : "???");
    int rowWidth = 0;
    int kept = ui::buttonsThatFit(c.buttons, rowWidth);
    if (kept == 0) {
        ui::DialogEnvironment env(36);
        showError("Bl`a`d przekazania parametru \"OPTIONS\" !");
        return rt::Value(0);
    }
    // The range is tested on the number itself, before the cast, so a huge value never reaches the
    // conversion. With three buttons kept, 2.7 starts on button 2, while 0 or 5 starts on the
    // first.
    c.start = (isNum(a, 2) && a[2].asNum() >= 1 && a[2].asNum() <= kept) ? static_cast<int>(a[2].asNum()) : 1;
    // Any value other than nil counts here, even a logical false.
    c.escGivesFirst = a.passed(3) && !a[3].isNil();
    if (isText(a, 4)) {
        c.hasComment = true;
        c.comment.push_back(ui::cut74(a[4].asText()));
    } else if (a.passed(4) && a[4].isArray() && !a[4].asArray().empty()) {
        // The comment lines are settled in the caller's array itself.
        rt::Array& lines = a[4].asArray();
        // Rows are limited before entries that are not texts are dropped, so such an entry uses up
        // a row and no later line moves up to replace it.
        if (lines.size() > ui::kCommentRows) lines.resize(ui::kCommentRows);
        rt::Array kept;
        for (rt::Value& l : lines)
            if (l.isText()) kept.push_back(rt::Value(ui::cut74(l.asText())));
        lines = kept;
        c.hasComment = true;
        c.commentIsList = true;
        for (const rt::Value& l : lines) c.comment.push_back(l.asText());
    }
    c.title = isText(a, 8) ? a[8].asText() : std::string("Wybierz");
    int choice = ui::choiceBox(c);
    return rt::Value(choice < 0 ? 0 : choice);
}

}  // namespace

// With no third argument passed, the box waits for the user.
void showError(const std::string& text) {
    rt::Args a{rt::Value(text), rt::Value(37)};
    showMessageBox(a);
}

void showErrorLines(const std::vector<std::string>& lines) {
    // The lines are copied into an array of their own, so the cutting done in showMessageBox does
    // not reach the caller's vector.
    rt::Value arr = rt::Value::array();
    for (const std::string& l : lines) arr.asArray().push_back(rt::Value(l));
    rt::Args a{arr, rt::Value(37)};
    showMessageBox(a);
}

void registerScreen(rt::Functions& f) {
    // Desktop, shadows and screen mode.
    f.add("K_CLEAR", [](rt::Args& a) -> rt::Value {
        int typ = isNum(a, 0) && a[0].asNum() > 0 ? 1 : 0;
        int set = inum(a, 1, 32);
        // The guard needs a name: an unnamed temporary would be destroyed before clearDesktop
        // runs.
        tui::DispGuard buffered;
        ui::clearDesktop(typ, set);
        return rt::Value();
    });
    f.add("K_CIEN", [](rt::Args& a) -> rt::Value {
        // Stays empty unless a logical is passed, so castShadow can tell "not given" from false.
        std::optional<bool> draw;
        if (isBool(a, 4)) draw = a[4].asBool();
        ui::castShadow(inum(a, 0), inum(a, 1), inum(a, 2), inum(a, 3), draw);
        return rt::Value();
    });
    f.add("NOWY_GEN", [](rt::Args&) -> rt::Value {
        tui::screen().setBlink(false);
        return rt::Value(true);
    });
    // Blinking is switched off here as in NOWY_GEN, not back on; what differs is the cursor shape
    // and the nil result.
    f.add("STARY_GEN", [](rt::Args&) -> rt::Value {
        ui::port::setCursorShape(0);
        tui::screen().setBlink(false);
        return rt::Value();
    });
    // New-style frame characters are never available on our displays.
    f.add("CZY_NOWY", [](rt::Args&) -> rt::Value { return rt::Value(0); });
    f.add("KODY_RAMEK", [](rt::Args& a) -> rt::Value {
        std::string kod = isText(a, 0) ? a[0].asText() : std::string();
        // The result is one character long even for an empty or missing text, when it is a NUL.
        return rt::Value(std::string(1, kod.empty() ? '\0' : kod[0]));
    });
    f.add("K_DAJ_NOWE", [](rt::Args&) -> rt::Value { return rt::Value::array(); });

    // Windows.
    f.add("ROZWIN", [](rt::Args& a) -> rt::Value {
        std::string title = isText(a, 5) ? a[5].asText() : std::string();
        return rt::Value(openConsoleWindow(inum(a, 0, 1), inum(a, 1), inum(a, 2), inum(a, 3), inum(a, 4), title,
                                           inum(a, 6, 0), isBool(a, 7) && a[7].asBool()));
    });
    f.add("ZWIN", [](rt::Args& a) -> rt::Value {
        if (isText(a, 0) && !a[0].asText().empty()) ui::closeWindow(a[0].asText());
        return rt::Value();
    });

    // Boxes.
    f.add("KOM", showMessageBox);
    f.add("_ALERT", alert);
    // Rearranges its arguments into the order alert reads them. The start is on "Tak" only for a
    // logical true, else on "Nie", and only choice 1 returns true, so a refusal or an abandoned
    // box counts as no.
    f.add("DECYZJA", [](rt::Args& a) -> rt::Value {
        rt::Value buttons = rt::Value::array({rt::Value("Tak"), rt::Value("Nie")});
        rt::Args b;
        b.push(a[1]);
        b.push(buttons);
        b.push(rt::Value(isBool(a, 0) && a[0].asBool() ? 1 : 2));
        b.pushSkipped();
        // Passed by reference because alert trims the comment array in place and the script's own
        // array must show it. A skipped argument holds the place, so the next one keeps its
        // position.
        if (a.passed(4)) b.pushRef(&a.ref(4));
        else b.pushSkipped();
        b.push(a[5]);
        rt::Value r = alert(b);
        return rt::Value(r.isNumber() && r.asNum() == 1);
    });
    f.add("SZUK_ACHOICE", [](rt::Args& a) -> rt::Value {
        std::vector<std::string> items;
        if (a.passed(0) && a[0].isArray())
            for (const rt::Value& v : a[0].asArray()) items.push_back(v.isText() ? v.asText() : std::string());
        // Left empty, this means no restriction. Entries that are not logical count as false, and
        // items that are not texts stay as empty ones, so both lists keep their positions.
        std::vector<bool> allowed;
        if (a.passed(3) && a[3].isArray())
            for (const rt::Value& v : a[3].asArray()) allowed.push_back(v.isLogical() && v.asBool());
        // An array of permissions with no element allows nothing, not all.
        if (a.passed(3) && a[3].isArray() && allowed.empty()) allowed.push_back(false);
        int current = inum(a, 1, 0);
        std::string key = isText(a, 2) ? a[2].asText() : std::string();
        return rt::Value(
            ui::searchItems(items, current, key, allowed, isBool(a, 4) && a[4].asBool(), a.passed(5) && !a[5].isNil()));
    });
    // Puts back colours, cursor position and cursor shape independently: an element that is
    // missing or of the wrong type leaves that part of the screen alone. The position needs both
    // of its numbers.
    f.add("SRODOWISKO", [](rt::Args& a) -> rt::Value {
        if (!(a.passed(0) && a[0].isArray())) return rt::Value();
        const rt::Array& env = a[0].asArray();
        if (env.size() > 0 && env[0].isArray()) {
            const rt::Array& st = env[0].asArray();
            ui::ColourState s;
            s.set = st.empty() ? ui::currentSet() : ui::intOf(st[0], ui::currentSet());
            if (s.set < 32 || s.set > 39) s.set = ui::currentSet();
            s.colour = (st.size() > 1 && st[1].isText()) ? st[1].asText() : ui::screenColour();
            ui::restoreColourState(s);
        }
        if (env.size() > 2 && env[1].isNumber() && env[2].isNumber())
            ui::port::setCursor(ui::intOf(env[1]), ui::intOf(env[2]));
        if (env.size() > 3 && env[3].isNumber()) ui::port::setCursorShape(ui::intOf(env[3]));
        return rt::Value();
    });

    // Progress windows.
    f.add("INITDBASE", [](rt::Args&) -> rt::Value { return rt::Value(openProgress(14)); });
    // GOPROGRES must use the same row 19, as INITDBASE and GODBASE share 14. The windows take rows
    // 14 to 17 and 19 to 22, so they do not overlap.
    f.add("INITPROGRES", [](rt::Args&) -> rt::Value { return rt::Value(openProgress(19)); });
    f.add("GODBASE", [](rt::Args& a) -> rt::Value {
        updateProgress(14, a);
        return rt::Value(true);
    });
    f.add("GOPROGRES", [](rt::Args& a) -> rt::Value {
        updateProgress(19, a);
        return rt::Value(true);
    });
}

std::string openCopyWindow(const std::string& from, const std::string& to) {
    // A longer name becomes "..." and its last 17 characters, 20 in all. The title then needs at
    // most 8 + 20 + 4 + 20 = 52 cells from column 18, ending at 69, just inside the right edge at
    // 70.
    auto shortName = [](const std::string& n) { return n.size() > 20 ? "..." + n.substr(n.size() - 17) : n; };
    std::string handle = openConsoleWindow(-2, 19, 10, 22, 70, "", 39, false);
    std::string title = ui::pairString(39, 11);
    ui::port::put(19, 11, percentText(0, false), title);
    ui::port::put(19, 18, "Kopiuje " + shortName(from) + " do " + shortName(to), title);
    ui::port::put(21, 12, std::string(57, '-'), ui::pairString(39, 1));
    ui::port::flush();
    return handle;
}

// Takes figures already scaled by the caller, the bar in cells of the 57-cell track. The positions
// are those of openCopyWindow, which has to be called first.
void showCopyProgress(long long percent, long long bar) {
    ui::port::put(19, 11, percentText(percent, false), ui::pairString(39, 11));
    if (bar > 0)
        ui::port::put(21, 12, std::string(static_cast<size_t>(std::min<long long>(bar, 57)), '-'), ui::boldString(39));
    ui::port::flush();
}

}  // namespace script_library
