/*
 * Makes the palette core callable by name: registerColourFunctions adds lambdas to the function
 * table that read loosely typed arguments, put defaults in place of unusable ones and hand the
 * work to the palette functions. The calls share the current palette and the screen colour, so
 * what one of them sets, a later one sees. K_ZMIEN_PALETE has to load its palette before
 * settleScreenMode runs, because that step reads and may change the frame style of the palette in
 * force.
 */
#include "tui/ui/colour_functions.h"

#include "rt/text.h"
#include "rt/vars.h"
#include "tui/screen.h"
#include "tui/ui/loose_args.h"
#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"
#include "tui/ui/window.h"

namespace ui {

namespace {

// K_NORM, K_NORM_, K_SPEC_MEN, K_BOLD, K_INV: a `co` that is no number, or
// -1, switches; any other number only returns the string.
bool switches(const rt::Args& a) { return !isNum(a, 0) || a[0].asNum() == -1; }

// The caller has built `colour` either way; the first argument decides whether it reaches the
// screen. When it does, the result is what setScreenColour returns, otherwise it is `colour`
// itself.
rt::Value applyOrReturn(const rt::Args& a, const std::string& colour) {
    if (switches(a)) return rt::Value(setScreenColour(colour));
    return rt::Value(colour);
}

// A set outside 32 to 39 becomes 0, the same as a missing one: 35 stays 35, 40 gives 0.
int setArg(const rt::Args& a, size_t i) {
    int n = inum(a, i, 0);
    return (n >= 32 && n <= 39) ? n : 0;
}

// The screen mode that a palette load ends with.  New-style frame
// characters are never available here, so a palette that asks for them is
// switched to the standard ones; a palette of standard frames clears the
// desktop and sets the standard mode.
void settleScreenMode() {
    Palette& p = currentPalette();
    if (p.frameStyle == 0) {
        tui::screen().setBlink(false);  // NOWY_GEN
        p.frameStyle = 1;               // CZY_NOWY() is 0
    } else {
        clearDesktop(0, 32);
        port::setCursorShape(0);  // STARY_GEN
        tui::screen().setBlink(false);
    }
}

}  // namespace

rt::Value paletteValue(const Palette& p) {
    rt::Value out = rt::Value::array();
    rt::Array& a = out.asArray();
    a.emplace_back(p.name);
    for (const ColourSet& s : p.sets) {
        rt::Value set = rt::Value::array();
        for (const std::string& c : s) set.asArray().emplace_back(c);
        a.push_back(set);
    }
    a.emplace_back(p.shadow);
    a.emplace_back(p.frameStyle);
    return out;
}

void registerColourFunctions(rt::Functions& f, ColourFrontOptions options) {
    f.add("K_ZMIEN_PALETE", [options](rt::Args& a) -> rt::Value {
        std::string name = isText(a, 0) ? rt::trim(a[0].asText()) : std::string();
        // The name was trimmed first, so one of blanks alone also counts as none. Without the
        // option loadPalette receives the empty name.
        if (name.empty() && options.defaultPalette) name = options.defaultPalette();
        std::string loaded = loadPalette(name, tui::screen().colourDisplay());
        // A caller that passed the name by reference gets back the name loadPalette returned, so
        // it learns what was loaded even when it named nothing.
        if (a.size() > 0 && a.byRef(0)) a.ref(0) = rt::Value(loaded);
        // The variable is set only if it exists and already holds a logical value; it is never
        // created here or changed in type.
        if (rt::Value* v = rt::vars().find("nowa_paleta"); v && v->isLogical()) *v = rt::Value(true);
        settleScreenMode();
        return rt::Value();
    });
    f.add("K_DAJ_PALETE", [](rt::Args&) -> rt::Value { return rt::Value(rt::trim(currentPalette().name)); });
    f.add("K_SET_ZESTAW", [](rt::Args& a) -> rt::Value {
        int set = 0;
        std::string colour;
        bool haveColour = false;
        // The array form has the shape this call returns, set then colour, so a kept result can be
        // passed back to restore the earlier state. Without a text as second element the set is
        // selected with no colour given.
        if (a.passed(0) && a[0].isArray()) {
            const rt::Array& arr = a[0].asArray();
            if (!arr.empty()) set = intOf(arr[0], 0);
            if (arr.size() > 1 && arr[1].isText()) {
                colour = arr[1].asText();
                haveColour = true;
            }
        } else {
            set = setArg(a, 0);
        }
        // setArg has checked its own value, but one taken from an array comes straight from intOf,
        // so the range is enforced here: 50 becomes 0.
        if (set != 0 && (set < 32 || set > 39)) set = 0;
        ColourState before = selectSet(set, haveColour ? &colour : nullptr);
        return rt::Value::array({rt::Value(before.set), rt::Value(before.colour)});
    });
    f.add("K_SET_KOLOR", [](rt::Args& a) -> rt::Value {
        // Here a numeric 0 alone asks for the string without changing the screen, unlike
        // applyOrReturn, where any number but -1 does.
        bool ret = isNum(a, 0) && a[0].asNum() == 0;
        int set = setArg(a, 1);
        std::string colour;
        // The fourth argument is tested before the third, since a call giving both must land here.
        // The element is their sum less 21: 2 and 20 give 1, and a third that is no number counts
        // as 1.
        if (isNum(a, 3)) {
            colour = singleColour(set, inum(a, 2, 1) + inum(a, 3) - 21);
        } else if (isNum(a, 2)) {
            colour = pairString(set, inum(a, 2));
        } else {
            // With no set named there is nothing to build from, so the answer is the colour now in
            // force.
            if (ret && !isNum(a, 1)) return rt::Value(screenColour());
            colour = normalString(set);
        }
        if (ret) return rt::Value(colour);
        return rt::Value(setScreenColour(colour));
    });
    f.add("K_NORM", [](rt::Args& a) { return applyOrReturn(a, normalString(setArg(a, 1))); });
    f.add("K_NORM_", [](rt::Args& a) { return applyOrReturn(a, normalStdString(setArg(a, 1))); });
    f.add("K_SPEC_MEN", [](rt::Args& a) { return applyOrReturn(a, specialMenuString(setArg(a, 1))); });
    f.add("K_BOLD", [](rt::Args& a) { return applyOrReturn(a, boldString(setArg(a, 1))); });
    f.add("K_INV", [](rt::Args& a) { return applyOrReturn(a, inverseString(setArg(a, 1), inum(a, 2, 1))); });
    f.add("K_DAJ_RAMKI", [](rt::Args& a) -> rt::Value {
        // Any other argument leaves the style alone, which makes the call a plain query. Style 0
        // answers true; settleScreenMode turns 0 into 1, so after K_ZMIEN_PALETE the answer is
        // false until a 0 is passed here.
        if (isNum(a, 0) && (a[0].asNum() == 0 || a[0].asNum() == 1))
            currentPalette().frameStyle = static_cast<int>(a[0].asNum());
        return rt::Value(currentPalette().frameStyle == 0);
    });
    f.add("K_DAJ_CIEN", [](rt::Args&) -> rt::Value { return rt::Value(currentPalette().shadow == 1); });
    f.add("KOLOR", [](rt::Args& a) -> rt::Value {
        return paletteValue(colourPalette(text(a, 0), inum(a, 1, 0), inum(a, 2, 0)));
    });
    f.add("BIALOCZARNA",
          [](rt::Args& a) -> rt::Value { return paletteValue(monoPalette(text(a, 0), inum(a, 1, 0), inum(a, 2, 0))); });
}

}  // namespace ui
