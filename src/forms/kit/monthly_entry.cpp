/*
 * Lets the user edit twelve monthly amounts in a window and hands them back as plain doubles.
 * enterMonths works on its own copy of the starting values, edits one month at a time and lets the
 * last key choose the next field or end the loop. The optional test runs on a typed value before
 * it is taken; remunerationWithinTax builds such a test around its own copy of the tax, so it can
 * outlive the caller's array.
 */
#include "forms/kit/monthly_entry.h"

#include <algorithm>

#include "family/screen/dictionaries.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/family_windows.h"
#include "family/screen/option_editors.h"
#include "family/screen/status_line.h"
#include "forms/kit/stored_texts.h"
#include "rt/codepage.h"
#include "rt/value.h"
#include "tui/keyboard.h"
#include "tui/screen.h"
#include "tui/ui/palette.h"

namespace forms {

std::vector<double> enterMonths(const std::string& caption1, const std::string& caption2,
                                const std::vector<double>& values, int fields, const MonthRefusal& refusal) {
    static const char* kMonths[12] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};
    std::vector<rt::Value> work(12, rt::Value(0.0));
    // Values past December are ignored.
    for (size_t i = 0; i < values.size() && i < 12; ++i) work[i] = rt::Value(values[i]);

    ui::SetGuard colours(38);
    {
        // The captions start at column 13, so one of 30 stored bytes needs columns up to 42, which
        // is 12 + 30.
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
            // Built anew on each pass, because the test must carry the month of the field now
            // being edited.
            std::function<bool(const rt::Value&)> check;
            if (refusal)
                check = [&refusal, month = field](const rt::Value& typed) {
                    // An entry that is not a number is let through here and comes back as 0 in the
                    // result.
                    if (!typed.isNumber()) return true;
                    const std::vector<std::string> why = refusal(month, typed.asNum());
                    if (why.empty()) return true;
                    family::screen::storedMessage(rt::Value::array(std::vector<rt::Value>(why.begin(), why.end())));
                    return false;
                };
            family::screen::editInPlace(8 + field, 26, work[static_cast<size_t>(field - 1)], "999 999 999", check);
            if (family::screen::nextOption(field, count, tui::lastKey())) break;
            field = std::clamp(field, 1, count);
        }
    }
    std::vector<double> out;
    for (const auto& v : work) out.push_back(v.isNumber() ? v.asNum() : 0);
    return out;
}

MonthRefusal remunerationWithinTax(const Months& tax) {
    return [tax](int month, double typed) -> std::vector<std::string> {
        // Guards the index below: a month outside 1 to 12 is not refused.
        if (month < 1 || month > 12) return {};
        // A tax of 120.70 allows 120 and refuses 121; a negative tax allows only 0.
        const rt::Money collected = tax[static_cast<size_t>(month - 1)];
        // Whole złoty, as the field takes them: the most that leaves the
        // month's amount to pay at 0 or above.
        const int64_t most = std::max<int64_t>(collected.zloty(), 0);
        if (rt::Money::fromDouble(typed) <= rt::Money::fromZloty(most)) return {};
        return {"Wynagrodzenie pl`atnika za " + family::screen::monthName(month) + " nie mox`e przekroczyc` podatku",
                "pobranego w tym miesia`cu (" + amountText(collected) + "): najwyx`ej " + zlotyText(most) + "."};
    };
}

}  // namespace forms
