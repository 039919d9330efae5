/*
 * Lets the user edit three dates in private copies and touches the parameters only once the copies
 * are accepted. The stored values are taken over first, then copied, edited, compared, assigned
 * back and saved; a refusal returns to the fields with the typed dates still in them. The check by
 * name reads the same copies, so it compares a date with the others only while those copies exist.
 */
#include "shell/params/period_dates.h"

#include <cstdio>
#include <string>

#include "family/screen/family_dialogs.h"
#include "family/screen/family_windows.h"
#include "rt/codepage.h"
#include "rt/settings.h"
#include "rt/vars.h"
#include "shell/params/parameter_file.h"
#include "shell/params/status_scope.h"
#include "shell/system_today.h"
#include "tui/get.h"
#include "tui/keyboard.h"
#include "tui/keys.h"
#include "tui/read.h"
#include "tui/screen.h"
#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"

namespace shell::params {

namespace {

// Both arrays and the messages of checkPeriodDate share one index: 0 is the start, 1 the end, 2
// the date of the information. Reordering one means reordering all.
const char* const kCopies[3] = {"_pl_d_p", "_pl_d_k", "_pl_d_i"};
const char* const kParams[3] = {"pl_d_p", "pl_d_k", "pl_d_i"};

// A missing variable and one that is not a date both read as the empty date, so callers need only
// test empty().
rt::Date dateOf(std::string_view name) {
    rt::Value* v = rt::vars().find(name);
    return v && v->isDate() ? v->asDate() : rt::Date{};
}

// KOM3 at row 16 with the cursor hidden while it is shown.
void tell(const char* stored) {
    int shape = ui::port::cursorShape();
    ui::port::setCursorShape(tui::CursorNone);
    family::screen::message({rt::fromBackquote(stored)}, false, 16, 0);
    ui::port::setCursorShape(shape);
}

// For text already in display form, such as the years formatted at run time; it skips the
// backquote conversion.
void tellDisplay(const std::string& text) {
    int shape = ui::port::cursorShape();
    ui::port::setCursorShape(tui::CursorNone);
    family::screen::message({text}, false, 16, 0);
    ui::port::setCursorShape(shape);
}

}  // namespace

void periodDates() {
    const ParameterNames shown(std::begin(kParams), std::end(kParams));
    // Has to come before the copies are made, or the fields would show values older than the
    // file's.
    takeSavedParameters(shown);
    rt::PrivateFrame frame;
    auto& v = rt::vars();
    for (int i = 0; i < 3; ++i) {
        rt::Value* p = v.find(kParams[i]);
        // A missing parameter starts as an empty date, so its field still edits a date.
        v.declarePrivate(kCopies[i], p ? *p : rt::Value(rt::Date{}));
    }
    rt::settings().confirm = true;
    int shapeBefore = ui::port::cursorShape();
    ui::port::setCursorShape(tui::CursorNone);

    const int x = 6, y = 15;
    StatusScope status;
    status.show(30);
    family::screen::FamilyWindow win(-2, y - 1, x, y + 4, x + 66, "Wprowadz` daty", 38);
    ui::SetGuard colours(38);

    const char* labels[3] = {
        "1. Pocza`tek okresu uzyskiwania dochodo`w:           ", "2. Koniec   okresu uzyskiwania dochodo`w:           ",
        "3. Data sporza`dzenia informacji o dochodach:       "};
    for (;;) {
        // The fields are rebuilt on every pass, but from the copies, which nothing reloads: after
        // a refusal the user corrects what was typed.
        tui::pendingGets().clear();
        for (int i = 0; i < 3; ++i) {
            tui::sayGet(y + 1 + i, x + 2, rt::fromBackquote(labels[i]), tui::Get::byName(0, 0, kCopies[i]));
        }
        ui::port::setCursorShape(tui::CursorNormal);
        tui::readModal(tui::pendingGets());
        tui::pendingGets().clear();
        ui::port::setCursorShape(tui::CursorNone);

        if (tui::lastKey() != tui::key::Esc) {
            rt::Date d1 = dateOf(kCopies[0]), d2 = dateOf(kCopies[1]);
            // Applies only when both dates are filled. December 2023 to January 2024 is refused
            // here although the dates are in order.
            if (!d1.empty() && !d2.empty() && d1.year() != d2.year()) {
                ui::port::setCursorShape(tui::CursorNormal);
                tell("Lata w datach nr 1. i 2. musza` byc` identyczne !");
                ui::port::setCursorShape(tui::CursorNone);
                continue;
            }
            // Equal dates pass, so a period of one day is accepted.
            if (!d1.empty() && !d2.empty() && d2 < d1) {
                ui::port::setCursorShape(tui::CursorNormal);
                tell("Koniec okresu (data nr 2.) nie mox`e byc` wczes`niejszy od jego pocza`tku !");
                ui::port::setCursorShape(tui::CursorNone);
                continue;
            }
            // The parameters must be assigned first, because saveParameters takes the values to
            // write from memory, not from the copies.
            for (int i = 0; i < 3; ++i) v.assign(kParams[i], rt::Value(dateOf(kCopies[i])));
            saveParameters(shown);
            break;
        }
        status.show(0);
        bool goOn = family::screen::decide(true, rt::fromBackquote("Czy kontynuowac` edycje` ?"));
        // Esc at the question counts as leaving, whatever the answer; the copies are then dropped
        // and the parameters stay as they were.
        if (!goOn || tui::lastKey() == tui::key::Esc) break;
        status.show(30);
    }
    ui::port::setCursorShape(shapeBefore);
}

rt::Value checkPeriodDate(std::string_view name) {
    rt::Date d = dateOf(name);
    // Comes before the name is looked at, so an empty date gives true under any name.
    if (d.empty()) return rt::Value(true);

    rt::Date work = dateOf("kav_data");
    int workYear = work.empty() ? systemToday().year() : work.year();
    // With a working date in 2024 the years 2023 and 2024 pass and 2025 is refused; without one,
    // today's year takes its place.
    if (d.year() != workYear && d.year() != workYear - 1) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "Dozwolone lata to %04d i %04d !", workYear - 1, workYear);
        tellDisplay(buf);
        return rt::Value(false);
    }

    std::string upper = rt::upper852(name);
    int which = upper == "_PL_D_P" ? 0 : upper == "_PL_D_K" ? 1 : upper == "_PL_D_I" ? 2 : -1;
    if (which < 0) return rt::Value();
    rt::Date dates[3] = {dateOf(kCopies[0]), dateOf(kCopies[1]), dateOf(kCopies[2])};
    // Filled dates must not run backwards; an empty one takes no part.
    bool broken = false;
    // The index order is the required order in time. For date 1 (the end) on 10 March, a start on
    // 15 March breaks it, while a start on 10 March does not.
    for (int other = 0; other < 3; ++other) {
        if (other == which || dates[other].empty()) continue;
        if (other < which && dates[other] > d) broken = true;
        if (other > which && dates[other] < d) broken = true;
    }
    if (!broken) return rt::Value(true);
    static const char* const messages[3] = {
        "Data nr 1. nie mox`e byc` po`z`niejsza od daty nr 2. lub 3. !",
        "Data nr 2. musi przypadac` mie`dzy  data` nr 1. a data` nr 3. !",
        "Data nr 3. nie mox`e byc` wczes`niejsza od daty nr 1. lub 2. !",
    };
    tell(messages[which]);
    return rt::Value(false);
}

}  // namespace shell::params
