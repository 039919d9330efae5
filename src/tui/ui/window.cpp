#include "tui/ui/window.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "rt/text.h"
#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"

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

// two() appended, without a text of its own for the common case.
void appendTwo(std::string& out, int n) {
    if (n >= 0 && n <= 99) {
        out += n < 10 ? ' ' : static_cast<char>('0' + n / 10);
        out += static_cast<char>('0' + n % 10);
    } else {
        out += two(n);
    }
}

bool parseTwo(std::string_view s, int& out) {
    // What appendTwo writes for 0 to 99: a blank or a digit, then a digit.
    if (s.size() == 2 && s[1] >= '0' && s[1] <= '9' && (s[0] == ' ' || (s[0] >= '0' && s[0] <= '9'))) {
        out = (s[0] == ' ' ? 0 : (s[0] - '0') * 10) + (s[1] - '0');
        return true;
    }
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

namespace {

// A window's frame as its description and the palette make it.
struct Frame {
    int typ = 1;            // 1 single, 2 title bar
    bool shadowed = false;  // the window's description asks for a shadow
    int yp = 0, xp = 0, yk = 0, xk = 0;
    std::string_view title;  // untrimmed display title; empty: none
    std::string_view f;      // the eight frame characters
    unsigned char frameAttr = 0, titleAttr = 0;
};

// One row of the frame as openWindow draws it; the cursor ends where the
// row's last write leaves it.
void drawFrameRow(const Frame& fr, int y) {
    const std::string_view f = fr.f;
    const int width = fr.xk - fr.xp + 1;
    if (y == fr.yp) {
        if (!fr.title.empty()) {
            port::putAttr(fr.yp, fr.xp, centred(rt::trimView(fr.title), width), fr.titleAttr);
        } else if (fr.typ == 2) {
            port::putAttr(fr.yp, fr.xp, std::string(std::max(0, width), ' '), fr.titleAttr);
        } else {
            port::putAttr(fr.yp, fr.xp, std::string(std::max(0, width), f[4]), fr.frameAttr);
            port::putAttr(fr.yp, fr.xk, f.substr(1, 1), fr.frameAttr);
            port::putAttr(fr.yp, fr.xp, f.substr(0, 1), fr.frameAttr);
        }
    } else if (y == fr.yk) {
        port::putAttr(fr.yk, fr.xp, std::string(std::max(0, width), f[5]), fr.frameAttr);
        port::putAttr(fr.yk, fr.xk, f.substr(3, 1), fr.frameAttr);
        port::putAttr(fr.yk, fr.xp, f.substr(2, 1), fr.frameAttr);
    } else {
        std::string middle = std::string(1, f[6]) + std::string(std::max(0, fr.xk - fr.xp - 1), ' ') + f[7];
        port::putAttr(y, fr.xp, middle, fr.frameAttr);
    }
}

// The frame whole: the sides first, then the bottom, then the top.
void drawFrame(const Frame& fr) {
    // Rows off the screen show nothing (the cursor ends on the top row).
    for (int row = std::max(fr.yp + 1, 0); row < std::min(fr.yk, port::kRows); ++row) drawFrameRow(fr, row);
    if (fr.yk > fr.yp) drawFrameRow(fr, fr.yk);
    drawFrameRow(fr, fr.yp);
}

// The windows drawn last, each with everything its drawing depended on and
// the image of its rectangle as drawn, texts included.
struct KeptImage {
    bool valid = false;
    unsigned long used = 0;
    int type = 0, top = 0, left = 0, bottom = 0, right = 0;
    std::string title, frame;
    unsigned char frameAttr = 0, titleAttr = 0;
    bool shadow = false;
    struct Text {
        int row, col;
        std::string text;
        unsigned char attr;
    };
    std::vector<Text> texts;
    int ct = 0, cl = 0, cb = 0, cr = 0;  // the rectangle on the screen
    std::string image;                   // its cells as drawn
    int cursorRow = 0, cursorCol = 0;    // after the frame, before the texts
};

std::array<KeptImage, 4>& keptImages() {
    static std::array<KeptImage, 4> k;
    return k;
}

unsigned long& keptClock() {
    static unsigned long c = 0;
    return c;
}

// Whether an image was drawn as this window would be, but for the texts'
// characters and columns (rows whose texts differ are drawn again).
bool sameLook(const KeptImage& k, const WindowSpec& spec, const Frame& fr, bool shadow,
              std::span<const WindowText> texts) {
    if (!(k.valid && k.type == spec.type && k.top == spec.top && k.left == spec.left && k.bottom == spec.bottom &&
          k.right == spec.right && k.frameAttr == fr.frameAttr && k.titleAttr == fr.titleAttr && k.shadow == shadow &&
          k.texts.size() == texts.size() && k.title == spec.title && k.frame == fr.f))
        return false;
    for (size_t i = 0; i < texts.size(); ++i)
        if (k.texts[i].row != texts[i].row || k.texts[i].attr != texts[i].attr) return false;
    return true;
}

void keepImage(KeptImage& k, const WindowSpec& spec, const Frame& fr, bool shadow, std::span<const WindowText> texts,
               int ct, int cl, int cb, int cr, int cursorRow, int cursorCol) {
    k.valid = true;
    k.used = ++keptClock();
    k.type = spec.type;
    k.top = spec.top;
    k.left = spec.left;
    k.bottom = spec.bottom;
    k.right = spec.right;
    k.title = spec.title;
    k.frame = fr.f;
    k.frameAttr = fr.frameAttr;
    k.titleAttr = fr.titleAttr;
    k.shadow = shadow;
    k.texts.clear();
    for (const WindowText& t : texts) k.texts.push_back(KeptImage::Text{t.row, t.col, std::string(t.text), t.attr});
    k.ct = ct;
    k.cl = cl;
    k.cb = cb;
    k.cr = cr;
    k.image = port::save(ct, cl, cb, cr);
    k.cursorRow = cursorRow;
    k.cursorCol = cursorCol;
}

// Appends the window's handle to `handle` (nothing when no cell of it is on
// the screen) and gives its region in `region` (false: nothing saved).
bool drawWindow(const WindowSpec& spec, std::span<const WindowText> texts, bool keep, std::string& handle,
                WindowRegion* region) {
    const FrameChars& frames = spec.frames ? *spec.frames : boxFrames();
    // The frame is drawn with the screen's colour string switched to its
    // colour and put back after.  Where that string's first field names a
    // colour, putting it back leaves every colour as it was, so nothing is
    // switched at all.
    const bool switchColour = !port::screenColourGiven();
    std::optional<ColourState> saved;
    if (switchColour) saved = selectSet(0);
    int set = spec.set ? spec.set : currentSet();
    Frame fr;
    fr.typ = spec.type;
    fr.title = spec.title;
    if (!fr.title.empty() && (fr.typ == 1 || fr.typ == -1)) fr.typ *= 2;
    fr.yp = spec.top;
    fr.xp = spec.left;
    fr.yk = spec.bottom;
    fr.xk = spec.right;
    int sb = fr.yk, sr = fr.xk;
    if (fr.typ < 0) {
        sb += 1;
        sr += 2;
        fr.typ = -fr.typ;
        fr.shadowed = true;
    }
    // Only the part of the region on the screen is saved (and named in the
    // handle): cells off the screen never change, and a window placed far
    // off it must not make a huge save nor a handle whose two-character
    // coordinates no longer name its region.
    int ct = std::max(fr.yp, 0), cl = std::max(fr.xp, 0), cb = std::min(sb, port::kRows - 1),
        cr = std::min(sr, port::kCols - 1);
    bool onScreen = ct <= cb && cl <= cr;
    port::Update update;
    if (onScreen) {
        handle.reserve(handle.size() + 8 + static_cast<size_t>((cb - ct + 1) * (cr - cl + 1)) * 2);
        for (int n : {ct, cl, cb, cr}) appendTwo(handle, n);
        port::appendSaved(handle, ct, cl, cb, cr);
        if (region) *region = WindowRegion{ct, cl, cb, cr};
    }
    fr.f = (fr.typ == 1) ? frames.single : frames.titled;
    // The colour strings themselves only where the screen's colour is
    // switched or the animation draws with them.
    std::string frameColour, titleColour;
    if (switchColour || spec.explode) {
        frameColour = pairString(set, 9);
        titleColour = pairString(set, 11);
    }
    if (switchColour) setScreenColour(frameColour);
    fr.frameAttr = pairAttr(set, 9);
    fr.titleAttr = pairAttr(set, 11);
    const bool shadow = fr.shadowed && currentPalette().shadow == 1;

    // The window's own rectangle on the screen: what an image holds.
    const int rt_ = std::max(fr.yp, 0), rl = std::max(fr.xp, 0), rb = std::min(fr.yk, port::kRows - 1),
              rr = std::min(fr.xk, port::kCols - 1);
    if (keep && !spec.explode) {
        for (const WindowText& t : texts)
            if (t.row < fr.yp || t.row > fr.yk || t.col < fr.xp || t.col + static_cast<long>(t.text.size()) - 1 > fr.xk)
                keep = false;
    } else {
        keep = false;
    }
    auto& kept = keptImages();
    if (keep) {
        for (KeptImage& k : kept) {
            if (!sameLook(k, spec, fr, shadow, texts)) continue;
            k.used = ++keptClock();
            if (rt_ <= rb && rl <= rr) port::restore(rt_, rl, rb, rr, k.image);
            // Rows whose texts changed: the frame's row and every text of it.
            for (size_t i = 0; i < texts.size(); ++i) {
                if (k.texts[i].col == texts[i].col && k.texts[i].text == texts[i].text) continue;
                const int y = texts[i].row;
                drawFrameRow(fr, y);
                for (size_t j = 0; j < texts.size(); ++j) {
                    if (texts[j].row != y) continue;
                    port::putAttr(y, texts[j].col, texts[j].text, texts[j].attr);
                    k.texts[j].col = texts[j].col;
                    k.texts[j].text.assign(texts[j].text);
                }
                if (y >= rt_ && y <= rb && rl <= rr) {
                    const std::string row = port::save(y, rl, y, rr);
                    k.image.replace(static_cast<size_t>((y - rt_) * (rr - rl + 1) * 2), row.size(), row);
                }
            }
            if (shadow) castShadow(fr.yp, fr.xp, fr.yk, fr.xk, true);
            if (texts.empty()) port::setCursor(k.cursorRow, k.cursorCol);
            else port::setCursor(texts.back().row, texts.back().col + static_cast<int>(texts.back().text.size()));
            if (saved) restoreColourState(*saved);
            return onScreen;
        }
    }

    if (spec.explode) {
        int w = (fr.xk - fr.xp) / 2, h = (fr.yk - fr.yp) / 2;
        int n = std::clamp(std::min(w, h), 2, 5);
        int sw = w / n, sh = h / n;
        for (int i = 1; i < n; ++i) {
            int bt = fr.yp + h - sh * i, bl = fr.xp + w - sw * i, bb = fr.yp + h + sh * i, br = fr.xp + w + sw * i;
            drawBox(bt, bl, bb, br, std::string(fr.f), frameColour);
            if (fr.typ == 2) port::put(bt, bl, std::string(std::max(0, br - bl + 1), ' '), titleColour);
            if (fr.shadowed) castShadow(bt, bl, bb, br);
            port::flush();
            if (port::waitKey(n <= 2 ? 0.1 : 0.01) != 0) {
                // a key ends the wait only; the animation goes on
            }
        }
    }
    drawFrame(fr);
    const int cursorRow = port::cursorRow(), cursorCol = port::cursorCol();
    if (fr.shadowed) castShadow(fr.yp, fr.xp, fr.yk, fr.xk);
    for (const WindowText& t : texts) port::putAttr(t.row, t.col, t.text, t.attr);
    if (keep) {
        KeptImage* slot = &kept[0];
        for (KeptImage& k : kept)
            if (!k.valid || k.used < slot->used) slot = &k;
        keepImage(*slot, spec, fr, shadow, texts, rt_, rl, rb, rr, cursorRow, cursorCol);
    }
    if (saved) restoreColourState(*saved);
    return onScreen;  // nothing appended when nothing of it is on the screen: no window to close
}

bool openWindowWith(const WindowSpec& spec, std::span<const WindowText> texts, bool keep, std::string& handle,
                    WindowRegion* region) {
    WindowRegion drawn;
    if (!drawWindow(spec, texts, keep, handle, &drawn)) return false;
    port::windowOpened(spec.top, spec.left, spec.bottom, spec.right, spec.notice, drawn.top, drawn.left, drawn.bottom,
                       drawn.right);
    if (region) *region = drawn;
    return true;
}

}  // namespace

std::string openWindow(const WindowSpec& spec) {
    std::string handle;
    openWindowWith(spec, {}, false, handle, nullptr);
    return handle;
}

std::string openKeptWindow(const WindowSpec& spec, std::span<const WindowText> texts) {
    std::string handle;
    openWindowWith(spec, texts, true, handle, nullptr);
    return handle;
}

bool appendKeptWindow(std::string& handle, const WindowSpec& spec, std::span<const WindowText> texts,
                      WindowRegion* region) {
    return openWindowWith(spec, texts, true, handle, region);
}

bool handleRegion(std::string_view h, int& top, int& left, int& bottom, int& right) {
    if (h.size() < 8) return false;
    return parseTwo(h.substr(0, 2), top) && parseTwo(h.substr(2, 2), left) && parseTwo(h.substr(4, 2), bottom) &&
           parseTwo(h.substr(6, 2), right);
}

void closeWindow(std::string_view handle) {
    int t, l, b, r;
    if (!handleRegion(handle, t, l, b, r)) return;
    port::restore(t, l, b, r, handle.substr(8));
    port::windowClosed(t, l, b, r);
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
