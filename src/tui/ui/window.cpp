#include "tui/ui/window.h"

#include <algorithm>
#include <cstdlib>

#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"
#include "rt/text.h"

namespace ui {

namespace {

std::string two(int n) {
    // "%2d", and of a longer number its last two characters: coordinates
    // beyond two digits are not made by any caller; keep the field two wide
    // so the handle stays readable.
    std::string s = std::to_string(n);
    if (s.size() < 2) s.insert(0, 2 - s.size(), ' ');
    return s.size() > 2 ? s.substr(s.size() - 2) : s;
}

bool parseTwo(std::string_view s, int& out) {
    int v = 0;
    bool neg = false, digit = false;
    for (char c : s) {
        if (c == ' ') continue;
        if (c == '-' && !digit) {
            neg = true;
            continue;
        }
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        digit = true;
    }
    if (!digit) return false;
    out = neg ? -v : v;
    return true;
}

void drawBox(int t, int l, int b, int r, const std::string& f, const std::string& colour) {
    if (r < l || b < t) return;
    int w = r - l + 1;
    port::put(t, l, std::string(1, f[0]) + std::string(std::max(0, w - 2), f[4]) + f[1], colour);
    std::string mid = std::string(1, f[6]) + std::string(std::max(0, w - 2), ' ') + f[7];
    for (int row = t + 1; row < b; ++row) port::put(row, l, mid, colour);
    if (b > t) port::put(b, l, std::string(1, f[2]) + std::string(std::max(0, w - 2), f[5]) + f[3], colour);
}

}  // namespace

const FrameChars& boxFrames() {
    // ┌ ┐ └ ┘ ─ ─ │ │ and, with a title bar, blanks on top over the same sides.
    static const FrameChars f{
        std::string("\xDA\xBF\xC0\xD9\xC4\xC4\xB3\xB3", 8),
        std::string("  \xC0\xD9 \xC4\xB3\xB3", 8),
    };
    return f;
}

std::string centred(std::string_view text, int width) {
    if (width <= 0) return "";
    std::string t(text.substr(0, static_cast<size_t>(width)));
    int pad = width - static_cast<int>(t.size());
    int left = pad / 2;
    return std::string(left, ' ') + t + std::string(pad - left, ' ');
}

std::string cut74(std::string_view text) {
    if (text.size() > 74) return std::string(text.substr(0, 70)) + " ...";
    return std::string(text);
}

std::string openWindow(const WindowSpec& spec) {
    const FrameChars& frames = spec.frames ? *spec.frames : boxFrames();
    ColourState saved = selectSet(0);
    int set = spec.set ? spec.set : currentSet();
    int typ = spec.type;
    std::string title = spec.title;
    if (!title.empty() && (typ == 1 || typ == -1)) typ *= 2;
    int yp = spec.top, xp = spec.left, yk = spec.bottom, xk = spec.right;
    int sb = yk, sr = xk;
    bool shadowed = false;
    if (typ < 0) {
        sb += 1;
        sr += 2;
        typ = -typ;
        shadowed = true;
    }
    // Only the part of the region on the screen is saved (and named in the
    // handle): cells off the screen never change, and a window placed far
    // off it must not make a huge save nor a handle whose two-character
    // coordinates no longer name its region.
    int ct = std::max(yp, 0), cl = std::max(xp, 0), cb = std::min(sb, port::kRows - 1),
        cr = std::min(sr, port::kCols - 1);
    bool onScreen = ct <= cb && cl <= cr;
    std::string cells = onScreen ? port::save(ct, cl, cb, cr) : std::string();
    const std::string& f = (typ == 1) ? frames.single : frames.titled;
    std::string frameColour = pairString(set, 9);
    std::string titleColour = pairString(set, 11);
    setScreenColour(frameColour);

    if (spec.explode) {
        int w = (xk - xp) / 2, h = (yk - yp) / 2;
        int n = std::clamp(std::min(w, h), 2, 5);
        int sw = w / n, sh = h / n;
        for (int i = 1; i < n; ++i) {
            int bt = yp + h - sh * i, bl = xp + w - sw * i, bb = yp + h + sh * i, br = xp + w + sw * i;
            drawBox(bt, bl, bb, br, f, frameColour);
            if (typ == 2) port::put(bt, bl, std::string(std::max(0, br - bl + 1), ' '), titleColour);
            if (shadowed) castShadow(bt, bl, bb, br);
            port::flush();
            if (port::waitKey(n <= 2 ? 0.1 : 0.01) != 0) {
                // a key ends the wait only; the animation goes on
            }
        }
    }

    int width = xk - xp + 1;
    std::string middle = std::string(1, f[6]) + std::string(std::max(0, xk - xp - 1), ' ') + f[7];
    for (int row = yp + 1; row < yk; ++row) port::put(row, xp, middle, frameColour);
    if (yk > yp) {
        port::put(yk, xp, std::string(std::max(0, width), f[5]), frameColour);
        port::put(yk, xk, std::string(1, f[3]), frameColour);
        port::put(yk, xp, std::string(1, f[2]), frameColour);
    }
    if (!title.empty()) {
        std::string t = rt::trim(title);
        port::put(yp, xp, centred(t, width), titleColour);
    } else if (typ == 2) {
        port::put(yp, xp, std::string(std::max(0, width), ' '), titleColour);
    } else {
        port::put(yp, xp, std::string(std::max(0, width), f[4]), frameColour);
        port::put(yp, xk, std::string(1, f[1]), frameColour);
        port::put(yp, xp, std::string(1, f[0]), frameColour);
    }
    if (shadowed) castShadow(yp, xp, yk, xk);
    restoreColourState(saved);
    if (!onScreen) return "";  // nothing of it on the screen: no window to close
    return two(ct) + two(cl) + two(cb) + two(cr) + cells;
}

bool handleRegion(std::string_view h, int& top, int& left, int& bottom, int& right) {
    if (h.size() < 8) return false;
    return parseTwo(h.substr(0, 2), top) && parseTwo(h.substr(2, 2), left) &&
           parseTwo(h.substr(4, 2), bottom) && parseTwo(h.substr(6, 2), right);
}

void closeWindow(std::string_view handle) {
    int t, l, b, r;
    if (!handleRegion(handle, t, l, b, r)) return;
    port::restore(t, l, b, r, handle.substr(8));
}

void castShadow(int nT, int nL, int nB, int nR, std::optional<bool> draw) {
    bool on = draw.has_value() ? *draw : currentPalette().shadow == 1;
    if (!on) return;
    if (nR < 79) {
        int last = (nR == 78) ? nR + 1 : nR + 2;
        port::paintAttribute(nT + 1, nR + 1, nB, last, 7);
    }
    if (nB < 22) port::paintAttribute(nB + 1, nL + 2, nB + 1, std::min(79, nR + 2), 7);
}

void clearDesktop(int pattern, int set) {
    if (set < 32 || set > 39) set = 32;
    int row = port::cursorRow(), col = port::cursorCol();
    std::string nameColour = pairString(set, 9);
    std::string fillColour = pairString(set, 1);
    setScreenColour(fillColour);
    port::fill(0, 0, port::kRows - 1, port::kCols - 1, fillColour);
    if (pattern > 0) {
        port::put(1, 4, "Veltroso", nameColour);
        port::put(3, 0, "Torvela", nameColour);
        port::put(3, 15, "Dorn", nameColour);
        std::string tile = port::save(0, 0, 3, 19);
        for (int q = 0; q < 4; ++q)
            for (int p = 0; p < 6; ++p) port::restore(4 * p, 20 * q, 4 * p + 3, 20 * q + 19, tile);
    }
    port::setCursor(row, col);
    setScreenColour(normalString());
    port::flush();
}

}  // namespace ui
