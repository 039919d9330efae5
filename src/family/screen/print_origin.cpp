#include "family/screen/print_origin.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "family/layout_names.h"
#include "family/screen/args.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/family_windows.h"
#include "family/screen/status_line.h"
#include "rt/error.h"
#include "rt/memfile.h"
#include "rt/path.h"
#include "rt/vars.h"
#include "tui/keyboard.h"
#include "tui/keys.h"
#include "tui/read.h"
#include "tui/screen.h"
#include "tui/ui/palette.h"

namespace family::screen {

namespace {

// One file for all declarations: "PUNKT.xpf" in `_path_spec`, holding the
// numbers X_<code> and Y_<code>.
std::string originFile() {
    rt::Value* v = rt::vars().find("_path_spec");
    if (!v || !v->isText()) return {};
    std::string dir = v->asText();
    while (!dir.empty() && dir.back() == ' ') dir.pop_back();
    if (dir.empty()) return {};
    try {
        return rt::Path::toHost(dir + "PUNKT" + std::string(rt::kSavedVariablesExtension));
    } catch (const rt::Error&) {
        return {};
    }
}

// A declaration's code as it stands in a variable name: letters and digits
// only, so no code can make a name another declaration uses.
std::string nameKey(std::string_view declaration) {
    std::string key;
    for (unsigned char c : declaration)
        if (std::isalnum(c)) key += static_cast<char>(std::toupper(c));
    return key;
}

std::vector<rt::SavedVariable> readAll(const std::string& file) {
    try {
        return rt::readSavedVariablesFile(file);
    } catch (const rt::Error&) {
        return {};
    }
}

double clampShift(double v) {
    if (!std::isfinite(v)) return 0;
    return std::fmax(-kMaxOriginShiftMm, std::fmin(kMaxOriginShiftMm, v));
}

}  // namespace

PrintOrigin printOrigin(std::string_view declaration) {
    PrintOrigin o;
    std::string file = originFile();
    std::string key = nameKey(declaration);
    if (file.empty() || key.empty()) return o;
    for (const auto& v : readAll(file)) {
        if (!v.value.isNumber()) continue;
        if (v.name == "X_" + key) o.xMm = clampShift(v.value.asNum());
        if (v.name == "Y_" + key) o.yMm = clampShift(v.value.asNum());
    }
    return o;
}

bool storePrintOrigin(std::string_view declaration, const PrintOrigin& origin) {
    std::string file = originFile();
    std::string key = nameKey(declaration);
    if (file.empty() || key.empty()) return false;
    std::vector<rt::SavedVariable> all;
    for (auto& v : readAll(file))
        if (v.name != "X_" + key && v.name != "Y_" + key) all.push_back(std::move(v));
    all.push_back({"X_" + key, rt::Value(clampShift(origin.xMm))});
    all.push_back({"Y_" + key, rt::Value(clampShift(origin.yMm))});
    try {
        rt::writeSavedVariablesFile(file, all);
    } catch (const rt::Error&) {
        return false;
    }
    return true;
}

void editPrintOrigin(const std::string& declaration) {
    PrintOrigin o = printOrigin(declaration);
    rt::Value x(o.xMm), y(o.yMm);
    // A shift beyond the range is refused, and the user is told why.
    auto inRange = [](tui::Get& g) {
        const rt::Value& v = g.varGet();
        if (v.isNumber() && std::fabs(v.asNum()) <= kMaxOriginShiftMm) return true;
        message({disp("Przesunie`cie wydruku mox`e wynosic` od -50 do 50 mm.")}, false, 0, 0, 37);
        return false;
    };
    {
        ui::SetGuard colours(38);
        // The form as the clerk knows it ("PIT-11 (wzór 27)").
        FamilyWindow win(2, 9, 14, 14, 65, "Punkt pocza`tkowy wydruku " + layoutName(declaration), 38);
        StatusGuard keys(disp("\x18\x19-Pole  Enter-Dalej  Ctrl-W-Zapis  Esc-Rezygnacja"));
        const std::string labels[2] = {disp("Przesunie`cie w prawo (mm, -50 do 50):"),
                                       disp("Przesunie`cie w do`l`  (mm, -50 do 50):")};
        // Each field one column after its label, inside the window.
        const int fieldCol = 16 + static_cast<int>(std::max(labels[0].size(), labels[1].size())) + 1;
        tui::GetList list;
        auto gx = tui::Get::bind(11, fieldCol, x, "PUNKT_X", "#99.9");
        gx->valid = inRange;
        auto gy = tui::Get::bind(12, fieldCol, y, "PUNKT_Y", "#99.9");
        gy->valid = inRange;
        tui::screen().say(11, 16, labels[0]);
        tui::screen().say(12, 16, labels[1]);
        list.add(gx).add(gy);
        list.display();
        tui::readModal(list);
    }
    if (tui::lastKey() == tui::key::Esc) return;
    if (!storePrintOrigin(declaration, {x.asNum(), y.asNum()}))
        message({disp("Nie mox`na zapisac` punktu pocza`tkowego wydruku.")}, true, 0, 0, 37);
}

void registerPrintOrigin(rt::Functions& f) {
    // USTAL_PUNKT(declaration, font, size, strike, set, kind): the font
    // settings are accepted as the callers pass them; the form renderer has
    // one font of its own, so only the origin is kept.
    f.add("USTAL_PUNKT", [](rt::Args& a) -> rt::Value {
        const rt::Value& d = a[0];
        editPrintOrigin(d.isText() ? d.asText() : d.isNumber() ? std::to_string(static_cast<long>(d.asNum())) : "");
        return {};
    });
}

}  // namespace family::screen
