#include "tui/ui/dialogs.h"

#include <algorithm>

#include "rt/codepage.h"
#include "tui/keys.h"
#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"
#include "rt/text.h"

namespace ui {

namespace key = tui::key;

DialogEnvironment::DialogEnvironment(int set)
    : colour_(selectSet(set)), row_(port::cursorRow()), col_(port::cursorCol()), shape_(port::cursorShape()) {
    port::setCursorShape(0);
}

DialogEnvironment::~DialogEnvironment() {
    restoreColourState(colour_);
    port::setCursor(row_, col_);
    port::setCursorShape(shape_);
}

std::string messageBox(const MessageSpec& spec) {
    DialogEnvironment env(spec.set);
    setScreenColour(normalString());
    std::string handle;
    WindowSpec w;
    w.title = spec.title;
    w.frames = spec.frames;
    w.set = spec.set;
    if (spec.list) {
        int n = static_cast<int>(spec.lines.size());
        int m = 0;
        for (const auto& l : spec.lines) m = std::max(m, static_cast<int>(l.size()));
        int c = (80 - m - 4) / 2;
        int r = (25 - n - 2) / 2;
        if (r + n > 21) r = 21 - n;
        // A list longer than the screen would put the title bar above row 0:
        // the window is moved onto the screen, or, with clipAtEdges, stands
        // there and the screen clips its top.
        if (r < 1 && !spec.clipAtEdges) r = 1;
        if (spec.row && *spec.row > 0) r = *spec.row + 1;
        if (spec.col && *spec.col > 0) c = std::min(*spec.col, std::max(0, 80 - m - 4));
        w.type = 2;
        w.top = r - 1;
        w.left = c;
        w.bottom = spec.clipAtEdges ? r + n + 1 : std::min(r + n + 1, 24);
        w.right = c + m + 3;
        handle = openWindow(w);
        for (int i = 0; i < n && r + i + 1 < w.bottom; ++i) {
            const std::string& l = spec.lines[i];
            port::put(r + i + 1, c + 2 + (m - static_cast<int>(l.size())) / 2, l);
        }
    } else {
        std::string text = spec.lines.empty() ? std::string() : cut74(spec.lines[0]);
        int len = static_cast<int>(text.size());
        int c = (80 - len - 4) / 2;
        int top = 10;
        if (spec.row && *spec.row > 0) top = std::min(*spec.row, 20);
        if (spec.col && *spec.col > 0) c = std::min(*spec.col, std::max(0, 80 - len - 6));
        w.type = -2;
        w.top = top;
        w.left = c;
        w.bottom = top + 3;
        // The region saved with the shadow must stay within column 79.
        w.right = spec.clipAtEdges ? c + len + 3 : std::min(c + len + 3, 77);
        handle = openWindow(w);
        port::put(top + 2, c + 2, text);
    }
    port::flush();
    if (spec.wait) {
        port::waitKey();
        closeWindow(handle);
    }
    return handle;
}

int buttonsThatFit(const std::vector<std::string>& buttons, int& rowWidth) {
    rowWidth = 0;
    int kept = 0;
    for (size_t i = 0; i < buttons.size(); ++i) {
        int add = static_cast<int>(buttons[i].size()) + 2 + (i + 1 < buttons.size() ? 2 : 0);
        if (rowWidth + add > 74) break;
        rowWidth += add;
        ++kept;
    }
    return kept;
}

int searchItems(const std::vector<std::string>& items, int current, const std::string& keyText,
                const std::vector<bool>& allowed, bool automat, bool plainFromFirst) {
    int n = static_cast<int>(items.size());
    auto may = [&](int i) { return allowed.empty() || (i - 1 < static_cast<int>(allowed.size()) && allowed[i - 1]); };
    auto matches = [&](int i) {
        std::string t = rt::lower852(rt::trim(items[i - 1]));
        return t.compare(0, keyText.size(), keyText) == 0 && t.size() >= keyText.size();
    };
    if (keyText == "UP") {
        for (int i = n; i >= 1; --i)
            if (may(i)) return i;
    } else if (keyText == "DOWN") {
        for (int i = 1; i <= n; ++i)
            if (may(i)) return i;
    } else if (plainFromFirst) {
        for (int i = 1; i <= n; ++i)
            if (matches(i) && may(i)) return i;
    } else {
        int count = 0;
        if (automat)
            for (int i = 1; i <= n && count < 2; ++i)
                if (matches(i) && may(i)) ++count;
        auto found = [&](int i) {
            if (count == 1) port::replaceKeys(key::Enter);
            return i;
        };
        for (int i = current + 1; i <= n; ++i)
            if (matches(i) && may(i)) return found(i);
        for (int i = 1; i <= std::min(current, n); ++i)
            if (matches(i) && may(i)) return found(i);
    }
    return current;
}

namespace {

// The last choice box drawn, as it stood when it first waited for a key.
// A walk asks the same question of every person: asked again the same way
// in the same colours, the box is put back from this image instead of being
// drawn again.  The box covers its rectangle whole, so only its shadow
// depends on the screen under it: those cells keep what is under them now
// and take the shadow's attribute.
struct DrawnChoice {
    bool valid = false;
    std::string question, title, frames, colours;
    std::vector<std::string> buttons, comment;
    bool hasComment = false, commentIsList = false;
    int choice = 0, set = 0, shadow = 0, top = 0, left = 0, bottom = 0, right = 0;
    int ct = 0, cl = 0, cb = 0, cr = 0;  // the region saved under the box
    std::string handleHead;             // its coordinates as the handle gives them
    std::string image;                  // that region as drawn
    int cursorRow = 0, cursorCol = 0;
};

DrawnChoice& drawnChoice() {
    static DrawnChoice d;
    return d;
}

}  // namespace

int choiceBox(const ChoiceSpec& spec) {
    std::string row23 = port::save(23, 0, 23, 79);
    DialogEnvironment env(spec.set);
    const std::string normal = normalString();
    setScreenColour(normal);

    int rowWidth = 0;
    int nb = buttonsThatFit(spec.buttons, rowWidth);
    if (nb == 0) return -1;
    std::vector<std::string> buttons(spec.buttons.begin(), spec.buttons.begin() + nb);
    std::string question = spec.question.empty() ? std::string("Wybierz") : cut74(spec.question);
    int choice = (spec.start >= 1 && spec.start <= nb) ? spec.start : 1;

    int m = std::max(rowWidth, static_cast<int>(question.size()));
    for (const auto& l : spec.comment) m = std::max(m, static_cast<int>(l.size()));
    int top, bottom;
    int nComment = static_cast<int>(spec.comment.size());
    if (spec.hasComment && !spec.commentIsList) {
        top = 7;
        bottom = 15;
    } else if (spec.hasComment) {
        top = (16 - nComment) / 2;
        bottom = top + nComment + 7;
    } else {
        top = 8;
        bottom = 14;
    }
    int c = (80 - m - 4) / 2;
    WindowSpec w;
    w.type = -2;
    w.top = top;
    w.left = c;
    w.bottom = bottom;
    w.right = c + m + 3;
    w.title = spec.title;  // an empty one: a blank title bar
    w.set = spec.set;
    w.frames = spec.frames;

    int row = top + 2;
    if (spec.hasComment) row += nComment + 1;
    int buttonRow = row + 2;
    int offset = std::abs(rowWidth - m) / 2;
    std::vector<int> starts;
    int at = c + 2 + offset;
    for (const auto& b : buttons) {
        starts.push_back(at);
        at += static_cast<int>(b.size()) + 4;
    }
    const int shadow = currentPalette().shadow;
    std::string shadowColour = shadow == 1 ? "N/" + singleColour(spec.set, 2) : std::string();
    std::string chosenColour = pairString(spec.set, 3);
    std::string otherColour = inverseString(spec.set, 1);
    auto drawButtons = [&] {
        for (int i = 0; i < nb; ++i) {
            bool on = (i + 1 == choice);
            std::string t = std::string(1, on ? '\x10' : ' ') + buttons[i] + (on ? '\x11' : ' ');
            port::put(buttonRow, starts[i], t, on ? chosenColour : otherColour);
        }
    };

    // Everything the drawing depends on besides the screen under the box.
    const FrameChars& f = spec.frames ? *spec.frames : boxFrames();
    const int drawSet = spec.set ? spec.set : currentSet();
    const std::string frames = f.single + f.titled;
    const std::string colours = normal + ";" + pairString(drawSet, 9) + ";" + pairString(drawSet, 11) + ";" +
                                shadowColour + ";" + chosenColour + ";" + otherColour;
    DrawnChoice& d = drawnChoice();
    // Everything is drawn within the box's rectangle (a long comment may
    // run below it: that box is always drawn).
    const bool inside = buttonRow + 1 <= bottom;
    const bool same = inside && d.valid && d.question == question && d.buttons == buttons &&
                      d.comment == spec.comment && d.hasComment == spec.hasComment &&
                      d.commentIsList == spec.commentIsList && d.choice == choice && d.set == spec.set &&
                      d.title == spec.title && d.frames == frames && d.colours == colours && d.shadow == shadow &&
                      d.top == top && d.left == c && d.bottom == bottom && d.right == w.right;
    std::string handle;
    if (same) {
        // The screen under the box stays as it is but for the box's
        // rectangle, written from the image, and its shadow.
        handle = d.handleHead;
        handle += port::save(d.ct, d.cl, d.cb, d.cr);
        const int width = d.cr - d.cl + 1;
        const int from = std::max(c, d.cl), to = std::min(w.right, d.cr);
        for (int y = std::max(top, d.ct); from <= to && y <= std::min(bottom, d.cb); ++y)
            port::restore(y, from, y, to,
                          std::string_view(d.image).substr(static_cast<size_t>(((y - d.ct) * width + (from - d.cl)) * 2),
                                                          static_cast<size_t>(to - from + 1) * 2));
        if (shadow == 1) castShadow(top, c, bottom, w.right, true);
        port::setCursor(d.cursorRow, d.cursorCol);
    } else {
        handle = openWindow(w);
        int line = top + 2;
        if (spec.hasComment) {
            for (const auto& l : spec.comment) {
                port::put(line, c + 2 + (m - static_cast<int>(l.size())) / 2, l);
                ++line;
            }
        }
        port::put(row, c + 2 + (m - static_cast<int>(question.size())) / 2, question);
        if (shadow == 1) {
            for (int i = 0; i < nb; ++i) {
                int len = static_cast<int>(buttons[i].size()) + 2;
                port::put(buttonRow, starts[i] + len, "\xDC", shadowColour);
                port::put(buttonRow + 1, starts[i] + 1, std::string(len, '\xDF'), shadowColour);
            }
        }
        drawButtons();
        d = DrawnChoice{};
        int ct = 0, cl = 0, cb = 0, cr = 0;
        if (inside && handleRegion(handle, ct, cl, cb, cr))
            d = DrawnChoice{true,   question,     spec.title, frames,   colours, buttons,
                            spec.comment, spec.hasComment, spec.commentIsList, choice, spec.set, shadow,
                            top,    c,            bottom,     w.right,  ct,      cl,
                            cb,     cr,           handle.substr(0, 8), port::save(ct, cl, cb, cr),
                            port::cursorRow(), port::cursorCol()};
    }
    for (bool drawn = true;; drawn = false) {
        if (!drawn) drawButtons();
        port::flush();
        int k = port::waitKey();
        if (k == key::Enter) break;
        if (k == key::Esc) {
            choice = 0;
            break;
        }
        switch (k) {
        case key::Home: choice = 1; break;
        case key::End: choice = nb; break;
        case key::Left: case key::Up: case key::PgUp: case key::CtrlPgUp: --choice; break;
        case key::Right: case key::Down: case key::PgDn: case key::CtrlPgDn: ++choice; break;
        default:
            if (k >= 32 && k <= 255) {
                std::string typed(1, static_cast<char>(rt::lower852(static_cast<uint8_t>(k))));
                choice = searchItems(buttons, choice, typed, {}, true, false);
            }
        }
        if (choice > nb) choice = 1;
        if (choice < 1) choice = nb;
    }
    closeWindow(handle);
    port::restore(23, 0, 23, 79, row23);
    if (choice == 0 && spec.escGivesFirst) return 1;
    return choice;
}

}  // namespace ui
