/*
 * Shows a window for the payment details of a monthly declaration and edits the caller's arguments
 * in place, field after field. The arguments passed decide its shape: the sixth adds three
 * explanation lines, and a positive number in the fifth adds the payer's remuneration. The loop
 * reads the field of the current item, then lets nextOption choose the next one from the last key
 * until it reports the end.
 */
#include "declaration/payment_data.h"

#include <string>

#include "family/amounts.h"
#include "family/screen/family_windows.h"
#include "family/screen/option_editors.h"
#include "family/screen/status_line.h"
#include "rt/codepage.h"
#include "tui/keyboard.h"
#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"

namespace declaration {

namespace {

constexpr const char* kAmount = "999 999 999.99";

void readPaymentField(int row, int col, rt::Value* var, const char* picture) {
    rt::Args a;
    a.push(rt::Value(row));
    a.push(rt::Value(col));
    // Passed by reference, so that READ_PAR works on the caller's value and not on a copy.
    a.pushRef(var);
    if (picture) a.push(rt::Value(picture));
    rt::functions().call("READ_PAR", a);
}

int width(const std::string& display) { return static_cast<int>(display.size()); }

}  // namespace

void editPaymentData(rt::Args& args) {
    ui::SetGuard set(38);
    const bool full = args.passed(5) && !args[5].isNil();
    const bool remuneration = args.passed(4) && args[4].isNumber() && args[4].asNum() > 0;
    const int labelCount = remuneration ? 3 : 2;

    family::screen::FamilyWindow window(-2, 8, 1, 10 + labelCount + (full ? 4 : 0), 79,
                                        "Dane o uiszczeniu nalex`nos`ci", 38);
    family::screen::showStatus(rt::fromBackquote("Enter-Potwierdzenie  Ctrl-W-Zapis"));

    const std::string remLabel = rt::fromBackquote(" Kwota potra`conego wynagrodzenia pl`atnika : ");
    std::string labels[3] = {
        rt::fromBackquote(" Nalex`nos`c` przekazana do urze`du skarbowego : "),
        full ? rt::fromBackquote(" Wyjas`nienie ro`x`nicy mie`dzy kwota` pobranego a wpl`aconego podatku: ") : remLabel,
        remLabel};
    // Counts the fields: 1 for the amount, 3 more with the explanation, 1 more with the
    // remuneration. With both it is 3 + 3 + 3 - 4 = 5, with neither 3 + 0 + 2 - 4 = 1.
    const int items = 3 + (full ? 3 : 0) + labelCount - 4;

    rt::Value collected = args.passed(0) ? args[0] : rt::Value(0);
    ui::port::put(10, 2,
                  rt::fromBackquote(" Kwota pobranego podatku : ") +
                      family::placeInField(family::formatByPicture(collected, kAmount), 32, "#"));
    const int labelRows[3] = {11, 12, 16};
    // Without the explanation its label is left out and the remuneration label moves up to second
    // place, row 12.
    for (int i = 0; i < labelCount - (full ? 0 : 1); ++i) ui::port::put(labelRows[i], 2, labels[i]);

    // Each field edits the caller's variable itself: what was accepted
    // before an Esc stays.
    auto var = [&args](size_t i) -> rt::Value* {
        while (args.size() <= i) args.pushSkipped();
        return &args.ref(i);
    };
    rt::functions().call("INV");
    int item = 1;
    for (;;) {
        if (item == 1) {
            readPaymentField(11, 2 + width(labels[0]), var(1), kAmount);
        } else if (full && item <= 4) {
            // Items 2 to 4 are rows 13 to 15 and arguments 5 to 7.
            readPaymentField(13 + item - 2, 11, var(static_cast<size_t>(5 + item - 2)), nullptr);
        } else {
            readPaymentField(full ? 16 : 12, 2 + width(remLabel), var(4), kAmount);
        }
        if (family::screen::nextOption(item, items, tui::lastKey())) break;
    }
    rt::functions().call("NORM");
    family::screen::restoreStatus();
}

}  // namespace declaration
