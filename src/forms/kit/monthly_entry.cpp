#include "forms/kit/monthly_entry.h"

#include <algorithm>

#include "family/screen/family_windows.h"
#include "family/screen/option_editors.h"
#include "family/screen/status_line.h"
#include "rt/codepage.h"
#include "rt/value.h"
#include "tui/keyboard.h"
#include "tui/screen.h"
#include "tui/ui/palette.h"

namespace forms {

std::vector<double> enterMonths(const std::string& caption1, const std::string& caption2,
                                const std::vector<double>& values, int fields) {
    static const char* kMonths[12] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};
    std::vector<rt::Value> work(12, rt::Value(0.0));
    for (size_t i = 0; i < values.size() && i < 12; ++i) work[i] = rt::Value(values[i]);

    ui::SetGuard colours(38);
    {
        const int right = 12 + static_cast<int>(std::max(caption1.size(), caption2.size()));
        family::screen::FamilyWindow window(-1, 5, 11, 21, right, "", 38);
        family::screen::showStatus("Enter-Potwierdzenie  Ctrl-W-Zapis");
        tui::Screen& scr = tui::screen();
        const std::string bold = ui::boldString(38);
        scr.say(6, 13, rt::fromBackquote(caption1), bold);
        scr.say(7, 13, rt::fromBackquote(caption2), bold);
        for (int m = 1; m <= 12; ++m) scr.say(8 + m, 18, kMonths[m - 1]);
        // The stepper keeps the field between 1 and `fields`; the values
        // are never drawn before their field is edited.
        const int count = std::clamp(fields, 1, 12);
        int field = 1;
        for (;;) {
            family::screen::editInPlace(8 + field, 26, work[static_cast<size_t>(field - 1)], "999 999 999");
            if (family::screen::nextOption(field, count, tui::lastKey())) break;
            field = std::clamp(field, 1, count);
        }
    }
    std::vector<double> out;
    for (const auto& v : work) out.push_back(v.isNumber() ? v.asNum() : 0);
    return out;
}

}  // namespace forms
