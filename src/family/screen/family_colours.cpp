// The family's colour calls, windows and status line, by name.

#include "family/screen/args.h"
#include "family/screen/family_windows.h"
#include "family/screen/register.h"
#include "family/screen/status_line.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "tui/screen.h"
#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"

namespace family::screen {

namespace {

// The five-call convention: a `co` that is no number, or -1, switches.
bool switches(const rt::Args& a) { return !isNum(a, 0) || a[0].asNum() == -1; }

rt::Value applyOrReturn(const rt::Args& a, const std::string& colour) {
    if (switches(a)) return rt::Value(ui::setScreenColour(colour));
    return rt::Value(colour);
}

int setArg(const rt::Args& a, size_t i) {
    int n = inum(a, i, 0);
    return (n >= 32 && n <= 39) ? n : 0;
}

}  // namespace

void loadConfiguredPalette() {
    // The family keeps the palette's name in its working context; without
    // one the colour palette serves.
    std::string name;
    if (rt::Value* v = rt::vars().find("kav_paleta"); v && v->isText()) name = v->asText();
    ui::loadPalette(name, tui::screen().colourDisplay());
}

void registerColours(rt::Functions& f) {
    f.add("K_ZMIEN_PALETE", [](rt::Args& a) -> rt::Value {
        std::string name = text(a, 0);
        if (name.empty()) {
            loadConfiguredPalette();
        } else {
            std::string loaded = ui::loadPalette(name, tui::screen().colourDisplay());
            if (a.size() > 0 && a.byRef(0)) a.ref(0) = rt::Value(loaded);
        }
        return rt::Value();
    });
    f.add("K_DAJ_PALETE", [](rt::Args&) -> rt::Value { return rt::Value(rt::trim(ui::currentPalette().name)); });
    f.add("K_SET_ZESTAW", [](rt::Args& a) -> rt::Value {
        ui::ColourState before = ui::selectSet(setArg(a, 0));
        return rt::Value(before.set);
    });
    f.add("K_SET_KOLOR", [](rt::Args& a) -> rt::Value {
        bool ret = isNum(a, 0) && a[0].asNum() == 0;
        int set = setArg(a, 1);
        std::string colour;
        if (isNum(a, 3)) {
            int p = inum(a, 2, 1);
            colour = ui::singleColour(set, p + inum(a, 3) - 21);
        } else if (isNum(a, 2)) {
            colour = ui::pairString(set, inum(a, 2));
        } else {
            if (ret && !isNum(a, 1)) return rt::Value(ui::screenColour());
            colour = ui::normalString(set);
        }
        if (ret) return rt::Value(colour);
        return rt::Value(ui::setScreenColour(colour));
    });
    f.add("K_NORM", [](rt::Args& a) { return applyOrReturn(a, ui::normalString(setArg(a, 1))); });
    f.add("K_NORM_", [](rt::Args& a) { return applyOrReturn(a, ui::normalStdString(setArg(a, 1))); });
    f.add("K_SPEC_MEN", [](rt::Args& a) { return applyOrReturn(a, ui::specialMenuString(setArg(a, 1))); });
    f.add("K_BOLD", [](rt::Args& a) { return applyOrReturn(a, ui::boldString(setArg(a, 1))); });
    f.add("K_INV", [](rt::Args& a) { return applyOrReturn(a, ui::inverseString(setArg(a, 1), inum(a, 2, 1))); });
    // INV() and NORM(): the in-place editors' inverse and normal colours of
    // the current set; both switch and return the previous colour string.
    f.add("INV", [](rt::Args&) -> rt::Value {
        std::string inv = ui::pairString(0, 3);
        return rt::Value(ui::setScreenColour(inv + "," + ui::pairString(0, 3) + ",,," + inv));
    });
    f.add("NORM", [](rt::Args&) -> rt::Value { return rt::Value(ui::setScreenColour(ui::normalString())); });
    f.add("K_DAJ_CIEN", [](rt::Args&) -> rt::Value { return rt::Value(ui::currentPalette().shadow == 1); });

    f.add("_ROZWIN", [](rt::Args& a) -> rt::Value {
        return rt::Value(openFamilyWindow(inum(a, 0, 1), inum(a, 1), inum(a, 2), inum(a, 3), inum(a, 4), text(a, 5),
                                          inum(a, 6, 0)));
    });
    f.add("ZWIN", [](rt::Args& a) -> rt::Value {
        if (isText(a, 0)) closeFamilyWindow(a[0].asText());
        return rt::Value();
    });

    f.add("STATLINE", [](rt::Args& a) -> rt::Value {
        if (isText(a, 0)) {
            showStatus(disp(a[0].asText()));
        } else if (isNum(a, 0) && a[0].asNum() == -1) {
            restoreStatus();
        } else {
            showStatus(numberedStatusText(inum(a, 0, 0)));
        }
        return rt::Value();
    });
}

}  // namespace family::screen
