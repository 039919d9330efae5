// The editor's functions reached by name.

#include "algorithms/editor/editor.h"
#include "tui/keyboard.h"
#include "tui/keys.h"
#include "tui/ui/screen_port.h"
#include "tui/ui/window.h"

namespace algorithms::editor {

namespace {

bool flag(const rt::Args& a, size_t i) { return !(a.passed(i) && a[i].isLogical()) || a[i].asBool(); }
int num(const rt::Args& a, size_t i) { return a.passed(i) && a[i].isNumber() ? static_cast<int>(a[i].asNum()) : 0; }

// _RAMKA(y1, x1, y2, x2, podwojna, jasniejsza): a frame of double or single
// lines in "W+/N" or "W/N"; each flag counts as true when not passed.
rt::Value drawLineFrame(rt::Args& a) {
    int y1 = num(a, 0), x1 = num(a, 1), y2 = num(a, 2), x2 = num(a, 3);
    const std::string& frames = ui::boxFrames().single;
    // Double lines: the code-page-852 double frame characters.
    const std::string dbl = "\xC9\xBB\xC8\xBC\xCD\xCD\xBA\xBA";
    const std::string& f = flag(a, 4) ? dbl : frames;
    std::string colour = flag(a, 5) ? "W+/N" : "W/N";
    if (f.size() < 8 || y2 < y1 || x2 < x1) return rt::Value();
    ui::port::put(y1, x1, std::string(1, f[0]), colour);
    ui::port::put(y1, x2, std::string(1, f[1]), colour);
    ui::port::put(y2, x1, std::string(1, f[2]), colour);
    ui::port::put(y2, x2, std::string(1, f[3]), colour);
    if (x2 - x1 > 1) {
        ui::port::put(y1, x1 + 1, std::string(static_cast<size_t>(x2 - x1 - 1), f[4]), colour);
        ui::port::put(y2, x1 + 1, std::string(static_cast<size_t>(x2 - x1 - 1), f[5]), colour);
    }
    for (int r = y1 + 1; r < y2; ++r) {
        ui::port::put(r, x1, std::string(1, f[6]), colour);
        ui::port::put(r, x2, std::string(1, f[7]), colour);
    }
    return rt::Value();
}

}  // namespace

void registerEditor(rt::Functions& f) {
    // AKT_ALG_21, AKT_ALG20A, AKT_ALG_20, AKT_ALG_19, POP_ALG_18: the editor
    // over the catalogue of their set of editions.
    for (const Catalogue* c : catalogues())
        f.add(c->entryName, [c](rt::Args&) -> rt::Value {
            runEditor(*c);
            return rt::Value();
        });
    // K_ACHOICE(): the key handler of the editor's pick lists: 0 on Esc, 1
    // on Enter, 2 (go on) for any other key.
    f.add("K_ACHOICE", [](rt::Args&) -> rt::Value {
        int k = tui::lastKey();
        return rt::Value(k == tui::key::Esc ? 0 : k == tui::key::Enter ? 1 : 2);
    });
    // MAX_SZER(array, from, to): the longest text among the cells; from and
    // to default to the whole array.
    f.add("MAX_SZER", [](rt::Args& a) -> rt::Value {
        std::vector<std::string> texts;
        if (a.passed(0) && a[0].isArray())
            for (const rt::Value& v : a[0].asArray()) texts.push_back(v.isText() ? v.asText() : std::string());
        int from = a.passed(1) && a[1].isNumber() ? num(a, 1) : 1;
        int to = a.passed(2) && a[2].isNumber() ? num(a, 2) : static_cast<int>(texts.size());
        return rt::Value(maxWidth(texts, from, to));
    });
    f.add("_RAMKA", drawLineFrame);
    // WARTOSC_ROKU(name): the relative year of a year name, 9 for none.
    f.add("WARTOSC_ROKU", [](rt::Args& a) -> rt::Value {
        return rt::Value(relativeYear(a.passed(0) && a[0].isText() ? a[0].asText() : std::string()));
    });
    // SKR_LICZ(kod, s_lub_l): what the browse shows for a component.
    f.add("SKR_LICZ", [](rt::Args& a) -> rt::Value {
        auto t = [&](size_t i) { return a.passed(i) && a[i].isText() ? a[i].asText() : std::string(); };
        return rt::Value(componentShortText(t(0), t(1)));
    });
}

}  // namespace algorithms::editor
