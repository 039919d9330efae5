/*
 * Keeps the process-wide palette and current set number, and turns them into the colour strings
 * and attribute bytes that windows draw with. Loading a palette or selecting a set changes that
 * shared state first and then hands a colour string to the screen port. The string builders
 * resolve the set number, then take texts from the palette. Normal strings and pair attributes are
 * kept between calls and checked against their source colours, so a palette change needs no
 * clearing.
 */
#include "tui/ui/palette.h"

#include <algorithm>
#include <array>

#include "rt/text.h"
#include "tui/ui/screen_port.h"

namespace ui {

namespace {

// Six pairs per set, written as "fg/bg" so the tables read as they are kept.
ColourSet makeSet(std::initializer_list<const char*> pairs) {
    // Takes at most six pairs, since a seventh would write past the twelve texts. "W+/N*" fills
    // two neighbouring elements, "W+" and "N*".
    ColourSet s;
    size_t i = 0;
    for (const char* p : pairs) {
        std::string_view pv(p);
        size_t slash = pv.find('/');
        s[i++] = std::string(pv.substr(0, slash));
        s[i++] = std::string(pv.substr(slash + 1));
    }
    return s;
}

const std::array<ColourSet, 8>& colourSets() {
    static const std::array<ColourSet, 8> sets = {
        makeSet({"N/BG", "BG/BG", "BG/BG", "BG+/BG", "W+/BG", "N/W*"}),
        makeSet({"W+/N*", "W+/N*", "W+/N*", "W+/N*", "W+/N*", "W+/N*"}),
        makeSet({"W/B", "W/B", "W/B", "W+/B", "W/B", "W/B"}),
        makeSet({"W/B", "N/W", "W/B", "W+/B", "W+/B", "N/W*"}),
        makeSet({"N+/W", "GR+/B", "W/N*", "N/W", "N/W", "W+/N"}),
        makeSet({"W/R", "W/R", "W/R", "W/R", "W+/R", "N/W*"}),
        makeSet({"N/B*", "N/BG*", "N/W", "W+/B*", "W+/B*", "N/W*"}),
        makeSet({"N/RB", "N/BG*", "N/W", "W+/B*", "W+/RB", "N/W*"}),
    };
    return sets;
}

const std::array<ColourSet, 8>& monoSets() {
    static const ColourSet other = makeSet({"W/N", "N/W", "N/W", "+W/N", "+W/N", "N/W*"});
    static const std::array<ColourSet, 8> sets = {
        makeSet({"W/N", "N/W", "N/W", "W/N", "W/N", "N/W"}),
        makeSet({"N/W", "N/W", "N/W", "N/W", "W/W", "W/W"}),
        makeSet({"W/N", "W/N", "W/N", "+W/N", "+W/N", "N/W*"}),
        other,
        other,
        other,
        other,
        other,
    };
    return sets;
}

struct State {
    Palette palette = monoPalette("1", 1, 0);
    int set = 32;
};

State& state() {
    static State s;
    return s;
}

// The current number comes back unchecked, and selectSet stores any non-zero number, so the result
// can lie outside 32 to 39. Whoever indexes with it must bound it.
int setOrCurrent(int set) { return (set >= 32 && set <= 39) ? set : state().set; }

// Callers only pass elements 1..12; anything else reads as an empty colour
// rather than past the set.
const std::string kNoColour;  // constant-initialised: read without a guard
const std::string& element(const ColourSet& s, int i) { return (i >= 1 && i <= 12) ? s[i - 1] : kNoColour; }

// Colour texts are a few characters: compared in place, without a call.
bool sameText(const std::string& a, const std::string& b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace

// Out of range falls back to set 32, not to the current set as in setOrCurrent: 45 gives index 13,
// which becomes 0.
const ColourSet& Palette::set(int n) const {
    int idx = n - 32;
    if (idx < 0 || idx > 7) idx = 0;
    return sets[idx];
}

// The suffix goes into the name only: KOLOR0 to KOLOR3 share the same colours and differ in shadow
// and frame style.
Palette colourPalette(std::string_view suffix, int shadow, int frameStyle) {
    return Palette{"KOLOR" + std::string(suffix), colourSets(), shadow, frameStyle};
}

Palette monoPalette(std::string_view suffix, int shadow, int frameStyle) {
    return Palette{"BIALOCZARNA" + std::string(suffix), monoSets(), shadow, frameStyle};
}

Palette& currentPalette() { return state().palette; }
int currentSet() { return state().set; }

std::string loadPalette(std::string_view wanted, bool colourDisplay) {
    std::string name = rt::trim(wanted);
    if (name.empty()) name = "KOLOR0";
    Palette p;
    if (!colourDisplay) {
        if (name == "BIALOCZARNA1") {
            p = monoPalette("1", 0, 1);
        } else {
            name = "BIALOCZARNA0";
            p = monoPalette("0", 0, 0);
        }
    } else if (name == "BIALOCZARNA0") {
        p = monoPalette("0", 0, 0);
    } else if (name == "BIALOCZARNA1") {
        p = monoPalette("1", 0, 1);
    } else if (name == "KOLOR1") {
        p = colourPalette("1", 1, 1);
    } else if (name == "KOLOR2") {
        p = colourPalette("2", 0, 0);
    } else if (name == "KOLOR3") {
        p = colourPalette("3", 0, 1);
    } else {
        name = "KOLOR0";
        p = colourPalette("0", 1, 0);
    }
    // Palette and set must be in place before normalString() reads them, or the screen would get
    // the old palette's colours. For KOLOR0 the string is "N/BG,BG/BG,,,BG/BG".
    state().palette = std::move(p);
    state().set = 32;
    setScreenColour(normalString());
    return name;
}

namespace {

// Every dialog asks for its set's string: it is made again only when the
// colours it is made of changed.  Valid until the next call.
const std::string& madeNormalString(int set) {
    struct Made {
        std::array<std::string, 6> from;
        std::string text;
    };
    static std::array<Made, 8> made;
    const int n = setOrCurrent(set);
    const ColourSet& s = currentPalette().set(n);
    Made& m = made[static_cast<size_t>(std::clamp(n - 32, 0, 7))];
    // An empty text marks a slot not made yet, as a made one holds at least its separators.
    // Without that test six blank colours would match a fresh slot.
    if (m.text.empty() || !std::equal(m.from.begin(), m.from.end(), s.begin())) {
        std::copy(s.begin(), s.begin() + 6, m.from.begin());
        m.text = s[0] + "/" + s[1] + "," + s[2] + "/" + s[3] + ",,," + s[4] + "/" + s[5];
    }
    return m.text;
}

}  // namespace

std::string normalString(int set) { return madeNormalString(set); }

unsigned char pairAttr(int set, int p, bool inverse) {
    // A window or box draws with the same few pairs of its set every time:
    // each is read again only when its two colours changed.
    struct Read {
        std::string fg, bg;
        unsigned char attr = 0;
        bool valid = false;
    };
    // Thirteen positions, 0 to 12, each with a plain and an inverse slot: element 9 inverse is 9 *
    // 2 + 1 = 19. Elements beyond the ends share the end slots, and the text comparison tells them
    // apart.
    static std::array<std::array<Read, 2 * 13>, 8> read;
    const int n = setOrCurrent(set);
    const ColourSet& s = currentPalette().set(n);
    const std::string& fg = element(s, p);
    const std::string& bg = element(s, p + 1);
    Read& r =
        read[static_cast<size_t>(std::clamp(n - 32, 0, 7))][static_cast<size_t>(std::clamp(p, 0, 12) * 2 + inverse)];
    if (!r.valid || !sameText(r.fg, fg) || !sameText(r.bg, bg)) {
        r.fg = fg;
        r.bg = bg;
        const std::string text = inverse ? inverseString(set, p) : pairString(set, p);
        r.attr = port::attrOf(text);
        // A blank pair stands for the screen's colour of the moment.
        r.valid = port::firstColourGiven(text);
    }
    return r.attr;
}

std::string normalStdString(int set) {
    const ColourSet& s = currentPalette().set(setOrCurrent(set));
    return s[0] + "/" + s[1] + "," + s[2] + "/" + s[3] + ",,," + s[0] + "/" + s[1];
}

// Differs from its two relatives in the last field: for colour set 36 it is "N/W" here, "W/N*" in
// normalString and "N+/W" in normalStdString.
std::string specialMenuString(int set) {
    const ColourSet& s = currentPalette().set(setOrCurrent(set));
    return s[0] + "/" + s[1] + "," + s[2] + "/" + s[3] + ",,," + s[6] + "/" + s[7];
}

std::string boldString(int set) {
    const ColourSet& s = currentPalette().set(setOrCurrent(set));
    return s[6] + "/" + s[7];
}

std::string pairString(int set, int p) {
    const ColourSet& s = currentPalette().set(setOrCurrent(set));
    return element(s, p) + "/" + element(s, p + 1);
}

std::string singleColour(int set, int p) { return colourElement(set, p); }

const std::string& colourElement(int set, int p) { return element(currentPalette().set(setOrCurrent(set)), p); }

std::string inverseString(int set, int p) {
    const ColourSet& s = currentPalette().set(setOrCurrent(set));
    std::string bg = element(s, p + 1);
    std::string fg = element(s, p);
    // The mark changes with the side a colour moves to, '*' for a background and '+' for a
    // foreground: "GR+/B" becomes "B/GR*" and "N/W*" becomes "W+/N".
    std::replace(bg.begin(), bg.end(), '*', '+');
    std::replace(fg.begin(), fg.end(), '+', '*');
    return bg + "/" + fg;
}

const std::string& screenColour() { return port::colour(); }

std::string setScreenColour(const std::string& colour) {
    std::string prev = port::colour();
    port::setColour(colour);
    return prev;
}

ColourState selectSet(int n, const std::string* colour) {
    ColourState before{state().set, port::colour()};
    if (n != 0) {
        state().set = n;
        // A given colour replaces the normal string, so that string is not sent first. With n 0
        // and no colour the call only reads the state.
        if (!colour) port::setColour(madeNormalString(n));
    }
    if (colour) port::setColour(*colour);
    return before;
}

void restoreColourState(const ColourState& s) {
    // Written directly, not through selectSet, because the saved colour need not be the set's
    // normal string.
    state().set = s.set;
    port::setColour(s.colour);
}

void resetPaletteState() {
    state() = State();
    // Equals the normal string of set 32 in the start palette, so screen and state agree again.
    port::setColour("W/N,N/W,,,N/W");
}

}  // namespace ui
