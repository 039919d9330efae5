// The family's colour calls, windows and status line, by name.

#include "family/screen/args.h"
#include "family/screen/family_windows.h"
#include "family/screen/register_family_screen.h"
#include "family/screen/status_line.h"
#include "rt/vars.h"
#include "tui/screen.h"
#include "tui/ui/colour_functions.h"
#include "tui/ui/palette.h"

namespace family::screen {

namespace {

// The family keeps the palette's name in its working context; without one
// the colour palette serves.
std::string configuredPaletteName() {
    rt::Value* v = rt::vars().find("kav_paleta");
    return (v && v->isText()) ? v->asText() : std::string();
}

}  // namespace

void loadConfiguredPalette() { ui::loadPalette(configuredPaletteName(), tui::screen().colourDisplay()); }

void registerColours(rt::Functions& f) {
    // The colour-set calls are the screen core's, shared with the installer;
    // without a name the family's configured palette loads.
    ui::registerColourFunctions(f, {configuredPaletteName});
    // INV() and NORM(): the in-place editors' inverse and normal colours of
    // the current set; both switch and return the previous colour string.
    f.add("INV", [](rt::Args&) -> rt::Value {
        std::string inv = ui::pairString(0, 3);
        return rt::Value(ui::setScreenColour(inv + "," + ui::pairString(0, 3) + ",,," + inv));
    });
    f.add("NORM", [](rt::Args&) -> rt::Value { return rt::Value(ui::setScreenColour(ui::normalString())); });

    f.add("_ROZWIN", [](rt::Args& a) -> rt::Value {
        return rt::Value(
            openFamilyWindow(inum(a, 0, 1), inum(a, 1), inum(a, 2), inum(a, 3), inum(a, 4), text(a, 5), inum(a, 6, 0)));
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
